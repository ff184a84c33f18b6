#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Plain HTTP GET and POST with a completion, standing in for the platform's
// shared URL session. Both return at once; the callback runs on a worker
// thread. Every request gives up after 60 s.
namespace ulqanalytics {

struct UlqHttpResult {
    std::optional<std::string> data; // the body, when a reply came
    int statusCode = 0;              // 0 without a reply
    std::optional<std::string> error; // the transport error's description
};
using UlqHttpCallback = std::function<void(const UlqHttpResult&)>;

class UlqNetworkUtil {
public:
    static void get(const std::string& url, UlqHttpCallback callback);
    static void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                     const std::string& body, UlqHttpCallback callback);
    static constexpr uint64_t kTimeoutMs = 60000;
};

} // namespace ulqanalytics
