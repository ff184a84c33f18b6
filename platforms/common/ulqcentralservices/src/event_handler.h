/*
 * Joins the central services to the event bus in both directions. Going out, the facade's reports
 * arrive as IInternalCallback overrides and need the bus handle and the subscription's token to be
 * published. Coming in, the bus calls the static handleEvent with the instance as handler data,
 * and a request is run on the facade, which is held only weakly. The constructor is private, so
 * subscribe is the way in and has to come before any report can be published.
 */
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/json.h"

namespace ulqcentralservices {

// A forward declaration is enough here because the header names the facade only in references and
// smart pointers; code that calls into it needs the full definition.
class UlqCentralServices;

// The central services on the bus: every report of the facade and its
// modules becomes one bus event, and the requests published on the central
// services' three channels are run on the facade and its modules. It keeps
// itself alive while subscribed and ends on its "unsubscribed".
class UlqCentralServicesEventHandler : public IInternalCallback {
public:
    // The bus keeps one registration per id. If a second one is made under this id, registerOnBus
    // removes the first and sends it "unsubscribed" before the new one hears "subscribed".
    static constexpr const char* ID_HANDLER = "@csdk.ulqCentralServices";
    // The bus matches channel names as whole strings, with no prefix rule: an event on
    // "#csdk.ulqCentralServices.evt" does not reach a handler that is registered only for
    // "#csdk.ulqCentralServices".
    static constexpr const char* CHANNEL_CENTRALSERVICES = "#csdk.ulqCentralServices";
    static constexpr const char* CHANNEL_CENTRALSERVICES_PROFILE_SERVICE = "#csdk.ulqCentralServices.profileService";
    static constexpr const char* CHANNEL_CENTRALSERVICES_TAGS = "#csdk.ulqCentralServices.tags";
    static constexpr const char* CHANNEL_CENTRALSERVICES_EVT = "#csdk.ulqCentralServices.evt";
    static constexpr const char* CHANNEL_CENTRALSERVICES_PROFILE_SERVICE_EVT =
        "#csdk.ulqCentralServices.profileService.evt";
    static constexpr const char* CHANNEL_CENTRALSERVICES_ULQID_EVT = "#csdk.ulqCentralServices.ulqId.evt";
    static constexpr const char* CHANNEL_SDK = "#sdk.evt";
    static constexpr const char* CHANNEL_ULQANALYTICS = "#csdk.ulqAnalytics";
    static constexpr const char* CHANNEL_ULQMARKETING = "#csdk.ulqMarketing";
    static constexpr const char* CHANNEL_ULQMARKETING_CP = "#csdk.ulqMarketing.crossPromo";
    static constexpr const char* CHANNEL_ULQAPPTRACKING = "#csdk.ulqAppTracking";

    // The weak result gives the caller no ownership: lock it for each use and expect null once the
    // handler is gone. callerToken has to be the global token or belong to a live registration;
    // for any other, the bus refuses the registration and sends the handler a single
    // "unsubscribed".
    static std::weak_ptr<UlqCentralServicesEventHandler> subscribe(ulqeventbus_EventBus* bus,
                                                                   ulqeventbus_TokenInternal* callerToken,
                                                                   const std::shared_ptr<UlqCentralServices>& services,
                                                                   const std::string& jsonConfig,
                                                                   const std::vector<std::string>& debugTags,
                                                                   bool shouldSync);

    // Has the signature of ulqeventbus_Handler, so it can be registered directly. A plain function
    // pointer carries no object, so hData is the only route to the instance; being a static
    // member, it may still call the private handle. The bus lends id, evt and the texts in evt for
    // the duration of the call only, so whatever is needed later has to be copied.
    static void handleEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id,
                            size_t evtSize, const ulqeventbus_Event* evt, void* hData);

    // From here on the functions implement IInternalCallback. Keep override on each: if a
    // signature changes in the interface, the build then fails, where otherwise a new function
    // would hide the old one and the report would be lost.
    void onStart() override;
    void onDestroy() override;
    void onSetUserID(const std::string& userID) override;
    void onUpdateValue(const std::string& userID, bool device, const std::string& field, const std::string& mapKey,
                       const std::string& type, const std::string& val, const std::string& agg,
                       const std::string& requestId) override;
    void onUpdatePPSValueWithoutUserID(const std::string& field, const std::string& mapKey, const std::string& type,
                                       const std::string& val, const std::string& agg,
                                       const std::string& requestId) override;
    void onTagReceived(const std::string& name, const std::string& tag, const std::string& resources,
                       const std::string& source) override;
    void onPayloadDownloaded(const std::string& name, const std::string& payloadMetadata) override;
    void onPreload() override;
    void onDeviceInfo(const DeviceInfo& info) override;
    // Seven bools come before ageOfUser and four after it, and bool and int32_t convert into each
    // other silently. Swapped arguments therefore compile, so check the order against the
    // interface at each call.
    void onConsentStatusUpdated(bool gdprApplies, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds,
                                bool noticeAccepted, bool targetedAdsAccepted, bool ageGateApplies, bool underAge,
                                int32_t ageOfUser, bool preExistingUnderAge, bool teen, bool attApplies,
                                bool attAccepted, const std::string& locale, bool qoTargetedMarketing) override;
    void onConsentEvent(const std::string& placement, const std::string& event, const std::string& type,
                        const std::string& source, const Json& data) override;
    void userAgedUp() override;
    void onAgeEvent(const std::string& underAgeUser, const std::string& preExistingUnderAgeUser,
                    const std::string& teen, const std::string& monthOfBirth, const std::string& gdprApplies) override;
    void forcedAgeComplete() override;
    void updateQoTargetedMarketing(bool accepted) override;
    void onInAppMessageShown(const InAppMessageEvent& event) override;
    void onInAppMessageClicked(const InAppMessageEvent& event) override;
    void onInAppMessageDismissed(const InAppMessageEvent& event) override;
    void onInAppMessageEventTimedOut(const InAppMessageEvent& event) override;
    void onMarketingIAMDismissed(const std::string& eventName, const std::string& campaign,
                                 const std::string& treatment) override;
    void onMarketingIAMClicked(const std::string& eventName, const std::string& campaign,
                               const std::string& treatment) override;
    void onMarketingIAMShown(const std::string& eventName, const std::string& campaign,
                             const std::string& treatment) override;
    void onInternalEvent(const std::string& event, const std::string& id, const std::string& channel,
                         const std::string& action, const TextMap& data) override;
    void onRequestEmailPin(const std::string& email) override;
    void logCrosspromoImpressionWithData(const std::string& placementName, const TextMap& data) override;
    void requestTargetSchemeVerification(const std::string& placementName, const std::string& url,
                                         const std::string& config, const std::string& evt, const std::string& id,
                                         const CustomAction& action, const std::string& treatments) override;
    void addIdentity(const std::string& idKey, const std::string& idValue) override;
    void crossPromoAccountLink(const std::string& srcBundleID, const std::string& srcUserID) override;
    void trackRevenue(const std::string& store, const std::string& transactionId, const std::string& sku,
                      const std::string& consumedDate, double price, const std::string& localizedCurrencyCode,
                      double localizedPrice, const std::string& receiptId, int32_t originatedFrom,
                      const std::string& customParameters) override;
    void trackOfferWallRevenue(const std::string& platform, const std::string& currency, double revenue) override;

private:
    // Private, so std::make_shared cannot build the object from outside; creation has to happen in
    // a member, which can also set self and the other fields before the bus gets the pointer.
    UlqCentralServicesEventHandler() = default;

    void handle(ulqeventbus_TokenInternal* token, const char* id, size_t evtSize, const ulqeventbus_Event* evt);
    // Each runs one request; false when the action is not theirs.
    bool handleServices(UlqCentralServices& services, ulqeventbus_TokenInternal* token, const std::string& action,
                        const Json& payload, const ulqeventbus_Event* evt);
    bool handleProfileService(UlqCentralServices& services, ulqeventbus_TokenInternal* token,
                              const std::string& action, const Json& payload, const char* id, size_t evtSize,
                              const ulqeventbus_Event* evt);
    // Gets neither the token nor the raw event, unlike its two siblings, so an error report that
    // quotes the request cannot be built in here.
    bool handleTags(UlqCentralServices& services, const std::string& action, const Json& payload);
    // ulqeventbus_publish copies the texts before it returns, so the serialized payload may be a
    // local string.
    void send(const char* channel, const char* action, const Json& payload) const;
    void inAppMessage(const char* action, const InAppMessageEvent& event, bool withAction) const;
    void marketingIAM(const char* action, const std::string& eventName, const std::string& campaign,
                      const std::string& treatment) const;

    // An owning reference to the object itself: while it is set, the count cannot reach zero, even
    // if nobody else holds the handler. Resetting it may destroy the object, so no member may be
    // touched afterwards unless another shared_ptr is held.
    std::shared_ptr<UlqCentralServicesEventHandler> self;
    // Weak, so a subscription does not prolong the facade's life. Lock it and keep the result for
    // the whole request, since the handle functions take a plain reference.
    std::weak_ptr<UlqCentralServices> services;
    // An opaque handle, not an address: never dereference or delete it. The token below is null
    // until it is stored, and the bus rejects a publish with a null token as "badArgs". As
    // ulqeventbus_subscribe only queues the registration, the bus thread may deliver "subscribed"
    // before the caller has stored the returned token.
    ulqeventbus_EventBus* bus = nullptr;
    // Written once by subscribe, read by reports from any thread.
    std::atomic<ulqeventbus_TokenInternal*> token{nullptr};
    std::string jsonConfig;
    std::vector<std::string> debugTags;
    bool shouldSync = true;
};

} // namespace ulqcentralservices
