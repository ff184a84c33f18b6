/*
 * Reads dotted configuration keys to decide which ad networks start, which manager serves each ad
 * type and which features run. Control goes from createAdvertising, directly or through the bus
 * callback, to doCreateQueuingAdvertising, which posts createAdvertisingInternal to the main
 * queue; the finished router then reaches the caller through the wrapper. The enabled flags live
 * in one shared settings object, and networks must be started before managers are built because
 * the offer-wall builder reads the flag that start-up leaves there. A manager builder that finds
 * no matching component returns null, and its ad type is left out of the router.
 */
#include "platforms/ios/ulqads/UlqAdsFactory.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsAnzu.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsIronSourceAsMediation.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsTapjoy.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigGetterEventHandler.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsEventHandler.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceInterstitialManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceRewardedInterstitialManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMAXInterstitialManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMAXRewardedInterstitialManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSuppressionRuleChecker.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsTapjoyOfferWallManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/UlqAdsProxy.h"

#include "hostkit/device/Device.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"

#include <cmath>

namespace ulqads {
namespace {

using C = UlqAdsConfigUtil;

// A neutral scheme of ours; the configuration names the game's own.
constexpr char kDefaultAnzuUrlScheme[] = "qv3ads";

// `def` stands in for a missing key. A "disabled" switch read without it leaves its feature on,
// while one read with true keeps the feature off until the configuration says false.
bool flag(const Json& config, const std::string& key, bool def = false) { return C::getBoolean(config, key, def); }

// The module's start-up working, printed when the system log shows info.
void logInfoLine(const std::string& line) {
    hostkit::log::Write(hostkit::log::Stream::System, line, hostkit::log::Level::Info);
}

// Folds a missing text into `def` or "", so callers cannot tell missing from empty. Where the
// difference matters, as with the SDK keys, C::getString is called directly.
std::string text(const Json& config, const std::string& key, const std::string& def = "") {
    return C::getString(config, key, def).value_or("");
}

// The second fallback covers an empty optional, so callers can test or walk the result without
// checking it first.
Json dictionary(const Json& config, const std::string& key) {
    return C::getDictionary(config, key, Json::object()).value_or(Json::object());
}

// The mapping {"*": "u1", "level": "u2"} gives "u1". Without a "*" entry the managers are handed
// no default unit.
std::optional<std::string> defaultUnit(const Json& mapping) { return C::getString(mapping, "*", std::nullopt); }

// A configuration text without comments and white space, parsed; none when
// it is no JSON object.
std::optional<Json> parseConfig(const std::optional<std::string>& jsonConfig) {
    // A text such as `[1]` also ends as none, because the lookups that follow work on named keys.
    std::optional<std::string> stripped = UlqAds_jsonMinify(jsonConfig);
    if (!stripped) return std::nullopt;
    std::optional<Json> parsed = UlqAds_parseJsonObject(*stripped);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

// Called once with the application's configuration and again with the settled one. A configuration
// that arrived over the bus can therefore still switch the bus off for the router. Null means
// either switched off or not found.
IUlqEventBus* lookUpBus(const Json& config) {
    return flag(config, "csdk.ulqAds.disabled.eventBus") ? nullptr : UlqAds_lookupEventBus();
}

// Changes only the bytes a to z, independent of the locale; "app" becomes "APP" and digits or
// non-ASCII bytes stay as they are.
std::string upperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Builds a copy by walking objects and arrays recursively, so the two key names are caught at any
// depth. A matching entry is replaced whole, even when its value is an object or an array; other
// scalars are returned unchanged.
Json redacted(const Json& value) {
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items())
            out[key] = (key == "sdkKey" || key == "appKey") ? Json("<redacted>") : redacted(item);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value) out.push_back(redacted(item));
        return out;
    }
    return value;
}

// A missing flag is logged but does not stop start-up; it then reads as false like the rest. The
// age is optional and so is not among the keys checked.
UlqAdsPrivacyStatus privacyStatusFrom(const Json& runtime) {
    for (const char* key : {"gdprApplies", "hasConsent", "ccpaApplies", "ccpaOptOut", "underAgeUser"})
        if (!UlqAdsFactory::checkRuntimeConfig(runtime, key))
            UlqAds_logLine(std::string("[UlqAds] Missing '") + key + "' in runtime config.");
    UlqAdsPrivacyStatus status;
    status.gdprApplies = flag(runtime, "gdprApplies");
    // Consent is never assumed: a missing flag reads as no consent.
    status.hasConsent = flag(runtime, "hasConsent");
    status.ccpaApplies = flag(runtime, "ccpaApplies");
    status.ccpaOptOut = flag(runtime, "ccpaOptOut");
    status.underAgeUser = flag(runtime, "underAgeUser");
    // Stays empty when no age is given, which keeps an unknown age apart from an age of 0.
    status.ageOfUser = C::getNumber(runtime, "ageOfUser", std::nullopt);
    return status;
}

// The first run stores the current time in whole seconds, and later runs return that stored value.
// If the preferences cannot be opened, each call returns the present time and nothing is kept.
int64_t installTime() {
    hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard");
    std::optional<hostkit::prefs::Value> stored = standard ? standard->Get("INSTALL_TIMESTAMP") : std::nullopt;
    if (stored) {
        // Both integer widths are accepted. A value stored as another type falls through both
        // tests and is overwritten with the current time.
        if (const int64_t* n = std::get_if<int64_t>(&*stored)) return *n;
        if (const int32_t* n = std::get_if<int32_t>(&*stored)) return *n;
    }
    // Rounds down to a whole second: 1000.9 is stored as 1000.
    const int64_t now = static_cast<int64_t>(std::floor(UlqAds_currentEpochTime()));
    if (standard) standard->Set("INSTALL_TIMESTAMP", now);
    return now;
}

// Passes the manager through so that creation and the debug switch fit in one expression, and
// accepts null. Being a template it keeps the concrete type, which the MAX builders need for the
// subscribe call that follows.
template <class Manager>
std::shared_ptr<Manager> withDebug(std::shared_ptr<Manager> manager, const AdNetworkConstructorHelper& helper) {
    if (manager && helper.debugMode) manager->enableDebug();
    return manager;
}

} // namespace

// Indents by four spaces. The values are replaced in a copy, so `config` keeps the real keys that
// network start-up needs.
std::string UlqAds_redactedConfigText(const Json& config) { return redacted(config).dump(4); }

// Both paths return the wrapper before a router exists; the router is attached later, from the
// main queue. A configuration that does not parse is carried on as null. Unless the bus then
// delivers a usable one, createAdvertisingInternal answers it with a router that has no handlers.
std::shared_ptr<UlqAdsQueuingAdvertising> UlqAdsFactory::createAdvertising(ViewControllerGetter getter,
                                                                           const std::optional<std::string>& jsonConfig,
                                                                           const Json& runtimeConfig) {
    logInfoLine(std::string("Initializing UlqAds: v") + UlqAds_Version);
    const std::optional<Json> config = parseConfig(jsonConfig);
    const Json configJson = config.value_or(Json());
    // Written out again from the parsed object, so the text handed to the config getter has no
    // comments in it; an unusable configuration is handed over as the text "null".
    const std::string defaultText = config ? config->dump() : std::string("null");
    auto wrapper = std::make_shared<UlqAdsQueuingAdvertising>();
    const bool updatesDisabled = flag(configJson, "csdk.ulqAds.disabled.configUpdate");
    const double timeout = C::getNumber(configJson, "csdk.ulqAds.configUpdate.timeoutInSec", 5.0).value_or(5.0);
    IUlqEventBus* bus = lookUpBus(configJson);
    // With no bus to ask, or with updates switched off, the application's configuration is final
    // and no request is made.
    if (!bus || updatesDisabled) {
        logInfoLine("Configure UlqAds: source = APP-NO-EB");
        doCreateQueuingAdvertising(wrapper, std::move(getter), configJson, runtimeConfig);
        return wrapper;
    }
    auto configGetter = std::make_shared<UlqAdsConfigGetterEventHandler>();
    // The callback owns a reference to the wrapper and copies of the getter and both
    // configurations, because the answer may come after this function has returned.
    configGetter->startWithEventBus(
        *bus, defaultText,
        [wrapper, getter, configJson, runtimeConfig](const std::string& text, const std::string& source) {
            // The delivered text goes through the same parsing as the application's. If it is no
            // JSON object, the application's configuration is used instead and the log names APP
            // as the source, whatever source was reported.
            std::optional<Json> delivered = parseConfig(text);
            if (delivered) {
                logInfoLine("Configure UlqAds: source = " + upperCase(source));
            } else {
                logInfoLine("Configure UlqAds: source = APP");
            }
            doCreateQueuingAdvertising(wrapper, getter, delivered.value_or(configJson), runtimeConfig);
        });
    // Turns seconds into whole milliseconds: 5.0 gives 5000 and 0.0015 gives 1. NaN and infinity
    // become 0.
    const double ms = std::isfinite(timeout) ? std::trunc(timeout * 1000.0) : 0.0;
    // The request follows startWithEventBus so that the callback is in place before an answer can
    // come. The range test precedes the cast because converting a double outside the int64_t range
    // is undefined; zero, negative values and values from 1e12 up are sent as 0.
    configGetter->requestConfig(ms > 0 && ms < 1e12 ? static_cast<int64_t>(ms) : 0);
    return wrapper;
}

void UlqAdsFactory::doCreateQueuingAdvertising(const std::shared_ptr<UlqAdsQueuingAdvertising>& wrapper,
                                               ViewControllerGetter getter, const Json& config,
                                               const Json& runtimeConfig) {
    // The cast drops the fraction, so 1298.9 counts as 1298 and is refused while 1299.0 passes. On
    // refusal the function only logs, and the wrapper is given no router.
    if (static_cast<int64_t>(hostkit::device::FoundationVersion()) < 1299) {
        UlqAds_logLine("[ulqads] Error: Unsupported OS version. UlqAds requires iOS 10 or higher");
        return;
    }
    // Everything is captured by value, since the block may run after the caller's arguments are
    // gone. Going through the main queue also puts the whole build on the main thread, whichever
    // thread delivered the configuration.
    hostkit::dispatch::Main().Async([wrapper, getter = std::move(getter), config, runtimeConfig] {
        wrapper->delegateTo(createAdvertisingInternal(getter, config, runtimeConfig));
    });
}

// The order of the steps matters: settings and enabled flags first, then the networks, then the
// managers, then the router that takes ownership of them, and last the bus handler's start, which
// needs the router.
std::shared_ptr<UlqAdsAdvertisingRouter> UlqAdsFactory::createAdvertisingInternal(const ViewControllerGetter& getter,
                                                                                  const Json& config,
                                                                                  const Json& runtimeConfig) {
    if (flag(config, "csdk.ulqAds.debug.all"))
        UlqAds_logLine("[UlqAds] Initialized with config: \n" + UlqAds_redactedConfigText(config));
    // A null or non-object configuration counts as disabled too. A router without handlers is
    // built instead of returning null, so the wrapper still has something to delegate to.
    if (!config.is_object() || flag(config, "csdk.disabled.ulqAds")) {
        UlqAds_logLine("UlqAdsAdvertising is disabled");
        return UlqAdsAdvertisingRouter::initWithHandlers({}, {}, nullptr, {}, std::vector<PrivacyHandler>{});
    }
    UlqAdsMPMediationSettings& settings = UlqAdsMPMediationSettings::sharedInstance();
    // Holds its own copy of the configuration but points at the shared settings, so what the
    // network starters write there is seen by the manager builders. The bus pointer starts as null
    // and is filled in below.
    AdNetworkConstructorHelper helper{config, &settings, flag(config, "csdk.ulqAds.debug.all"), nullptr};
    // Both indicator settings must be stored before they are read back below, one by the
    // offer-wall builder and the other when the bus handler starts.
    settings.offerWallLoadingIndicatorEnabled = !flag(config, "csdk.ulqAds.disabled.offerWallLoadingIndicator");
    settings.inAppMessageAdLoadingIndicatorEnabled =
        !flag(config, "csdk.ulqAds.disabled.inAppMessageAdLoadingIndicator");
    const int idiom = hostkit::device::Idiom();
    // 0 and -1 select the "Phone" mappings; another value, such as 1, selects the "Tablet" ones.
    const bool tablet = idiom != 0 && idiom != -1;

    // True unless the configuration sets this switch to false, so by default the runtime flags are
    // not read as long as a bus is there.
    const bool privacyFromBus = flag(config, "csdk.ulqAds.disabled.privacyFlagsInRTConfig", true);
    helper.eventBus = lookUpBus(config);
    std::optional<UlqAdsPrivacyStatus> status;
    // Without a bus the runtime configuration is the only source left here, so it is read even
    // when the switch prefers the bus. Otherwise the status stays empty.
    if (!privacyFromBus || !helper.eventBus) status = privacyStatusFrom(runtimeConfig);

    // Must come before the networks start. The starters overwrite their own flags with the
    // outcome, and running this afterwards would mark a network without a key as enabled again.
    updateAdNetworksStatusFromConfig(config);
    std::vector<PrivacyHandler> consentHandlers;
    PrivacyHandler second;
    // The two mediation paths exclude each other. If either the interstitial or the rewarded
    // component is "max", AppLovin and Tapjoy are started and ironSource is not; otherwise only
    // ironSource is tried. A null handler means that the network was not started, and it is not
    // added to the list.
    if (hasMaxComponent(config)) {
        if (PrivacyHandler h = initializeAppLovin(helper, true, flag(config, "csdk.ulqAds.debug.maxTestMode")))
            consentHandlers.push_back(std::move(h));
        second = initializeTapjoy(helper);
    } else {
        second = initIronSourceAsMediation(helper, status);
    }
    if (second) consentHandlers.push_back(std::move(second));

    UlqAdsAdvertisingRouter::Handlers managers;
    std::vector<PrivacyHandler> initHandlers;
    // Only non-null managers are stored, so a type without a manager has no entry in the map at
    // all.
    if (auto m = createInterstitialOrDie(getter, config, tablet, helper)) managers[UlqAds_AdvertisementType_Interstitial] = m;
    if (auto m = createRewardedInterstitialOrDie(getter, config, tablet, helper))
        managers[UlqAds_AdvertisementType_RewardedInterstitial] = m;
    if (auto m = createOfferWallOrDie(getter, config, tablet, helper)) managers[UlqAds_AdvertisementType_OfferWall] = m;
    // May append a consent handler of its own, so it has to run before the list is moved into the
    // router.
    if (auto m = createNativeAdsOrDie(config, consentHandlers, helper, initHandlers))
        managers[UlqAds_AdvertisementType_NativeAd] = m;

    // The checker gets the install time, which survives restarts, and below it the launch time,
    // which is taken anew at each build. Only interstitials and banners are listed for it.
    auto checker = UlqAdsSuppressionRuleChecker::initWithConfig(
        config, installTime(), {UlqAds_AdvertisementType_Interstitial, UlqAds_AdvertisementType_Banner});
    checker->setTimeAppLaunched(UlqAds_currentEpochTime());
    UlqAdsAdvertisingRouter::Plugins plugins{{UlqAds_PluginType_SuppressionRule, checker}};

    // Stays null without a bus, and the router is then built with a null handler.
    std::shared_ptr<UlqAdsEventHandler> eventHandler;
    if (helper.eventBus) {
        eventHandler = std::make_shared<UlqAdsEventHandler>();
        if (!flag(config, "csdk.ulqAds.disabled.autoFetchRulesTagOnShow")) eventHandler->enableAutoRulesTagFetchOnShow();
        if (!flag(config, "csdk.ulqAds.disabled.xpv2ImpressionMapping")) eventHandler->enableImpressionMapping();
        std::vector<std::string> networks;
        const Json ads = dictionary(config, "csdk.ulqAds");
        // Network names are taken from the keys of the "csdk.ulqAds" dictionary, leaving out four
        // sections that are not networks. With the keys "components", "max" and "tapjoy" the list
        // becomes max, tapjoy, facebook, adMob, as the last two are added regardless of the
        // configuration.
        for (const auto& [key, value] : ads.items())
            if (key != "components" && key != "debug" && key != "disabled" && key != "suppressionRules")
                networks.push_back(key);
        networks.push_back("facebook");
        networks.push_back("adMob");
        eventHandler->trackAdShownFor(networks);
    }

    // The managers, plug-ins and consent handlers are moved out here and must not be used
    // afterwards. The event handler is passed as a copy of the pointer because it is still started
    // below.
    auto router = UlqAdsAdvertisingRouter::initWithHandlers(std::move(managers), std::move(plugins), eventHandler,
                                                            std::move(consentHandlers), std::vector<PrivacyHandler>{});
    // Runs only when the configuration asks for privacy flags from the runtime configuration.
    // Anything but an object is replaced by an empty one.
    if (!privacyFromBus) router->setCustomProperties(runtimeConfig.is_object() ? runtimeConfig : Json::object());
    if (eventHandler) {
        // Starting comes before the two requests below, so the handler knows its bus and router
        // when it sends them. The getter returns an untyped pointer, which must really point to a
        // ViewController for the cast to hold; an empty getter gives null.
        eventHandler->startWithEventBus(
            *helper.eventBus, router, UlqAds_Version,
            [getter] { return static_cast<hostkit::ui::ViewController*>(getter ? getter() : nullptr); },
            settings.inAppMessageAdLoadingIndicatorEnabled.load());
        // Picks the section the rewards come from: "ironSource" reads
        // csdk.ulqAds.ironSource.rewards. Here an unset component counts as "max", whereas the
        // rewarded builder makes no manager for it. A missing section is sent as an empty
        // dictionary.
        const std::string component = text(config, "csdk.ulqAds.components.rewardedInterstitial", "max");
        eventHandler->requestRewardConfig(
            UlqAds_stringFromJsonDictionary(dictionary(config, "csdk.ulqAds." + component + ".rewards")));
        eventHandler->requestRulesConfig(UlqAds_stringFromJsonDictionary(dictionary(config, "csdk.ulqAds.frequency")),
                                         std::nullopt);
    }
    // Off by default: the user identifier is taken from the runtime configuration only when this
    // switch is set to false and the identifier is present.
    if (!flag(config, "csdk.ulqAds.disabled.setUIDFromRTConf", true))
        if (std::optional<std::string> id = C::getString(runtimeConfig, "userIdentifier", std::nullopt))
            router->setUserIdentifier(*id, Json());
    return router;
}

// Both "max" and "moPub" lead to the MAX manager and its mapping, but only "max" obeys the
// csdk.ulqAds.disabled.max switch. An unknown or unset component, or an empty placement mapping,
// gives null.
std::shared_ptr<UlqAdsAdvertisingBase> UlqAdsFactory::createInterstitialOrDie(const ViewControllerGetter& getter,
                                                                              const Json& config, bool tablet,
                                                                              const AdNetworkConstructorHelper& helper) {
    const std::string component = text(config, "csdk.ulqAds.components.interstitial");
    const bool impressionData = !flag(config, "csdk.ulqAds.disabled.impressionData");
    const bool customData = !flag(config, "csdk.ulqAds.disabled.customDataCrossPromo");
    const bool ignoreCap = flag(config, "csdk.ulqAds.disabled.isLoadedIgnoreFrequencyCapping");
    if ((component == "max" && !shouldDisableMax(config)) || component == "moPub") {
        const Json mapping = getConfigDictionaryVariant(config, "csdk.ulqAds.max.interstitialPlacementMapping", tablet);
        if (mapping.empty()) return nullptr;
        auto manager = withDebug(UlqAdsMAXInterstitialManager::initWithUIViewControllerGetter(
                                     getter, mapping, defaultUnit(mapping), impressionData, customData, ignoreCap,
                                     config),
                                 helper);
        // Needs a bus to subscribe to, and the configuration can switch it off on its own without
        // affecting the manager.
        if (helper.eventBus && !flag(config, "csdk.ulqAds.disabled.interstitialCrossPromoBlocked"))
            manager->subscribe(*helper.eventBus);
        return manager;
    }
    if (component == "ironSource") {
        const Json mapping =
            getConfigDictionaryVariant(config, "csdk.ulqAds.ironSource.interstitialPlacementMapping", tablet);
        if (mapping.empty()) return nullptr;
        return withDebug(UlqAdsIronSourceInterstitialManager::initWithUIViewControllerGetter(
                             getter, mapping, defaultUnit(mapping), impressionData, customData, ignoreCap, config),
                         helper);
    }
    return nullptr;
}

// Accepts only "max" and "ironSource"; "moPub" is not recognised here, unlike for interstitials.
// Both networks use the same key layout, so one set of lookups serves both and only the final
// construction differs.
std::shared_ptr<UlqAdsAdvertisingBase> UlqAdsFactory::createRewardedInterstitialOrDie(
    const ViewControllerGetter& getter, const Json& config, bool tablet, const AdNetworkConstructorHelper& helper) {
    const std::string component = text(config, "csdk.ulqAds.components.rewardedInterstitial");
    if (component != "max" && component != "ironSource") return nullptr;
    if (component == "max" && shouldDisableMax(config)) return nullptr;
    // Forms the middle of the keys below: "max" reads csdk.ulqAds.max.rewards, for example. Only
    // two values can reach this point.
    const std::string network = component == "max" ? "max" : "ironSource";
    const Json mapping = getConfigDictionaryVariant(
        config, "csdk.ulqAds." + network + ".rewardedInterstitialPlacementMapping", tablet);
    if (mapping.empty()) return nullptr;
    const Json rewards = dictionary(config, "csdk.ulqAds." + network + ".rewards");
    const Json frequency = dictionary(config, "csdk.ulqAds.frequency");
    const std::string separator = text(config, "csdk.ulqAds." + network + ".placementRewardSeparator", ",");
    const bool impressionData = !flag(config, "csdk.ulqAds.disabled.impressionData");
    // The default of true is negated, so splitting stays off until the configuration sets the
    // switch to false.
    const bool splitUserId = !flag(config, "csdk.ulqAds.disabled.splitRAZEUserID", true);
    const bool customData = !flag(config, "csdk.ulqAds.disabled.customDataCrossPromo");
    const bool ignoreCap = flag(config, "csdk.ulqAds.disabled.isLoadedIgnoreFrequencyCapping");
    // Not negated, unlike its neighbours: switching the global cap off means telling the manager
    // to ignore it.
    const bool ignoreGlobal = flag(config, "csdk.ulqAds.disabled.globalFrequencyCapping");
    if (component == "ironSource")
        return withDebug(UlqAdsIronSourceRewardedInterstitialManager::initWithUIViewControllerGetter(
                             getter, mapping, defaultUnit(mapping), rewards, frequency, separator, impressionData,
                             splitUserId, customData, ignoreCap, ignoreGlobal, config),
                         helper);
    auto manager = withDebug(UlqAdsMAXRewardedInterstitialManager::initWithUIViewControllerGetter(
                                 getter, mapping, defaultUnit(mapping), rewards, frequency, separator, impressionData,
                                 splitUserId, customData, ignoreCap, ignoreGlobal, config),
                             helper);
    if (helper.eventBus && !flag(config, "csdk.ulqAds.disabled.rewardedInterstitialCrossPromoBlocked"))
        manager->subscribe(*helper.eventBus);
    return manager;
}

std::shared_ptr<UlqAdsAdvertisingBase> UlqAdsFactory::createOfferWallOrDie(const ViewControllerGetter& getter,
                                                                           const Json& config, bool tablet,
                                                                           const AdNetworkConstructorHelper& helper) {
    // Reads the flag in the shared settings, so the networks must have been handled before this
    // call.
    if (text(config, "csdk.ulqAds.components.offerWall") != "tapjoy" || !helper.settings->tapjoyEnabled) return nullptr;
    const Json mapping = getConfigDictionaryVariant(config, "csdk.ulqAds.tapjoy.offerWallPlacementMapping", tablet);
    if (mapping.empty()) return nullptr;
    // load() passes the value as it is now; a later change to the setting does not reach the
    // manager through this argument.
    return UlqAdsTapjoyOfferWallManager::initWithUIViewControllerGetter(
        getter, mapping, helper.settings->offerWallLoadingIndicatorEnabled.load());
}

// The proxy is returned even when Anzu is switched off or has no key; only the start-up and its
// consent handler are skipped then. When Anzu does start, it gets the same proxy that the router
// will hold, which links the two.
std::shared_ptr<UlqAdsAdvertisingBase> UlqAdsFactory::createNativeAdsOrDie(const Json& config,
                                                                           std::vector<PrivacyHandler>& consentHandlers,
                                                                           const AdNetworkConstructorHelper& helper,
                                                                           std::vector<PrivacyHandler>&) {
    if (text(config, "csdk.ulqAds.components.nativeAd") != "anzu") return nullptr;
    auto proxy = std::make_shared<UlqAdsProxy>();
    const std::string appKey = text(config, "csdk.ulqAds.anzu.appKey");
    if (!flag(config, "csdk.ulqAds.disabled.anzu") && !appKey.empty())
        consentHandlers.push_back(UlqAdsAnzu::initialize(
            appKey, text(config, "csdk.ulqAds.anzu.urlScheme", kDefaultAnzuUrlScheme),
            text(config, "csdk.ulqAds.nativeAds.deliveryMethod", "rgba32"), helper.debugMode, proxy));
    return proxy;
}

// A missing key is treated like the disabled switch: the flag is cleared and null is returned. The
// flag is set only after initialize has returned, so it replaces the provisional value stored from
// the configuration.
UlqAdsFactory::PrivacyHandler UlqAdsFactory::initializeAppLovin(const AdNetworkConstructorHelper& helper,
                                                                bool asMediation, bool maxTestMode) {
    const std::optional<std::string> key = C::getString(helper.config, "csdk.ulqAds.appLovin.sdkKey", std::nullopt);
    if (shouldDisableAppLovin(helper.config) || !key) {
        helper.settings->appLovinEnabled = false;
        return nullptr;
    }
    PrivacyHandler handler = UlqAdsAppLovin::initialize(*key, helper.debugMode, asMediation, maxTestMode);
    helper.settings->appLovinEnabled = true;
    return handler;
}

UlqAdsFactory::PrivacyHandler UlqAdsFactory::initializeTapjoy(const AdNetworkConstructorHelper& helper) {
    const std::optional<std::string> key = C::getString(helper.config, "csdk.ulqAds.tapjoy.sdkKey", std::nullopt);
    // Clearing the flag here also prevents the offer-wall manager from being built later, since
    // its builder tests it.
    if (shouldDisableTapjoy(helper.config) || !key) {
        helper.settings->tapjoyEnabled = false;
        return nullptr;
    }
    PrivacyHandler handler = UlqAdsTapjoy::initialize(*key, helper.debugMode);
    helper.settings->tapjoyEnabled = true;
    return handler;
}

UlqAdsFactory::PrivacyHandler UlqAdsFactory::initIronSourceAsMediation(
    const AdNetworkConstructorHelper& helper, const std::optional<UlqAdsPrivacyStatus>& status) {
    // Cleared first so that both early returns leave the network marked as off; it is set again
    // once an application key has been found.
    helper.settings->ironSourceEnabled = false;
    if (flag(helper.config, "csdk.ulqAds.disabled.ironSource")) return nullptr;
    const std::string appKey = text(helper.config, "csdk.ulqAds.ironSource.appKey");
    if (appKey.empty()) return nullptr;
    helper.settings->ironSourceEnabled = true;
    // An empty status, as when the privacy flags are left to the bus, is replaced by a
    // default-constructed one.
    return UlqAdsIronSourceAsMediation::initialize(appKey, helper.debugMode,
                                                   flag(helper.config, "csdk.ulqAds.ironSource.enableGoogleTestAds"),
                                                   ironSourceAdQualityEnabled(helper.config),
                                                   status.value_or(UlqAdsPrivacyStatus{}));
}

// Looks only at the component names, so neither "moPub" nor the csdk.ulqAds.disabled.max switch
// affects the choice of mediation path.
bool UlqAdsFactory::hasMaxComponent(const Json& config) {
    return text(config, "csdk.ulqAds.components.interstitial") == "max" ||
           text(config, "csdk.ulqAds.components.rewardedInterstitial") == "max";
}

// This switch is tested when managers are built, the AppLovin and Tapjoy ones when those networks
// are started, so each acts at a different step.
bool UlqAdsFactory::shouldDisableMax(const Json& config) { return flag(config, "csdk.ulqAds.disabled.max"); }
bool UlqAdsFactory::shouldDisableAppLovin(const Json& config) { return flag(config, "csdk.ulqAds.disabled.appLovin"); }
bool UlqAdsFactory::shouldDisableTapjoy(const Json& config) { return flag(config, "csdk.ulqAds.disabled.tapjoy"); }

bool UlqAdsFactory::ironSourceAdQualityEnabled(const Json& config) {
    // The default is true before the negation, so ad quality is off unless the configuration sets
    // the switch to false.
    return !flag(config, "csdk.ulqAds.disabled.ironSourceAdQuality", true);
}

// Tests presence only: a key that holds false or null still counts as there.
bool UlqAdsFactory::checkRuntimeConfig(const Json& runtimeConfig, const std::string& key) {
    return runtimeConfig.is_object() && runtimeConfig.contains(key);
}

// Rewrites all ten flags at each call, and a network that the configuration does not mention
// becomes enabled. The table holds pointers because atomics cannot be copied. Each name is the end
// of a key, so its spelling and case matter: "GAM" is read from csdk.ulqAds.disabled.GAM.
void UlqAdsFactory::updateAdNetworksStatusFromConfig(const Json& config) {
    UlqAdsMPMediationSettings& s = UlqAdsMPMediationSettings::sharedInstance();
    const std::pair<const char*, std::atomic<bool>*> flags[] = {
        {"adMob", &s.adMobEnabled},         {"appLovin", &s.appLovinEnabled},
        {"fyber", &s.fyberEnabled},         {"facebookAudienceNetwork", &s.facebookAudienceNetworkEnabled},
        {"GAM", &s.gamEnabled},             {"ironSource", &s.ironSourceEnabled},
        {"mintegral", &s.mintegralEnabled}, {"tapjoy", &s.tapjoyEnabled},
        {"unityAds", &s.unityAdsEnabled},   {"vungle", &s.vungleEnabled}};
    for (const auto& [name, enabled] : flags)
        enabled->store(!flag(config, std::string("csdk.ulqAds.disabled.") + name));
}

// On a tablet the key "a.mapping" is tried first as "a.mappingTablet", then as "a.mapping", and
// ends as an empty object if neither exists. A variant that is present replaces the plain
// dictionary whole; the two are not merged.
Json UlqAdsFactory::getConfigDictionaryVariant(const Json& config, const std::string& key, bool tablet) {
    std::optional<Json> variant = C::getDictionary(config, key + (tablet ? "Tablet" : "Phone"), std::nullopt);
    if (variant && variant->is_object()) return *variant;
    return dictionary(config, key);
}

} // namespace ulqads
