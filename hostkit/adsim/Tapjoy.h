#pragma once

#include "hostkit/adsim/AdNetwork.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The simulated Tapjoy SDK: connection (posting the connect notifications),
// debug mode, the user id, its privacy policy and placements that request,
// report and present offer-wall content. Settings "sim.ads.tapjoy": "connect"
// (true: connecting succeeds), "userIdRefused" (false) and the engine's
// outcomes. Calls are recorded under "sim.ads.tapjoy"; the SDK key is
// recorded as "<redacted>".
namespace hostkit::adsim::tapjoy {

inline constexpr char kConnectSucceeded[] = "sim.tapjoy.connectSucceeded";
inline constexpr char kConnectFailed[] = "sim.tapjoy.connectFailed";

struct Error {
    long code = 0;
    std::string description;
};

AdNetwork& Network();
std::string Version();
// Connects after the network's latency and posts one of the notifications.
void Connect(const std::string& sdkKey);
void SetDebugEnabled(bool enabled);
bool IsConnected();
void SetUserID(const std::string& userId, std::function<void(bool success, const std::optional<Error>& error)> done);
std::string UserID();

namespace privacy {
void SetUserConsent(const std::string& consent);
void SetSubjectToGDPR(bool subject);
void SetBelowConsentAge(bool below);
void SetUSPrivacy(const std::string& text);
std::optional<std::string> UserConsent();
std::optional<std::string> USPrivacy();
std::optional<bool> BelowConsentAge();
} // namespace privacy

class Placement;

// A placement's callbacks; each is optional.
class PlacementDelegate {
public:
    virtual ~PlacementDelegate() = default;
    virtual void requestDidSucceed(Placement&) {}
    virtual void requestDidFail(Placement&, const Error&) {}
    virtual void contentIsReady(Placement&) {}
    virtual void contentDidAppear(Placement&) {}
    virtual void contentDidDisappear(Placement&) {}
    virtual void didRequestPurchase(Placement&, const std::string& /*productId*/) {}
    virtual void didRequestReward(Placement&, const std::string& /*item*/, int64_t /*quantity*/) {}
};

class Placement : public std::enable_shared_from_this<Placement> {
public:
    static std::shared_ptr<Placement> Make(const std::string& name, const std::shared_ptr<PlacementDelegate>& delegate);
    Placement(std::string name, std::weak_ptr<PlacementDelegate> delegate);
    const std::string& name() const { return mName; }
    void requestContent();
    bool isContentAvailable() const;
    void showContent(void* viewController);

private:
    std::string mName;
    std::weak_ptr<PlacementDelegate> mDelegate;
};

namespace testing {
// Connects at once without a notification, or drops the connection.
void SetConnected(bool connected);
} // namespace testing

} // namespace hostkit::adsim::tapjoy
