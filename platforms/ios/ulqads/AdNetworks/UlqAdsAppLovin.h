#pragma once

#include "platforms/ios/ulqads/UlqAdsPrivacyStatus.h"

#include "hostkit/adsim/Max.h"

#include <functional>
#include <memory>
#include <string>

// The module's use of the AppLovin MAX SDK as a whole: the stored SDK key
// and settings object from which the SDK's shared instance is made, the
// player's privacy status and the SDK's initialisation, the user id and extra
// parameters (held back while the SDK initialises), the mediation debugger,
// and the gates in front of the MAX SDK's demand adapters and of the
// ironSource SDK's AppLovin adapter.
namespace ulqads {

class UlqAdsAppLovin {
public:
    using PrivacyHandler = std::function<void(const UlqAdsPrivacyStatus&)>;

    // Runs the set-up at once; the answer handles every privacy status.
    static PrivacyHandler initialize(const std::string& sdkKey, bool debug, bool asMediation,
                                     bool isMAXTestModeEnabled);
    // Marks the SDK as initialising and answers the set-up step.
    static std::function<void()> initializer(const std::string& sdkKey, bool debug, bool asMediation,
                                             bool isMAXTestModeEnabled);
    static PrivacyHandler consentUpdater(bool debug);

    static void setExtraParameterForKey(const std::string& key, const std::string& value);
    static void setUserID(const std::string& identifier);
    static void showMediationDebugger();

    // The gate in front of the ironSource SDK's AppLovin adapter.
    static void installISAdapterGate(bool debug);

    // The SDK's shared instance, made from the stored key and settings.
    static std::shared_ptr<hostkit::adsim::max::Sdk> sdk();
};

} // namespace ulqads
