#pragma once

#include <string>

#include "game/services/pellin/PellinNetworker.h"

namespace Vilo {

// The marketing component's networker on the platform's URL loading: every
// request carries "Content-type: application/json" and times out after 5 s.
// It also sends the gift-code redemption request.
class SimpleNetworker : public Tandrel::ServicePlatform::PellinNetworker {
public:
    void HttpGet(const std::string& url, Done done) override;
    void HttpPost(const std::string& url, const std::string& body, Done done) override;
    // The gift-code request: POST with the device's advertising identifier as
    // the body and the redemption credential (settings "gift.user" and
    // "gift.password") in the Authorization header; 5-second time-out, sent
    // and answered on the calling thread. done gets the status and body, or
    // -1 and an empty body when no response arrived. user is not sent.
    void RedeemCode(const std::string& url, const std::string& user, Done done) override;
    // Asynchronous: done runs later on the main run loop.
    void DoHttpRequest(const std::string& url, const std::string& body, const std::string& method, Done done);
};

} // namespace Vilo
