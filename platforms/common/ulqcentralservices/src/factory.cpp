#include "platforms/common/ulqcentralservices/src/factory.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hostkit/settings/Settings.h"
#include "platforms/common/ulqcentralservices/src/account.h"
#include "platforms/common/ulqcentralservices/src/alternative_payment.h"
#include "platforms/common/ulqcentralservices/src/central_services.h"
#include "platforms/common/ulqcentralservices/src/dummies.h"
#include "platforms/common/ulqcentralservices/src/event_handler.h"
#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/evs.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/src/revid_service.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/src/tags/tags_splitter.h"
#include "platforms/common/ulqcentralservices/src/ulqid.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

constexpr char kPrefix[] = "csdk.ulqCentralServices.";

// Each configuration value is read with an error text of its own: a value of
// the wrong type reads as the default instead of the empty result.
template <typename T, typename Getter>
T read(Getter getter, const Json& config, const std::string& key, const T& def) {
    std::string error;
    T value = getter(config, key, def, &error);
    return error.empty() ? value : def;
}

bool flag(const Json& config, const std::string& name, bool def) {
    return read<bool>(config::getBool, config, kPrefix + name, def);
}
std::string text(const Json& config, const std::string& name, const std::string& def) {
    return read<std::string>(config::getString, config, kPrefix + name, def);
}
long long integer(const Json& config, const std::string& name, long long def) {
    return read<long long>(config::getLongLong, config, kPrefix + name, def);
}
int32_t int32(const Json& config, const std::string& name, int32_t def) {
    const long long value = integer(config, name, def);
    return int32_t(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
double number(const Json& config, const std::string& name, double def) {
    return read<double>(config::getDouble, config, kPrefix + name, def);
}
std::vector<std::string> texts(const Json& config, const std::string& name) {
    return read<std::vector<std::string>>(config::getStringArray, config, kPrefix + name, {});
}

std::string endpoint(const Json& config, const std::string& name, int setting) {
    static const char* const kDefaults[5] = {"https://tags.ulqservices.invalid", "https://revid.ulqservices.invalid",
                                             "https://evs.ulqservices.invalid", "https://account.ulqservices.invalid",
                                             "https://upis.ulqservices.invalid"};
    return text(config, "endpoint." + name, hostkit::settings::Get(kEndpointSettings[setting], kDefaults[setting]));
}

} // namespace

std::string getDefaultMarketplace(const Platform& platform) {
    const std::string name = platform.platformName();
    return name == "android" ? "GooglePlay" : name == "ios" ? "Apple" : "";
}

std::shared_ptr<IUlqCentralServices> createDummyUlqCentralServices() {
    return std::make_shared<UlqCentralServicesDummy>();
}

std::shared_ptr<IUlqCentralServices> createDummyUlqCentralServicesAndFail(const Logger& logger,
                                                                          const std::string& message) {
    logger.e(message);
    return createDummyUlqCentralServices();
}

RealtimeAttributeMap processRealtimeAttributes(const std::vector<Json>& list) {
    RealtimeAttributeMap map;
    for (const Json& item : list) {
        if (!item.is_object()) continue;
        const auto attributes = item.find("attributes");
        const auto tag = item.find("tag");
        if (attributes == item.end() || !attributes->is_array() || attributes->empty()) continue;
        if (tag == item.end() || !tag->is_string()) continue;
        std::vector<std::string> names;
        for (const Json& name : *attributes)
            if (name.is_string()) names.push_back(name.get<std::string>());
        map.emplace(tag->get<std::string>(), std::move(names)); // the first list of a tag stays
    }
    return map;
}

RealtimeAttributeMap addDefaultRealTimeAttributes(RealtimeAttributeMap map) {
    auto& names = map["SDK_CONFIG_CONSENT"];
    names.insert(names.end(), {"deviceOS", "deviceMake", "deviceAppVersion"});
    return map;
}

std::shared_ptr<IProfileServiceExt> createProfileService(const LoggerConfig& loggerConfig, const Json& configuration,
                                                         std::shared_ptr<Platform> platform,
                                                         const RealtimeAttributeMap& realtime) {
    if (flag(configuration, "disabled.profileService", false)) return std::make_shared<ProfileServiceDummy>();
    const double ttl = std::trunc(number(configuration, "attributeUpdateTTL", 60));
    const int64_t ttlSeconds = ttl >= 9.2e18 ? std::numeric_limits<int64_t>::max()
                               : ttl <= -9.2e18 ? std::numeric_limits<int64_t>::min()
                                                : int64_t(ttl);
    return std::make_shared<ProfileService>(loggerConfig, std::move(platform),
                                            int32(configuration, "profileService.maxStrLen", 350), ttlSeconds,
                                            realtime);
}

std::shared_ptr<ITagsExt> createDummyTags() { return std::make_shared<TagsDummy>(); }

std::shared_ptr<ITagsExt> createTags(const LoggerConfig& loggerConfig, const std::string& applicationId,
                                     const std::string& endpointURL, const std::string& environment,
                                     const std::string& marketplace, std::shared_ptr<Platform> platform,
                                     std::shared_ptr<NetworkService> network, const Json& configuration,
                                     std::shared_ptr<IProfileServiceExt> profile, const RealtimeAttributeMap& realtime) {
    if (flag(configuration, "disabled.tags", false)) return createDummyTags();
    const long long timeoutMs = integer(configuration, "tags.timeoutMS", 10000);
    const bool useDownloadManager = flag(configuration, "tags.useDownloadManager", false);
    const std::vector<std::string> whiteList =
        flag(configuration, "disabled.encryption", false) ? std::vector<std::string>{}
                                                          : texts(configuration, "tags.encryptionWhiteList");
    if (environment.empty() || marketplace.empty() || timeoutMs < 0) return createDummyTags();
    const std::vector<std::string> exclusions = texts(configuration, "disabled.preloadConfig");
    if (flag(configuration, "disabled.tags2", false)) {
        profile->setUsingTagV2(false);
        return std::make_shared<Tags>(std::move(platform), loggerConfig, applicationId, endpointURL, environment,
                                      marketplace, std::move(network), timeoutMs, whiteList, useDownloadManager,
                                      exclusions);
    }
    profile->setUsingTagV2(true);
    return std::make_shared<TagsSplitter>(std::move(platform), loggerConfig, applicationId, endpointURL, environment,
                                          marketplace, std::move(network), timeoutMs, profile, realtime, whiteList,
                                          useDownloadManager);
}

std::shared_ptr<IConsentExt> createConsent(const LoggerConfig& loggerConfig, const std::string& localizedAppName,
                                           std::shared_ptr<ITagsExt> tags, std::weak_ptr<IProfileServiceExt> profile,
                                           std::shared_ptr<Platform> platform, const Json& configuration,
                                           bool grandFathering) {
    if (flag(configuration, "disabled.consent", false)) return std::make_shared<ConsentDummy>();
    PIM::Settings settings;
    settings.appName = localizedAppName;
    settings.doesGDPRApply = flag(configuration, "debug.forceGDPR", false);
    settings.doesAgeGateApply =
        flag(configuration, "debug.forceAgeGate", false) || flag(configuration, "consent.forceAgeGate", true);
    settings.forceAgeOut = flag(configuration, "debug.forceAgeOut", false);
    settings.forceAgeValue = int32(configuration, "debug.forceAgeValue", 30);
    settings.timeoutMS = integer(configuration, "consent.timeoutMS", 10000);
    settings.timeToWaitAfterATTMS = integer(configuration, "consent.timeToWaitAfterATTMS", 1000);
    const std::string beta = text(configuration, "consent.beta", "off");
    settings.beta = beta != "off";
    settings.openBeta = beta == "open";
    platform->setMinOSForIDFAConsentFlow(int32(configuration, "appTrackingTransparency.minOS.major", 14),
                                         int32(configuration, "appTrackingTransparency.minOS.minor", 5),
                                         int32(configuration, "appTrackingTransparency.minOS.micro", 0));
    settings.showAppTrackingTransparencyFlow = !flag(configuration, "disabled.appTrackingTransparency", false);
    settings.formOverridesDisabled = flag(configuration, "disabled.consentFormOverrides", false);
    settings.globalOptOutMode = !flag(configuration, "disabled.globalOptOptMode", false);
    settings.attAppliesForCMPShow = flag(configuration, "consent.attAppliesForCMPShow", true);
    settings.purposeConsentAcceptMask = text(configuration, "consent.cmpPurposeConsentAcceptMask", "1111111111");
    settings.purposeLegitimateInterestAcceptMask =
        text(configuration, "consent.cmpPurposeLegitimateInterestAcceptMask", "0100001111");
    settings.cmpConsentEnabled = !flag(configuration, "disabled.cmpConsent", false);
    settings.grandFatheringSupported = grandFathering;
    return std::make_shared<PIM>(std::move(platform), loggerConfig, std::move(tags), std::move(profile), settings);
}

std::shared_ptr<IEVSExt> createEVS(const LoggerConfig& loggerConfig, const std::string& applicationId,
                                   const std::string& endpointURL, std::shared_ptr<NetworkService> network,
                                   const Json& configuration) {
    const std::string environment = text(configuration, "evs.environment", "production");
    if (flag(configuration, "disabled.evs", false) || environment.empty()) return std::make_shared<EVSDummy>();
    return std::make_shared<EVS>(loggerConfig, applicationId, environment, endpointURL, std::move(network));
}

std::shared_ptr<IAccountExt> createAccount(const LoggerConfig& loggerConfig, const std::string& applicationId,
                                           const std::string& endpointURL, std::shared_ptr<Platform> platform,
                                           std::shared_ptr<NetworkService> network, const Json& configuration) {
    const std::string environment = text(configuration, "account.environment", "production");
    const std::string marketplace = text(configuration, "account.marketplace", getDefaultMarketplace(*platform));
    const long long timeoutMs = integer(configuration, "account.timeoutMS", 10000);
    if (flag(configuration, "disabled.account", false) || environment.empty() || marketplace.empty() || timeoutMs < 0)
        return std::make_shared<AccountDummy>();
    return std::make_shared<Account>(std::move(platform), loggerConfig, applicationId, environment, marketplace,
                                     endpointURL, std::move(network), timeoutMs);
}

std::shared_ptr<IAlternativePayment> createAlternativePayment(const LoggerConfig& loggerConfig,
                                                              const std::string& applicationId,
                                                              const std::string& endpointURL,
                                                              std::shared_ptr<Platform> platform,
                                                              std::shared_ptr<NetworkService> network,
                                                              const Json& configuration) {
    const long long timeoutMs = integer(configuration, "upis.timeoutMS", 10000);
    if (timeoutMs < 0) return std::make_shared<AlternativePaymentDummy>();
    return std::make_shared<AlternativePayment>(std::move(platform), loggerConfig, applicationId, endpointURL,
                                                std::move(network), timeoutMs,
                                                !flag(configuration, "disabled.alternativePayment", true));
}

std::shared_ptr<IUlqIDExt> createUlqID(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform,
                                       const std::string& applicationId, const Json& configuration) {
    if (flag(configuration, "disabled.ulqID", false)) return std::make_shared<UlqIDDummy>();
    return std::make_shared<UlqID>(loggerConfig, std::move(platform), applicationId,
                                   integer(configuration, "ulqID.forceUpdateDelta", 604800));
}

std::shared_ptr<IUlqCentralServices> createUlqCentralServices(std::shared_ptr<Platform> platform,
                                                              const EnvConfig& envConfig,
                                                              const std::string& configText,
                                                              const std::map<std::string, std::string>& runtimeConfig) {
    Json configuration;
    std::string parseError;
    const bool parsed = parseJSONText(minifyJSONString(configText), configuration, parseError);
    const bool grandFathering = !flag(configuration, "disabled.grandFatheringSupported", true);
    const bool debugAll = flag(configuration, "debug.all", false);
    const bool toasts = !flag(configuration, "disabled.showToastsForWarnings", true);
    const LoggerConfig factoryConfig(platform, envConfig.sink, envConfig.filter, debugAll, toasts);
    const Logger logger(factoryConfig, "UlqCentralServicesFactory");
    logger.i("UlqCentralServices " + getSDKVersion());
    if (!parsed) return createDummyUlqCentralServicesAndFail(logger, "Bad config. Corrupted JSON config: " + parseError);

    const bool configUpdate = !flag(configuration, "disabled.configUpdate", false);
    if (configUpdate) {
        GetTagOutput cached;
        Json merged;
        if (io_readTagData(&cached, *platform, "SDK_CONFIG_ULQCENTRALSERVICES", false).empty() &&
            tryMergeTags(configuration, cached.set, merged)) {
            logger.i("Config has been updated dynamically");
            configuration = std::move(merged);
        }
    }
    if (read<bool>(config::getBool, configuration, "csdk.disabled.ulqCentralServices", false))
        return createDummyUlqCentralServices();
    const std::string applicationId = text(configuration, "applicationId", platform->getApplicationID());
    if (applicationId.empty()) return createDummyUlqCentralServicesAndFail(logger, "Bad applicationId.");

    const std::string tagsEndpoint = endpoint(configuration, "tags", 0);
    const std::string tagsEnvironment = text(configuration, "tags.environment", "production");
    const std::string tagsMarketplace = text(configuration, "tags.marketplace", getDefaultMarketplace(*platform));
    const LoggerConfig loggerConfig(platform, envConfig.sink,
                                    debugAll ? LoggerConfig::Filter([](int, const std::string&) { return true; })
                                             : envConfig.filter,
                                    debugAll, toasts);
    auto network = std::make_shared<NetworkService>(platform, loggerConfig);
    platform->setToStringStore(StringStoreKey::Init, "ulqcentralservices");
    platform->setToStringStore(StringStoreKey::PreloadConfig,
                               flag(configuration, "disabled.preloadConfig", false) ? "disabled" : "enabled");
    std::string userID;
    if (!flag(configuration, "disabled.setUIDFromRTConf", true)) {
        const auto found = runtimeConfig.find("userIdentifier");
        if (found != runtimeConfig.end()) userID = found->second;
    }
    const std::vector<std::string> debugTags = texts(configuration, "debug.tags");
    const RealtimeAttributeMap realtime = addDefaultRealTimeAttributes(processRealtimeAttributes(
        read<std::vector<Json>>(config::getObjectArray, configuration, std::string(kPrefix) + "tags.realtimeEvaluation",
                                {})));

    auto profile = createProfileService(loggerConfig, configuration, platform, realtime);
    auto tags = createTags(loggerConfig, applicationId, tagsEndpoint, tagsEnvironment, tagsMarketplace, platform,
                           network, configuration, profile, realtime);
    tags->preload_config("SDK_CONFIG_ULQAPPTRACKING", "UlqAppTracking");
    tags->preload_config("SDK_CONFIG_ULQADS", "UlqAds");
    const auto appName = runtimeConfig.find("localizedAppName");
    auto consent = createConsent(loggerConfig, appName == runtimeConfig.end() ? "" : appName->second, tags, profile,
                                 platform, configuration, grandFathering);
    auto revID = std::make_shared<RevIDService>(loggerConfig, network, applicationId, platform->platformName(),
                                                endpoint(configuration, "revID", 1));
    auto evs = createEVS(loggerConfig, applicationId, endpoint(configuration, "evs", 2), network, configuration);
    auto account =
        createAccount(loggerConfig, applicationId, endpoint(configuration, "account", 3), platform, network, configuration);
    auto payment = createAlternativePayment(loggerConfig, applicationId, endpoint(configuration, "upis", 4), platform,
                                            network, configuration);
    auto ulqID = createUlqID(loggerConfig, platform, applicationId, configuration);
    const double handleTimeout = number(configuration, "actions.handleTimeout", 2.0);
    auto facade = std::make_shared<UlqCentralServices>(loggerConfig, platform, profile, tags, consent, revID, evs,
                                                       ulqID, account, payment, handleTimeout, grandFathering);
    std::weak_ptr<IInternalCallback> handler;
    if (!flag(configuration, "disabled.eventBus", false))
        handler = UlqCentralServicesEventHandler::subscribe(ulqeventbus_shared(), ulqeventbus_globalToken(), facade,
                                                            configUpdate ? configText : std::string(), debugTags,
                                                            !flag(configuration, "disabled.syncUserID", false));
    facade->start(userID, handler);
    return facade;
}

} // namespace ulqcentralservices
