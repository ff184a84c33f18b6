/*
 * Declares the builder of the ads module, whose work is split into static steps that pass data
 * through arguments and a small helper record. Callers use createAdvertising; the steps after it
 * settle the configuration, start the networks and build the managers in that order. The class has
 * no data members, so what the steps share is in the helper, in the handler lists and in the
 * settings object that the helper points to.
 */
#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertisingRouter.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsEventBus.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsQueuingAdvertising.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Builds the ads module from its JSON configuration and the game's runtime
// configuration: hands out the queuing wrapper at once, settles the
// configuration (the application's, or the bus's answer), then on the main
// thread initialises the ad networks, chooses one manager per ad type and
// builds the router with its plug-ins, bus handler and consent handlers.
namespace ulqads {

// Written to the log at start-up and passed to the bus handler when it starts.
inline constexpr char UlqAds_Version[] = "7.3.2-266ce75";

// What every builder gets.
struct AdNetworkConstructorHelper {
    // A copy, so the helper does not depend on the lifetime of the caller's configuration.
    Json config;
    // Not owned. The network starters use it without a null test, so it must be set before the
    // helper is passed to them.
    UlqAdsMPMediationSettings* settings = nullptr;
    bool debugMode = false;
    // Not owned; null when no bus was found or the configuration disables it, so builders test it
    // before subscribing.
    IUlqEventBus* eventBus = nullptr;
};

class UlqAdsFactory {
public:
    using ViewControllerGetter = std::function<void*()>;
    using PrivacyHandler = UlqAdsAdvertisingRouter::PrivacyHandler;

    // Returns a wrapper that may not have its router yet. The getter is kept and called later, so
    // whatever it captures must stay valid beyond this call.
    std::shared_ptr<UlqAdsQueuingAdvertising> createAdvertising(ViewControllerGetter viewControllerGetter,
                                                                const std::optional<std::string>& jsonConfig,
                                                                const Json& runtimeConfig);
    // The configuration must be settled by now. Returns before the router is built, which happens
    // in a block on the main queue.
    static void doCreateQueuingAdvertising(const std::shared_ptr<UlqAdsQueuingAdvertising>& wrapper,
                                           ViewControllerGetter viewControllerGetter, const Json& config,
                                           const Json& runtimeConfig);
    // Does the whole build synchronously and is meant for the main thread, where
    // doCreateQueuingAdvertising runs it.
    static std::shared_ptr<UlqAdsAdvertisingRouter> createAdvertisingInternal(
        const ViewControllerGetter& viewControllerGetter, const Json& config, const Json& runtimeConfig);

    // Despite the ending of their names, these four builders return null when their component is
    // not configured, and the caller then skips that ad type.
    static std::shared_ptr<UlqAdsAdvertisingBase> createInterstitialOrDie(const ViewControllerGetter& getter,
                                                                          const Json& config, bool tablet,
                                                                          const AdNetworkConstructorHelper& helper);
    static std::shared_ptr<UlqAdsAdvertisingBase> createRewardedInterstitialOrDie(
        const ViewControllerGetter& getter, const Json& config, bool tablet, const AdNetworkConstructorHelper& helper);
    static std::shared_ptr<UlqAdsAdvertisingBase> createOfferWallOrDie(const ViewControllerGetter& getter,
                                                                       const Json& config, bool tablet,
                                                                       const AdNetworkConstructorHelper& helper);
    // Appends to `consentHandlers` when it starts a network, so call it before that list is handed
    // to the router.
    static std::shared_ptr<UlqAdsAdvertisingBase> createNativeAdsOrDie(const Json& config,
                                                                       std::vector<PrivacyHandler>& consentHandlers,
                                                                       const AdNetworkConstructorHelper& helper,
                                                                       std::vector<PrivacyHandler>& initHandlers);

    // The three starters return the network's consent handler, or null when it is disabled or has
    // no key, and record the outcome in the shared settings.
    static PrivacyHandler initializeAppLovin(const AdNetworkConstructorHelper& helper, bool asMediation,
                                             bool maxTestMode);
    static PrivacyHandler initializeTapjoy(const AdNetworkConstructorHelper& helper);
    // `status` may be empty; the network then gets default privacy values.
    static PrivacyHandler initIronSourceAsMediation(const AdNetworkConstructorHelper& helper,
                                                    const std::optional<UlqAdsPrivacyStatus>& status);

    static bool hasMaxComponent(const Json& config);
    static bool shouldDisableMax(const Json& config);
    static bool shouldDisableAppLovin(const Json& config);
    static bool shouldDisableTapjoy(const Json& config);
    static bool ironSourceAdQualityEnabled(const Json& config);
    static bool checkRuntimeConfig(const Json& runtimeConfig, const std::string& key);
    // Sets the provisional flags, which the starters later overwrite for their own networks, so it
    // has to run before them.
    static void updateAdNetworksStatusFromConfig(const Json& config);
    // Prefers the "Tablet" or "Phone" form of `key` and falls back to the plain key, then to an
    // empty object.
    static Json getConfigDictionaryVariant(const Json& config, const std::string& key, bool tablet);
};

// The configuration as JSON text with every "sdkKey" and "appKey" value
// shown as "<redacted>".
std::string UlqAds_redactedConfigText(const Json& config);

} // namespace ulqads
