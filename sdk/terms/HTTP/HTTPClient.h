#pragma once

#include "hostkit/net/Cache.h"
#include "hostkit/net/Net.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace terms {

// The library's HTTP client: one base address, default headers sent with
// every request, a response cache with its policy and a queue of requests
// that can be cancelled as a whole. Replies arrive on the main loop; a
// cancelled request reports nothing.
class HTTPClient {
public:
    // A request left without an answer this long fails with kTimedOut.
    static constexpr uint64_t kRequestTimeoutMs = 120000;

    HTTPClient(std::string baseUrl, std::string cacheName);
    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    const std::string& baseUrl() const { return mBaseUrl; }
    // Sets the header for every later request; a name set again (in any
    // case) gets the new value.
    void setDefaultHeader(const std::string& name, const std::string& value);
    const hostkit::net::Headers& defaultHeaders() const { return mHeaders; }
    hostkit::net::Cache& cache() { return mCache; }

    // A GET of the base address followed by the path.
    void Get(const std::string& path, std::function<void(const hostkit::net::FetchResult&)> done);
    void cancelAllRequests();
    // Whether a request is queued or running.
    bool hasRequests() const { return !mRequests.empty(); }
    void clearCache() { mCache.Clear(); }

private:
    std::string mBaseUrl;
    hostkit::net::Headers mHeaders;
    hostkit::net::Cache mCache;
    uint64_t mNextId = 0;
    // Replies posted from the store check it, so none reaches a gone client.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
    std::vector<std::pair<uint64_t, hostkit::net::Transfer>> mRequests;
};

} // namespace terms
