#pragma once

#include <functional>
#include <map>
#include <string>

namespace Vilo {

class AdTelemetryProvider;

// The networker of the marketing component; it also sends the gift-code
// redemption request.
class SimpleNetworker {
public:
    using Done = std::function<void(int status, const std::string& body)>;
    virtual ~SimpleNetworker() = default;
    virtual void HttpGet(const std::string& url, Done done);
    virtual void HttpPost(const std::string& url, const std::string& body, Done done);
    // The gift-code request: POST with the device's advertising identifier as
    // the body and the redemption credential (settings "gift.user" and
    // "gift.password") in the Authorization header; 5-second time-out, sent
    // and answered on the calling thread. done gets the status and body, or
    // -1 and an empty body when no response arrived. user is not sent.
    virtual void RedeemCode(const std::string& url, const std::string& user, Done done);
    // Asynchronous: done runs later on the main thread.
    void DoHttpRequest(const std::string& url, const std::string& body, const std::string& method, Done done);
};

// The game's entry to the cross-promotion marketing component. The component
// itself is not part of the game yet: the targeting parameters are kept, and
// no marketing ad is ever ready.
class PellinManager {
public:
    static void Init(const std::string& key, bool ageVerified, bool targetedMarketing, AdTelemetryProvider* telemetry,
                     const std::string& deviceId);
    static void Destroy();
    static void ResetParams();
    static void SetParam(const char* key, const char* value);
    static const std::map<std::string, std::string>& GetParams();
    static bool Ready();
    static bool DidAdFailedToLoad();
    static void Dismiss() {}
    static bool EnableClick(bool) { return false; }
    static void SetAgeVerified(bool verified);
    static void SetTargetedMarketing(bool targeted);
    // Sends the gift-code request through a networker of its own; the callback
    // has run when RedeemCode returns.
    static void RedeemCode(const char* url, const char* user, void (*callback)(int status, const char* body));

    static inline bool sInitialized = false;
    static inline bool sAgeVerified = false;
    static inline bool sTargetedMarketing = false;
};

} // namespace Vilo
