#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/profile_service.h"

namespace ulqcentralservices {

// The application's logging hooks; empty ones select the defaults.
struct EnvConfig {
    LoggerConfig::Sink sink;
    LoggerConfig::Filter filter;
};

// Settings holding the default endpoints of the five services.
inline constexpr char kEndpointSettings[5][32] = {"ucs.endpoint.tags", "ucs.endpoint.revID", "ucs.endpoint.evs",
                                                  "ucs.endpoint.account", "ucs.endpoint.upis"};

// Builds the whole central services from the configuration text (JSON with
// comments, keys under "csdk."); never null: a configuration that cannot
// start them gives a do-nothing facade.
std::shared_ptr<IUlqCentralServices> createUlqCentralServices(std::shared_ptr<Platform> platform,
                                                              const EnvConfig& envConfig,
                                                              const std::string& configText,
                                                              const std::map<std::string, std::string>& runtimeConfig);
std::shared_ptr<IUlqCentralServices> createDummyUlqCentralServices();
std::shared_ptr<IUlqCentralServices> createDummyUlqCentralServicesAndFail(const Logger& logger,
                                                                          const std::string& message);
// "GooglePlay" for android, "Apple" for ios, otherwise "".
std::string getDefaultMarketplace(const Platform& platform);

RealtimeAttributeMap processRealtimeAttributes(const std::vector<Json>& list);
RealtimeAttributeMap addDefaultRealTimeAttributes(RealtimeAttributeMap map);

std::shared_ptr<IProfileServiceExt> createProfileService(const LoggerConfig& loggerConfig, const Json& configuration,
                                                         std::shared_ptr<Platform> platform,
                                                         const RealtimeAttributeMap& realtime);
std::shared_ptr<ITagsExt> createDummyTags();
std::shared_ptr<ITagsExt> createTags(const LoggerConfig& loggerConfig, const std::string& applicationId,
                                     const std::string& endpoint, const std::string& environment,
                                     const std::string& marketplace, std::shared_ptr<Platform> platform,
                                     std::shared_ptr<NetworkService> network, const Json& configuration,
                                     std::shared_ptr<IProfileServiceExt> profile, const RealtimeAttributeMap& realtime);
std::shared_ptr<IConsentExt> createConsent(const LoggerConfig& loggerConfig, const std::string& localizedAppName,
                                           std::shared_ptr<ITagsExt> tags, std::weak_ptr<IProfileServiceExt> profile,
                                           std::shared_ptr<Platform> platform, const Json& configuration,
                                           bool grandFathering);
std::shared_ptr<IEVSExt> createEVS(const LoggerConfig& loggerConfig, const std::string& applicationId,
                                   const std::string& endpoint, std::shared_ptr<NetworkService> network,
                                   const Json& configuration);
std::shared_ptr<IAccountExt> createAccount(const LoggerConfig& loggerConfig, const std::string& applicationId,
                                           const std::string& endpoint, std::shared_ptr<Platform> platform,
                                           std::shared_ptr<NetworkService> network, const Json& configuration);
std::shared_ptr<IAlternativePayment> createAlternativePayment(const LoggerConfig& loggerConfig,
                                                              const std::string& applicationId,
                                                              const std::string& endpoint,
                                                              std::shared_ptr<Platform> platform,
                                                              std::shared_ptr<NetworkService> network,
                                                              const Json& configuration);
std::shared_ptr<IUlqIDExt> createUlqID(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform,
                                       const std::string& applicationId, const Json& configuration);

} // namespace ulqcentralservices
