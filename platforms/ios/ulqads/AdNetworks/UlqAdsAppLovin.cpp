/*
 * Stores the AppLovin key and settings, has the SDK's shared instance built from them, and starts
 * the SDK when a privacy status arrives. The initialiser marks the component as initialising and
 * its returned step stores the values; the consent handler then applies the privacy settings on
 * the main queue and calls the SDK's initialise, whose completion ends that state. Until then a
 * user id is cached, while extra parameters and debugger requests are ignored. One component,
 * guarded by its lock, holds this state.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsFAN.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsMAXAdapterGate.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/privacy/Privacy.h"
#include "hostkit/dispatch/Dispatch.h"

#include <mutex>
#include <optional>

namespace ulqads {
namespace {

namespace max = hostkit::adsim::max;

struct Component {
    std::mutex lock; // the component's lock over the values below
    std::string sdkKey;
    std::shared_ptr<max::SdkSettings> settings;
    bool asMediation = false;
    bool testMode = false;
    // Set when the set-up step is created and cleared by the completion of the SDK's initialise.
    bool initialising = false;
    // Holds only the latest user id set while initialising; the completion hands it over and
    // clears it.
    std::optional<std::string> cachedUserId;
    std::shared_ptr<max::Sdk> instance; // made from sdkKey and settings
};

Component& State() {
    static Component component;
    return component;
}

// The shared instance: made on the first request from the stored key and
// settings; every later request gets the same one while they stay stored.
std::shared_ptr<max::Sdk> SharedInstance() {
    Component& c = State();
    std::lock_guard lock(c.lock);
    // Settings are compared by pointer. The set-up step stores a new settings object each time, so
    // the next request after it builds a new instance even when the key is the same.
    if (!c.instance || c.instance->settings() != c.settings || !c.instance->hasKey(c.sdkKey))
        c.instance = max::Sdk::make(c.sdkKey, c.settings);
    return c.instance;
}

std::once_flag gSetUpOnce;

} // namespace

std::shared_ptr<max::Sdk> UlqAdsAppLovin::sdk() { return max::Sdk::shared(); }

UlqAdsAppLovin::PrivacyHandler UlqAdsAppLovin::initialize(const std::string& sdkKey, bool debug, bool asMediation,
                                                          bool isMAXTestModeEnabled) {
    // The first call marks the state and answers the step; the second pair of parentheses runs
    // that step at once.
    initializer(sdkKey, debug, asMediation, isMAXTestModeEnabled)();
    return consentUpdater(debug);
}

std::function<void()> UlqAdsAppLovin::initializer(const std::string& sdkKey, bool debug, bool asMediation,
                                                  bool isMAXTestModeEnabled) {
    {
        // Marked here rather than in the step, so calls made between creating and running it are
        // already held back.
        Component& c = State();
        std::lock_guard lock(c.lock);
        c.initialising = true;
    }
    return [sdkKey, debug, asMediation, isMAXTestModeEnabled] {
        UlqUtilLog(debug, "SDK version: AppLovin - " + max::Version());
        {
            Component& c = State();
            std::lock_guard lock(c.lock);
            c.sdkKey = sdkKey;
            c.settings = std::make_shared<max::SdkSettings>();
            c.asMediation = asMediation;
            c.testMode = isMAXTestModeEnabled;
        }
        // The accessor and the gates are installed once per process, so the debug value of the
        // first run is the one the gates get. The key and settings above are renewed on every run.
        std::call_once(gSetUpOnce, [debug] {
            max::Sdk::setSharedAccessor(SharedInstance);
            UlqAds_installMAXAdapterGates(debug);
        });
    };
}

UlqAdsAppLovin::PrivacyHandler UlqAdsAppLovin::consentUpdater(bool debug) {
    // Runs for each status, and each one calls the SDK's initialise again. The status is copied
    // into the block because the caller's reference may be gone when the main queue gets to it.
    return [debug](const UlqAdsPrivacyStatus& status) {
        hostkit::dispatch::Main().Async([debug, status] {
            // Fetched before the component's lock is taken: SharedInstance takes the same lock,
            // which is not recursive. The user id and debugger methods keep this order too.
            std::shared_ptr<max::Sdk> instance = sdk();
            // The privacy values go in before initialise so that the SDK starts with them. Consent
            // and do-not-sell are passed on only where the matching law applies; otherwise the
            // SDK's value is left alone.
            max::privacy::setIsAgeRestrictedUser(status.underAgeUser);
            if (status.gdprApplies) max::privacy::setHasUserConsent(status.hasConsent);
            if (status.ccpaApplies) max::privacy::setDoNotSell(status.ccpaOptOut);
            bool asMediation;
            bool testMode;
            {
                // Copied out so that the lock is not held over initialise, whose completion takes
                // it again.
                Component& c = State();
                std::lock_guard lock(c.lock);
                asMediation = c.asMediation;
                testMode = c.testMode;
            }
            if (asMediation) instance->setMediationProvider(max::Sdk::kMediationProviderMax);
            const std::shared_ptr<max::SdkSettings>& settings = instance->settings();
            if (status.gdprApplies) {
                settings->setExtraParameter("consent_dialog_state", "applies");
                settings->setExtraParameter("huc", status.hasConsent ? "true" : "false");
            }
            if (status.ccpaApplies) settings->setExtraParameter("dns", status.ccpaOptOut ? "true" : "false");
            UlqAdsFAN::setLDU(status.ccpaOptOut);
            UlqAdsFAN::setAdTrackingFlag();
            settings->setCreativeDebuggerEnabled(debug);
            instance->initialize([instance, testMode] {
                if (testMode) instance->settings()->setTestDeviceAdvertisingIdentifiers({hostkit::privacy::AdvertisingIdentifier()});
                Component& c = State();
                std::lock_guard lock(c.lock);
                c.initialising = false;
                if (c.cachedUserId) {
                    instance->setUserIdentifier(*c.cachedUserId);
                    c.cachedUserId.reset();
                }
            });
        });
    };
}

void UlqAdsAppLovin::setExtraParameterForKey(const std::string& key, const std::string& value) {
    Component& c = State();
    std::lock_guard lock(c.lock);
    // A parameter set during initialisation is ignored, not kept for later as the user id is.
    // Before any set-up step has run there is no settings object, and the call does nothing
    // either.
    if (c.initialising) return;
    std::shared_ptr<max::SdkSettings> settings = c.settings;
    if (settings) settings->setExtraParameter(key, value);
}

void UlqAdsAppLovin::setUserID(const std::string& identifier) {
    std::shared_ptr<max::Sdk> instance = sdk();
    Component& c = State();
    std::lock_guard lock(c.lock);
    if (c.initialising)
        c.cachedUserId = identifier;
    else
        instance->setUserIdentifier(identifier);
}

void UlqAdsAppLovin::showMediationDebugger() {
    std::shared_ptr<max::Sdk> instance = sdk();
    Component& c = State();
    std::lock_guard lock(c.lock);
    if (!c.initialising) instance->showMediationDebugger();
}

void UlqAdsAppLovin::installISAdapterGate(bool debug) {
    UlqAds_installISAdapterGate({"AppLovin", &UlqAdsMPMediationSettings::appLovinEnabled,
                                 "[ulqads][IS][AppLovin disabled]", "[ulqads][IS]AppLovin disabled", nullptr},
                                debug);
}

} // namespace ulqads
