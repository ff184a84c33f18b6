#pragma once

#include <functional>
#include <string>

namespace Tandrel::ServicePlatform {

// HTTP for the marketing component. done gets the HTTP status, or -1 when no
// response arrived, and the response body (empty when there is none).
class PellinNetworker {
public:
    using Done = std::function<void(int status, const std::string& body)>;
    virtual void HttpGet(const std::string& url, Done done) = 0;
    virtual void HttpPost(const std::string& url, const std::string& body, Done done) = 0;
    // The gift-code redemption request.
    virtual void RedeemCode(const std::string& url, const std::string& user, Done done) = 0;
    virtual ~PellinNetworker() = default;
};

} // namespace Tandrel::ServicePlatform
