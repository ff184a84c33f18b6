#pragma once

#include "platforms/ios/ulqads/UlqAdsPrivacyStatus.h"

#include "hostkit/adsim/Tapjoy.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The module's Tapjoy component: connects the SDK with the module's key,
// applies the player's privacy flags, hands the player's user id to Tapjoy
// once it is connected (one pending request at a time) and gates the
// ironSource SDK's Tapjoy adapter.
namespace ulqads {

class UlqAdsTapjoy {
public:
    using PrivacyHandler = std::function<void(const UlqAdsPrivacyStatus&)>;
    using UserIdCompletion = std::function<void(bool success, const std::optional<hostkit::adsim::tapjoy::Error>&)>;

    // Made on first use; it listens for the SDK's connect notifications.
    static UlqAdsTapjoy& sharedInstance();
    static PrivacyHandler initialize(const std::string& sdkKey, bool debug);
    // The connect step: connects and calls the completion at once, without
    // waiting for the connection.
    static std::function<void(const std::function<void()>&)> initializer(const std::string& sdkKey, bool debug);
    static PrivacyHandler consentUpdater(bool debug);
    // Keeps the id and the completion (a pending one is replaced and never
    // called) and sends them when Tapjoy is or becomes connected.
    static void setUserIdentifier(const std::string& userId, UserIdCompletion completion);
    static void installAdapterGates(bool debug);

    void onTapjoyConnect(const std::optional<std::string>& notificationName);

private:
    UlqAdsTapjoy();
    // (Re)subscribes to the SDK's connect notifications.
    void observeConnect();

    std::vector<uint64_t> mObservers;
    std::mutex mLock;
    std::optional<std::string> userIdentifier;
    UserIdCompletion connectedCallback;
    // The module's debug mode: the connection's working is logged.
    bool mDebug = false;
};

// The IAB US privacy text of a privacy status.
std::string UlqAds_usPrivacyString(const UlqAdsPrivacyStatus& status);

} // namespace ulqads
