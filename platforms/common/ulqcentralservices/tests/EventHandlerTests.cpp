#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/src/event_handler.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"
#include "platforms/common/ulqcentralservices/tests/FacadeKit.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

using Handler = UlqCentralServicesEventHandler;
using testing::BusRecorder;
using Lines = std::vector<std::string>;

// An event on a channel absent from this list never reaches the recorder. The error channel is
// here because refused requests are reported there, and #reply is the name the tests use when an
// answer has to come back to them.
const std::vector<const char*> kOutputs = {
    Handler::CHANNEL_CENTRALSERVICES_EVT, Handler::CHANNEL_CENTRALSERVICES_PROFILE_SERVICE_EVT,
    Handler::CHANNEL_CENTRALSERVICES_ULQID_EVT, Handler::CHANNEL_SDK, Handler::CHANNEL_ULQANALYTICS,
    Handler::CHANNEL_ULQMARKETING, Handler::CHANNEL_ULQMARKETING_CP, Handler::CHANNEL_ULQAPPTRACKING,
    CHANNEL_EB_ERROR, "#reply"};

// The handler on the shared bus over a facade of stand-in modules; a
// recorder listens to every channel the handler publishes on.
class EventHandlerTest : public ::testing::Test {
protected:
    // The recorder subscribes before the facade starts, so startup events are recorded and the
    // Seen call below can consume them. Seen also waits for the bus, which is why it precedes
    // clearing the journal; a test body then begins with both views empty.
    EventHandlerTest() {
        bus = ulqeventbus_shared();
        // The routing logic steps aside: its registration is replaced.
        logicStandIn.Subscribe(bus, "@eb.logic", {"#test.none"});
        rec.Subscribe(bus, "@rec", kOutputs);
        facade = parts.Make(log.Config(parts.platform));
        // The JSON text and the two tags come back in the configRequested and preload events of
        // the first test, so a change here needs one there. Keeping only a weak pointer means the
        // fixture does not prolong the handler's life, which EndsWithTheFacade relies on.
        handler = Handler::subscribe(bus, ulqeventbus_globalToken(), facade, "{\"a\": 1}", {"T1", "T2"}, true);
        facade->start("", handler);
        Seen();
        parts.journal->Clear();
    }
    // The facade goes first because its end makes the handler publish a last event; settling lets
    // that delivery finish while the recorder is still subscribed. Only then do the listeners
    // leave.
    ~EventHandlerTest() override {
        facade.reset();
        rec.Settle(bus);
        rec.Leave(bus);
        logicStandIn.Leave(bus);
        enableLogic(bus); // the shared bus gets back the routing its stand-in replaced
    }
    // Empty data is sent as a null payload, so "" and "{}" are different requests. The event only
    // borrows the pointers of the caller's strings.
    void Publish(const char* channel, const char* action, const std::string& data, const char* sender = nullptr) {
        const ulqeventbus_Event evt{channel, action, sender, data.empty() ? nullptr : data.c_str()};
        ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
    }
    // What the recorder saw since the last call, as "channel action data".
    Lines Seen() {
        // A failed settle marks the test as failed but still returns what has arrived.
        EXPECT_TRUE(rec.Settle(bus));
        const auto calls = rec.Calls();
        Lines out;
        // Starting at seen skips what earlier calls returned: with 3 calls consumed and 5
        // recorded, only indexes 3 and 4 are formatted. Events on #me are left out of the result
        // yet count as consumed.
        for (size_t i = seen; i < calls.size(); ++i)
            if (calls[i].channel != "#me") out.push_back(calls[i].channel + " " + calls[i].action + " " + calls[i].data);
        seen = calls.size();
        return out;
    }
    // Reads and empties the journal, so consecutive calls return separate batches. It does not
    // wait for the bus: call Seen or Settle first, or lines of requests still in delivery may be
    // missing.
    Lines Journal() {
        Lines lines = parts.journal->Lines();
        parts.journal->Clear();
        return lines;
    }

    // Members are destroyed in reverse order, so parts and log outlive the facade pointer, which
    // was built from both.
    testing::FacadeParts parts;
    testing::LogCapture log;
    ulqeventbus_EventBus* bus;
    BusRecorder logicStandIn, rec;
    std::shared_ptr<UlqCentralServices> facade;
    std::weak_ptr<Handler> handler;
    size_t seen = 0;
};

// The whole sequence is compared once at the end, so the order of events is checked along with
// their content. Some empty fields are dropped, others kept: the first onUpdateValue case
// publishes neither mapKey nor agg, while tagReceived keeps its empty resources.
TEST_F(EventHandlerTest, EveryReportBecomesItsEvent) {
    auto h = handler.lock();
    ASSERT_TRUE(h);
    DeviceInfo device;
    // Only these two facts are set; the other values in the expected deviceInfo line, such as a
    // core count of 1, are defaults of DeviceInfo.
    device.deviceTier = 2;
    device.ramAmount = 1.5;
    const CustomAction action{"inAppMessage", {{"k", "v"}}};
    // A case with an empty lambda expects one more event from the report above it: onStart
    // publishes two and trackRevenue three. The boolean of onUpdateValue picks the action, true
    // for dpsValueUpdated and false for ppsValueUpdated. In the second onInternalEvent case the id
    // in the map wins, so "i" is published as "over". The locale EN-us is lowercased to en-us.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { h->onStart(); }, R"(#csdk.ulqCentralServices.evt configRequested {"jsonConfig": "{\"a\": 1}"})"},
        {[&] {}, R"(#sdk.evt initialized {"name": "UlqCentralServices", "version": "7.0.2-e504bda"})"},
        {[&] { h->onSetUserID("u"); }, R"(#csdk.ulqCentralServices.evt userIDChanged {"shouldSync": true, "userID": "u"})"},
        {[&] { h->onUpdateValue("u", true, "f", "", "int", "1", "", "r1"); },
         R"(#csdk.ulqCentralServices.profileService.evt dpsValueUpdated {"field": "f", "requestId": "r1", "type": "int", "userID": "u", "val": "1"})"},
        {[&] { h->onUpdateValue("", false, "f", "k", "", "", "set", ""); },
         R"(#csdk.ulqCentralServices.profileService.evt ppsValueUpdated {"agg": "set", "field": "f", "mapKey": "k"})"},
        {[&] { h->onUpdatePPSValueWithoutUserID("f", "", "string", "\"x\"", "", "r"); },
         R"(#csdk.ulqCentralServices.profileService.evt ppsValueUpdatedNoUser {"field": "f", "requestId": "r", "type": "string", "val": "\"x\""})"},
        {[&] { h->onTagReceived("T", "{}", "", "remote"); },
         R"(#csdk.ulqCentralServices.evt tagReceived {"name": "T", "resources": "", "source": "remote", "tag": "{}"})"},
        {[&] { h->onPayloadDownloaded("T", "{}"); }, R"(#csdk.ulqCentralServices.evt payloadDownloaded {"name": "T", "payloadMetadata": "{}"})"},
        {[&] { h->onPreload(); }, R"(#csdk.ulqCentralServices.evt preload {"debugTags": ["T1", "T2"]})"},
        {[&] { h->onDeviceInfo(device); },
         R"(#csdk.ulqCentralServices.evt deviceInfo {"ETC2IfSupported": "", "cpuCoreCount": 1, "cpuName": "", "deviceTier": 2, "deviceTierFallback": false, "gpuDeviceName": "", "gpuDeviceVendor": "", "ramAmount": 1.5, "screenSize": ""})"},
        {[&] { h->onConsentStatusUpdated(true, false, true, true, false, true, true, 12, false, true, true, false, "EN-us", true); },
         R"(#csdk.ulqCentralServices.evt consentStatusUpdated {"ATTAccepted": false, "ATTApplies": true, "AgeGateApplies": true, "AgeOfUser": 12, "GDPRApplies": true, "Locale": "en-us", "NoticeAccepted": true, "PreExistingUnderAge": false, "Teen": true, "UnderAge": true, "ccpaAppliesForAds": false, "ccpaAppliesOutsideOfAds": true, "qoTargetedMarketing": true, "targetedAdsAccepted": false})"},
        {[&] { h->onConsentEvent("launch", "shown", "", "s", Json::array()); },
         R"(#csdk.ulqCentralServices.evt consentEvent {"event": "shown", "placement": "launch", "source": "s"})"},
        {[&] { h->onConsentEvent("p", "e", "t", "", Json{{"x", 1}}); },
         R"(#csdk.ulqCentralServices.evt consentEvent {"data": {"x": 1}, "event": "e", "placement": "p", "type": "t"})"},
        {[&] { h->userAgedUp(); }, "#csdk.ulqAnalytics userAgedUp (null)"},
        {[&] { h->onAgeEvent("true", "false", "true", "3", "false"); },
         R"(#csdk.ulqCentralServices.evt ageEvent {"gdprApplies": "false", "monthOfBirth": "3", "preExistingUnderAgeUser": "false", "teen": "true", "underAgeUser": "true"})"},
        {[&] { h->forcedAgeComplete(); }, "#csdk.ulqCentralServices.evt forcedAgeComplete {}"},
        {[&] { h->updateQoTargetedMarketing(false); }, R"(#csdk.ulqCentralServices.evt qoTargetedMarketing {"qoTargetedMarketing": false})"},
        {[&] { h->onInAppMessageShown({"e", "i", "a", "t"}); }, R"(#csdk.ulqCentralServices.evt inAppMessageShown {"evt": "e", "id": "i", "treatments": "t"})"},
        {[&] { h->onInAppMessageClicked({"e", "i", "a", "t"}); },
         R"(#csdk.ulqCentralServices.evt inAppMessageClicked {"action": "a", "evt": "e", "id": "i", "treatments": "t"})"},
        {[&] { h->onInAppMessageDismissed({"e", "i", "", "t"}); },
         R"(#csdk.ulqCentralServices.evt inAppMessageDismissed {"action": "", "evt": "e", "id": "i", "treatments": "t"})"},
        {[&] { h->onInAppMessageEventTimedOut({"e", "i", "", "t"}); },
         R"(#csdk.ulqCentralServices.evt inAppMessageTimedOut {"action": "", "evt": "e", "id": "i", "treatments": "t"})"},
        {[&] { h->onMarketingIAMDismissed("e", "c", "t"); }, R"(#csdk.ulqCentralServices.evt marketingIAMDismissed {"campaign": "c", "eventName": "e", "treatment": "t"})"},
        {[&] { h->onMarketingIAMClicked("e", "c", "t"); }, R"(#csdk.ulqCentralServices.evt marketingIAMClicked {"campaign": "c", "eventName": "e", "treatment": "t"})"},
        {[&] { h->onMarketingIAMShown("e", "c", "t"); }, R"(#csdk.ulqCentralServices.evt marketingIAMShown {"campaign": "c", "eventName": "e", "treatment": "t"})"},
        {[&] { h->onInternalEvent("e", "i", "", "a", {}); }, ""},
        {[&] { h->onInternalEvent("e", "i", "#reply", "go", {{"id", "over"}, {"x", "1"}}); },
         R"(#reply go {"event": "e", "id": "over", "x": "1"})"},
        {[&] { h->onRequestEmailPin("m@x"); }, R"(#csdk.ulqMarketing triggerEmailEvent {"email": "m@x", "event": "uevs_email_request_pin"})"},
        {[&] { h->logCrosspromoImpressionWithData("p", {{"k", "v"}}); },
         R"(#csdk.ulqMarketing.crossPromo logCrosspromoImpressionWithData {"data": {"k": "v"}, "placementName": "p"})"},
        {[&] { h->requestTargetSchemeVerification("p", "u", "c", "e", "i", action, "t"); },
         R"(#csdk.ulqMarketing.crossPromo requestTargetSchemeVerification {"action": "inAppMessage", "actionData": {"k": "v"}, "config": "c", "evt": "e", "id": "i", "placementName": "p", "treatments": "t", "url": "u"})"},
        {[&] { h->addIdentity("email", ""); }, R"(#csdk.ulqCentralServices.ulqId.evt addIdentity {"idKey": "email"})"},
        {[&] { h->crossPromoAccountLink("b", "u"); }, R"(#csdk.ulqCentralServices.ulqId.evt crossPromoAccountLink {"srcBundleID": "b", "srcUserID": "u"})"},
        {[&] { h->trackRevenue("s", "t", "k", "d", 0.99, "EUR", 1.5, "r", 2, "{\"c\":1}"); },
         R"(#csdk.ulqAnalytics logInAppPurchaseInUSD {"data": {"consumedDate": "d", "customParameters": "{\"c\":1}", "originated_from": 2, "receipt_id": "r", "store": "s", "transactionId": "t"}, "localizedCurrencyCode": "EUR", "localizedPrice": 1.5, "price": 0.99, "sku": "k"})"},
        {[&] {}, R"(#csdk.ulqMarketing logInAppPurchaseInUSD {"data": {"consumedDate": "d", "customParameters": "{\"c\":1}", "originated_from": 2, "receipt_id": "r", "store": "s", "transactionId": "t"}, "localizedCurrencyCode": "EUR", "localizedPrice": 1.5, "price": 0.99, "sku": "k"})"},
        {[&] {}, R"(#csdk.ulqAppTracking trackRevenue {"data": {"consumedDate": "d", "customParameters": "{\"c\":1}", "originated_from": 2, "receipt_id": "r", "store": "s", "transactionId": "t"}, "localizedCurrencyCode": "EUR", "localizedPrice": 1.5, "price": 0.99, "sku": "k"})"},
        {[&] { h->trackOfferWallRevenue("p", "USD", 2.5); },
         R"(#csdk.ulqAppTracking singularAdRevenueReport {"extra": {"ad_currency": "USD", "ad_platform": "p", "ad_revenue": 2.5, "withAdType": "offerWall"}})"},
    };
    Lines expected;
    for (const auto& [report, line] : cases) {
        report();
        // A case without a line expects silence. An event published by it would be a surplus entry
        // and fail the comparison.
        if (!line.empty()) expected.push_back(line);
    }
    EXPECT_EQ(Seen(), expected);
}

// Values of the wrong JSON type do not fail these requests but arrive as empty text: the numeric
// requestId 7 leaves nothing after "increment ", and the array given as email yields
// "ulqid.addIdentity email ".
TEST_F(EventHandlerTest, RequestsReachTheFacadeAndItsModules) {
    Publish("#csdk.ulqCentralServices", "setAnalyticsID", R"({"key": "DEVICE_ANALYTICS", "value": "a9"})");
    Publish("#csdk.ulqCentralServices", "recordAnalyticsRequest",
            R"({"association": "PPS", "fieldName": "f", "fieldType": "int", "fieldValue": "1", "writeOperation": "increment", "requestId": 7})");
    Publish("#csdk.ulqCentralServices", "showConsent", R"({"placement": "settings", "source": "x"})");
    Publish("#csdk.ulqCentralServices", "crossPromoAccountLink", R"({"srcBundleID": "b", "srcUserID": "u"})");
    Publish("#csdk.ulqCentralServices", "sendEmailToUlqID", R"({"email": ["not text"]})");
    Publish("#csdk.ulqCentralServices", "revenueReportingStatusUpdated", R"({"webStore": true})");
    Publish("#csdk.ulqCentralServices.profileService", "setValue", R"({"field": "f", "value": "v", "type": "string", "agg": "upsert"})");
    // "device" in assoc selects the device flag; the next request has no assoc and counts as user.
    Publish("#csdk.ulqCentralServices.profileService", "updateValue", R"({"assoc": "device", "name": "n", "valType": "int", "val": "2"})");
    Publish("#csdk.ulqCentralServices.profileService", "updateValue", R"({"name": "m", "valType": "bool", "val": "true"})");
    Publish("#csdk.ulqCentralServices.tags", "getTag", R"({"name": "T", "currentTag": "{\"d\": 1}"})");
    Publish("#csdk.ulqCentralServices", "setUserID", R"({"userID": "u7"})");
    EXPECT_TRUE(rec.Settle(bus));
    EXPECT_EQ(Journal(), (Lines{"tags.setAnalyticsID a9", "account.setAnalyticsID a9", "payment.setAnalyticsID a9",
                                "profile.recordAnalyticsRequest PPS f int 1  increment ", "consent.show settings",
                                "ulqid.crossPromoAccountLink b u", "ulqid.addIdentity email ",
                                "payment.updateRevenueReportingStatus {\"webStore\": true}",
                                "profile.setValue f v string upsert", "profile.updateValue device n   int 2 ",
                                "profile.updateValue user m   bool true ", "tags.getTag T {\"d\": 1}",
                                "tags.setUserID u7", "evs.setUserID u7", "account.setUserID u7",
                                "payment.setUserID u7", "ulqid.addIdentity internalUserID u7",
                                "tags.getTagRaw SDK_CONFIG_PIN {}", "consent.onUserIDChanged"}));
    EXPECT_EQ(Seen(), Lines{R"(#csdk.ulqCentralServices.evt userIDChanged {"shouldSync": true, "userID": "u7"})"});

    // Of these three requests only getDeviceInfo publishes an event, hence the count of 1 below.
    // The two without data carry a null payload, which their actions accept.
    Publish("#csdk.ulqCentralServices", "setIAPProdcut", R"({"productId": "p", "priceString": "1 €"})");
    Publish("#csdk.ulqCentralServices", "crossPromoReady", "");
    Publish("#csdk.ulqCentralServices", "getDeviceInfo", "");
    EXPECT_TRUE(rec.Settle(bus));
    EXPECT_TRUE(facade->isCrossPromoReady());
    EXPECT_EQ(Seen().size(), 1u); // the device facts
    Publish("#csdk.ulqCentralServices", "crossPromoDisabled", "{}");
    EXPECT_TRUE(rec.Settle(bus));
    EXPECT_FALSE(facade->isCrossPromoReady());
}

TEST_F(EventHandlerTest, LocalTagLookupAnswersOnTheBusThread) {
    Publish("#csdk.ulqCentralServices.tags", "getTag", R"({"name": "T", "currentTag": "{\"d\": 1}", "local": true})");
    EXPECT_EQ(Seen(), Lines{R"(#csdk.ulqCentralServices.evt tagReceived {"name": "T", "resources": "", "source": "local", "tag": "{\"d\": 1}"})"});
    EXPECT_EQ(Journal(), Lines{"tags.io_getTagLocally T {\"d\": 1}"});
}

// Each of the five requests must give one error event and no module call. assoc is case-sensitive:
// "DEVICE" is refused where "device" works. The text "{" is not valid JSON and gives badEvent
// instead of unsupported.
TEST_F(EventHandlerTest, UnknownActionsAndBadAssocAreReportedAsUnsupported) {
    Publish("#csdk.ulqCentralServices", "sessionID", R"({"sessionID": "s"})");
    Publish("#csdk.ulqCentralServices", "reconfigure", R"({"jsonConfig": "{}"})");
    Publish("#csdk.ulqCentralServices.profileService", "updateValue", R"({"assoc": "DEVICE", "name": "n"})");
    Publish("#csdk.ulqCentralServices.tags", "dropTag", "");
    Publish("#csdk.ulqCentralServices", "setUserID", "{");
    const Lines seen = Seen();
    ASSERT_EQ(seen.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"unsupported", "Unknown action"}, {"unsupported", "Unknown action"}, {"unsupported", "Unknown assoc"},
        {"unsupported", "Unknown action"}, {"badEvent", ""}};
    // Lines from Seen carry no sender, so the errors are fetched from the recorder again to check
    // who sent them.
    const auto errors = rec.On(CHANNEL_EB_ERROR);
    for (size_t i = 0; i < expected.size(); ++i) {
        const Json report = Json::parse(errors[i].data);
        EXPECT_EQ(errors[i].sender, Handler::ID_HANDLER);
        EXPECT_EQ(report["t"], expected[i].first);
        if (!expected[i].second.empty()) {
            EXPECT_EQ(report["m"], expected[i].second);
        }
    }
    EXPECT_TRUE(Journal().empty());
}

// The request's sender names the channel for the answer. While cross promotion is not ready, the
// handler itself answers blocked and echoes the scheme. Once ready, it forwards the request with
// the sender as replyChannel; the payload [1] is not an object, so the forwarded event holds only
// replyChannel.
TEST_F(EventHandlerTest, TargetAppCheckIsAnsweredOrPassedOnByReadiness) {
    Publish("#csdk.ulqCentralServices", "requestCrossPromoTargetAppCheck", R"({"scheme": "x"})", "#reply");
    EXPECT_EQ(Seen(), Lines{R"(#reply responseCrossPromoTargetAppCheck {"reason": "noSignal", "scheme": "x", "status": "blocked"})"});
    facade->setCrossPromoReady(true);
    Publish("#csdk.ulqCentralServices", "requestCrossPromoTargetAppCheck", R"([1])", "#reply");
    EXPECT_EQ(Seen(), Lines{R"(#csdk.ulqMarketing.crossPromo requestCrossPromoTargetAppCheck {"replyChannel": "#reply"})"});
    facade->setCrossPromoReady(false);
    Publish("#csdk.ulqCentralServices", "requestCrossPromoTargetAppCheck", R"({})");
    const Lines seen = Seen(); // no sender: the bus refuses the empty channel
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("evt->channel can't be empty"), std::string::npos);
}

TEST_F(EventHandlerTest, RevenueIdAnswerBecomesAnEventOnlyOnSuccess) {
    Publish("#csdk.ulqCentralServices", "queryRevID", R"({"userID": "u", "revID": "R", "alias": true})");
    EXPECT_EQ(Seen(), Lines{R"(#csdk.ulqCentralServices.evt revID {"initialPlatform": "android", "revID": "R2", "userID": "u"})"});
    parts.revID->error = "bad args";
    Publish("#csdk.ulqCentralServices", "queryRevID", R"({"userID": 5, "revID": "R"})");
    EXPECT_TRUE(Seen().empty());
    // In the second query userID 5 is not text and becomes empty, and the missing alias counts as
    // false, which gives " 0 R". Seen has settled the bus by now, so the list is complete.
    EXPECT_EQ(parts.revID->asked, (Lines{"u 1 R", " 0 R"}));
}

// The facade holds the last strong reference to the handler, so releasing it must publish the
// destroyed event and expire the weak pointer.
TEST_F(EventHandlerTest, EndsWithTheFacade) {
    EXPECT_FALSE(handler.expired());
    facade.reset();
    EXPECT_EQ(Seen(), Lines{R"(#sdk.evt destroyed {"name": "UlqCentralServices"})"});
    EXPECT_TRUE(handler.expired());
    // Drops whatever the teardown wrote, so the final check concerns the late request alone.
    Journal();
    Publish("#csdk.ulqCentralServices", "setUserID", R"({"userID": "late"})");
    EXPECT_TRUE(Seen().empty()); // nobody listens any more
    EXPECT_TRUE(Journal().empty());
}

} // namespace
} // namespace ulqcentralservices
