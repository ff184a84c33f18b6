#pragma once

#include <cstdint>
#include <string>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/json.h"

// Requests that several rule sets of the routing logic send alike. Each
// publishes at once with the token it is given.
namespace ulqcentralservices {

// "#csdk.ulqAds" "setUserID" with the id set as a JSON document in a text.
void publishRAZEUserIDChanged(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& playerId,
                              const std::string& analyticDeviceId, const std::string& analyticGameName,
                              const std::string& revId, const std::string& sessionId);
// The consent answers to the ads, app-tracking, customer-support and (unless
// skipped) analytics modules.
void publishAdConsentStatusUpdated(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, bool gdprApplies,
                                   bool hasConsent, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds,
                                   bool skipAnalytics, bool ageGateApplies, bool underAgeUser, int32_t ageOfUser,
                                   bool teen, bool internalTargetedAds);
// Up to four "setUserConsentAttributes" requests to the marketing module.
void publishConsentStatusUpdatedToMarketing(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            bool gdprApplies, bool hasConsent, bool ccpaApplies, bool ageGateApplies,
                                            bool underAgeUser, bool internalTargetedAds);
void logEventToUlqAnalytics(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const Json& object);
void publishInAppMessageEventToUlqAnalytics(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            const std::string& kind, const std::string& campaignID,
                                            const std::string& action, const std::string& event,
                                            const std::string& treatments);

// A profile attribute write through the central services.
void publishAttribute(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& assoc,
                      const std::string& name, const std::string& val, const std::string& valType,
                      const std::string& op);
// The age answers as attributes and to the marketing and analytics modules.
void publishAgeEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& underAgeUser,
                     const std::string& preExistingUnderAgeUser, const std::string& teen,
                     const std::string& monthOfBirth, const std::string& gdprApplies);
void publishIAMEventToUlqMarketing(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                   const std::string& eventName, const std::string& type, const std::string& campaign,
                                   const std::string& treatment);

// "#csdk.ulqCentralServices" "queryRevID".
void publishQueryRevID(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& userID,
                       bool alias, const std::string& revID);
void publishAppTrackingConsentStatusUpdated(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                            bool gdprApplies, bool hasConsent, bool ccpaApplies, bool ageGateApplies,
                                            bool underAgeUser, bool teen, bool qoTargetedMarketing);
// The push token as a device and a user attribute.
void updatePushToken(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& pushToken);

// Configuration routing: one configuration to the module that owns its tag.
void publishConfig(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& tagName,
                   const std::string& configuration, const std::string& source);
// "#csdk.ulqCentralServices.tags" "getTag".
void publishGetTag(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& tagName,
                   const std::string& currentTag, bool local);
void requestAnalyticsConfig(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token);
void publishSDKVersion(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& name,
                       const std::string& version, const std::string& wendrelVersion);
void publishAnalyticsDeviceID(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& id);

} // namespace ulqcentralservices
