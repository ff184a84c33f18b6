/*
 * Drives the event handler with bus events and compares what it asks of the module, or publishes
 * on the bus, with exact expected lists. Two doubles stand on either side of it: a module that
 * turns calls into lines of text, and a bus that keeps each publication as its action plus the id
 * in its data. HandlerBusTest follows one handler from requests made before its start to its
 * destruction. HandlerTest sends single events through run, which returns the module calls
 * together with an error flag.
 */
#include <gtest/gtest.h>

#include "hostkit/testing/Testing.h"
#include "platforms/ios/ulqanalytics/UlqAnalytics.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsEventHandler.h"

namespace ulqanalytics {
namespace {

// A module object that writes down the calls the handler makes.
class CallLog : public UlqAnalytics {
public:
    // Kept in call order, so a test can also check that one call comes before another.
    std::vector<std::string> calls;
    // An absent text prints as a bare dash and a present one in quotes, which keeps an empty text
    // apart from a missing one.
    static std::string t(const Text& text) { return text ? "'" + *text + "'" : "-"; }
    void internal_logEventWithN(const Text& n, const Text& st1, const Text& st2, const Text& st3,
                                const UlqEventValue& v, std::optional<long long> l,
                                const std::optional<Json>& data) override {
        // The dash stays when the variant holds neither a whole number nor a decimal. A decimal
        // prints through its own toString, so 1.23 is compared as exact text.
        std::string value = "-";
        if (const long long* i = std::get_if<long long>(&v))
            value = std::to_string(*i);
        else if (const UlqDecimal* d = std::get_if<UlqDecimal>(&v))
            value = d->toString();
        // The order is n, st1, st2, st3, v, l, data. The line "event 'p' 'AD' 'AD_REQUEST' - 0 0
        // {...}" therefore means no st3, with v and l both 0. The dump sorts the keys, so the
        // order in which the handler filled the data does not matter.
        calls.push_back("event " + t(n) + " " + t(st1) + " " + t(st2) + " " + t(st3) + " " + value + " " +
                        (l ? std::to_string(*l) : "-") + " " + (data ? data->dump() : "-"));
    }
    // A missing amount prints as -1.000000. to_string writes six decimals, which is why 0.99
    // appears as 0.990000 in the expected calls.
    void internal_trackRevenueInUsd(std::optional<double> usd, const std::optional<Json>&) override {
        calls.push_back("revenue " + std::to_string(usd.value_or(-1)));
    }
    void internal_setQoTargetedMarketing(bool flag) override { calls.push_back(std::string("qo ") + (flag ? "1" : "0")); }
    void internal_shortcircuitQoTargetedMarketingOff() override { calls.push_back("shortcircuit"); }
    void internal_userAgedUp() override { calls.push_back("agedUp"); }
    void internal_updateFirebaseAdsConsentStatus(bool flag) override {
        calls.push_back(std::string("consent ") + (flag ? "1" : "0"));
    }
    void internal_updateFirebaseUnderAgeUserStatus(bool flag) override {
        calls.push_back(std::string("underAge ") + (flag ? "1" : "0"));
    }
    void internal_logFirebaseEventWithName(const std::string& name, const std::optional<Json>& extra) override {
        calls.push_back("firebase " + name + " " + (extra ? extra->dump() : "-"));
    }
    void internal_setRevID(const Text& revID, const Text& platform, bool synced) override {
        calls.push_back("revid " + t(revID) + " " + t(platform) + " " + (synced ? "1" : "0"));
    }
    // The unnamed parameters do not appear in the line, so a change in them goes unnoticed here. D
    // or P at the end gives the device flag.
    void internal_updatePSValue(const Text& val, const Text& name, const Text&, const Text&, const Text&,
                                const Text& reqId, bool device, const Text&) override {
        calls.push_back("ps " + t(val) + " " + t(name) + " " + t(reqId) + " " + (device ? "D" : "P"));
    }
    void internal_pinpointAttribute(const Text& attribute, const Text& value, const Text& userID,
                                    const std::optional<Json>& extra) override {
        calls.push_back("mkt " + t(attribute) + " " + t(value) + " " + t(userID) + " " + (extra ? extra->dump() : "-"));
    }
    void setUserIdentifier(const Text& id) override { calls.push_back("user " + t(id)); }
    // A fixed id that can be recognised in the results: sendMessage on the pinpoint channel must
    // pass it on as the value, 'D1'.
    Text analyticsDeviceIdentifier() const override { return std::string("D1"); }
};

// A bus that keeps what is published on it.
class RecordingBus : public ulqcentralservices::IUlqEventBus {
public:
    std::vector<std::string> published;
    // Hands out a new token and drops the handler function, so this bus delivers nothing; the
    // tests call handleEvent themselves.
    ulqcentralservices::TokenRef subscribeWithToken(const ulqcentralservices::TokenRef&, const std::string&,
                                                    const std::optional<std::vector<std::string>>&,
                                                    ulqcentralservices::UlqEventHandler) override {
        return std::make_shared<ulqcentralservices::UlqEventBusTokenIOS>();
    }
    void unsubscribeToken(const ulqcentralservices::TokenRef&) override {}
    void publishWithToken(const ulqcentralservices::TokenRef&, const ulqcentralservices::IUlqEvent& event) override {
        // The id is dumped as JSON, which is why a text id keeps its quotes, as in sessionID "S1".
        // An event without data or without an id leaves just its action.
        published.push_back(event.action() + (event.data() && event.data()->contains("id")
                                                  ? " " + (*event.data())["id"].dump()
                                                  : std::string()));
    }
    std::shared_ptr<ulqcentralservices::IUlqEvent> newEvent() override {
        return std::make_shared<ulqcentralservices::UlqEventIOS>();
    }
    const ulqcentralservices::TokenRef& globalToken() const override { return mToken; }

private:
    ulqcentralservices::TokenRef mToken = std::make_shared<ulqcentralservices::UlqEventBusTokenIOS>();
};

// A module whose session id the test sets from outside. Both getters return it, so the result does
// not depend on which one the handler asks.
class SessionModule : public UlqAnalytics {
public:
    Text session;
    Text internal_getSessionID() const override { return session; }
    Text sessionIdentifier() const override { return session; }
};

class HandlerBusTest : public hostkit::testing::HostTest {};

TEST_F(HandlerBusTest, EarlyRequestsSessionIdsAndTheEnd) {
    auto module = std::make_shared<SessionModule>();
    // Lives outside the block because the handler works with the raw pointer and still publishes
    // on it when it is destroyed at the block's end.
    auto bus = std::make_unique<RecordingBus>();
    {
        auto handler = std::make_shared<UlqAnalyticsEventHandler>();
        // These requests come before there is a bus. They must be kept and published after the
        // start's own events, which puts them last in the list below.
        handler->recordAnalyticsRequest({{"fieldName", "a"}});
        handler->recordAnalyticsRequest({{"fieldName", "b"}});
        handler->startWithEventBus(bus.get(), module, "v", std::nullopt);
        // The order is part of the check. Entries without a quoted part carried no id, while the
        // advertising id is published as zeros when there is none.
        EXPECT_EQ(bus->published, (std::vector<std::string>{"initialized", "analyticsDeviceID", "revenueID",
                                                            "advertisingID \"00000000-0000-0000-0000-000000000000\"",
                                                            "userIDChanged", "recordAnalyticsRequest",
                                                            "recordAnalyticsRequest"}));
        bus->published.clear();
        module->session = "S1";
        // Four prompts in this part run with S1, two updates and two requests, but only three
        // publications are expected, so one repeat is dropped. The empty id between them must
        // publish nothing.
        handler->onUpdateSessionID();
        handler->onUpdateSessionID();
        module->session = "";
        handler->onUpdateSessionID();
        ulqcentralservices::UlqEventIOS get;
        get.setChannel("#csdk.ulqAnalytics");
        get.setAction("getSessionID");
        std::optional<ulqcentralservices::UlqEventError> error;
        // Set again because the requests below are to be answered from the module's current
        // session id, which was just emptied.
        module->session = "S1";
        handler->handleEvent(*bus, nullptr, get, error);
        handler->handleEvent(*bus, nullptr, get, error);
        EXPECT_EQ(bus->published, (std::vector<std::string>{"sessionID \"S1\"", "sessionID \"S1\"",
                                                            "sessionID \"S1\""}));
        bus->published.clear();
    }
    EXPECT_EQ(bus->published, std::vector<std::string>{"destroyed"});
}

class HandlerTest : public hostkit::testing::HostTest {
protected:
    // Default member initialisers run before this body, so handler and module already exist
    // although they are declared further down.
    HandlerTest() { handler->startWithEventBus(nullptr, module, "7.0.4-20cd20d", std::nullopt); }

    // What one command does: the module calls and whether it was an error.
    std::pair<std::vector<std::string>, bool> run(const std::string& channel, const std::string& action,
                                                  const Json& data) {
        // Only the calls of this one event may count, not those of the start or of an earlier run.
        module->calls.clear();
        ulqcentralservices::UlqEventIOS event;
        event.setChannel(channel);
        event.setAction(action);
        event.setData(data);
        std::optional<ulqcentralservices::UlqEventError> error;
        // The event goes straight to the handler, past any subscription, so channel and action are
        // simply what the test names.
        handler->handleEvent(ulqcentralservices::UlqEventBusIOS::sharedInstance(), nullptr, event, error);
        // A refused event must give this one domain and code whatever its action, so callers need
        // only the flag.
        if (error) {
            EXPECT_EQ(error->domain, "NSCocoaErrorDomain");
            EXPECT_EQ(error->code, 3328);
        }
        return {module->calls, error.has_value()};
    }

    std::shared_ptr<CallLog> module = std::make_shared<CallLog>();
    std::shared_ptr<UlqAnalyticsEventHandler> handler = std::make_shared<UlqAnalyticsEventHandler>();
};

// Each row is one command with the exact calls it must lead to. An empty list means that the
// command is known but leaves the module alone, as with destroy and logCpuEvent.
TEST_F(HandlerTest, CommandsOfTheModuleChannel) {
    struct Case {
        std::string action;
        // With gdprApplies true, consent needs an explicit hasConsent, so a missing value counts
        // as refusal; with no data at all it is granted. The under-age status goes out before the
        // consent. setQoTargetedMarketing defaults to on, and as a text only the lower-case "true"
        // is expected to switch it on, so "TRUE" gives 0.
        Json data;
        // Compared whole, so an extra call fails a row just as a missing one does.
        // setUserConsentAttributes, for instance, must call nothing when underAge is "false" and
        // only the shortcircuit when it is "true".
        std::vector<std::string> calls;
    };
    // Wrong types are not converted: in logEvent the number 5 for st1 counts as absent, and the
    // text "9" for l gives 0. Amounts are multiplied by 100, so a pub_rev of 0.0123 is logged as
    // 1.23 and a price of 0.99 as 99, while the revenue call keeps 0.99. An empty failure still
    // means MISSION_COMPLETED; the text "time" gives MISSION_FAILED and becomes st3. The counters
    // hc, sc and tig are filled in as 0 when left out.
    const Case cases[] = {
        {"destroy", {}, {}},
        {"logCpuEvent", {}, {}},
        {"logEvent", {{"n", "x"}, {"st1", 5}, {"v", 2}, {"l", "9"}}, {"event 'x' - - - 2 0 -"}},
        {"setUserID", {{"id", "U"}}, {"user 'U'"}},
        {"logMissionFinished", {{"failure", ""}, {"missionID", "m"}},
         {"event - 'PROG' 'MISSION_COMPLETED' - 0 0 {\"hc\":0,\"mid\":\"m\",\"sc\":0,\"tig\":0}"}},
        {"logMissionFinished", {{"failure", "time"}},
         {"event - 'PROG' 'MISSION_FAILED' 'time' 0 0 {\"hc\":0,\"sc\":0,\"tig\":0}"}},
        {"logAdvertisementLoaded", {{"game_placement", "p"}},
         {"event 'p' 'AD' 'AD_REQUEST' - 0 0 {\"filled\":1,\"game_placement\":\"p\"}"}},
        {"logAdvertisementShown", {{"game_placement", "p"}, {"pub_rev", 0.0123}},
         {"event 'p' 'AD' 'AD_IMPRESSION' - 1.23 0 {\"game_placement\":\"p\"}"}},
        {"logInAppPurchaseInUSD", {{"price", 0.99}},
         {"event - 'IAP' 'IAP_SUCCESS' - 99 0 {\"hc\":0,\"sc\":0,\"tig\":0}", "revenue 0.990000"}},
        {"updatePPSValue", {{"val", 5}, {"field", "f"}, {"requestId", "r"}}, {"ps - 'f' 'r' P"}},
        {"updateDPSValue", {{"val", "v"}, {"field", "f"}}, {"ps 'v' 'f' - D"}},
        {"setRevID", {{"revID", "R"}}, {"revid 'R' - 1"}},
        {"logFirebaseEvent", {{"eventName", "e"}, {"a", 1}}, {"firebase e {\"a\":1,\"eventName\":\"e\"}"}},
        {"updateFirebaseAdsConsentStatus", Json::object(), {"underAge 0", "consent 1"}},
        {"updateFirebaseAdsConsentStatus", {{"gdprApplies", true}}, {"underAge 0", "consent 0"}},
        {"updateFirebaseAdsConsentStatus", {{"gdprApplies", true}, {"hasConsent", false}}, {"underAge 0", "consent 0"}},
        {"updateFirebaseAdsConsentStatus", {{"gdprApplies", true}, {"hasConsent", true}, {"underAgeUser", 1}},
         {"underAge 1", "consent 1"}},
        // Outside GDPR the player's refusal (or opt-out) holds as well.
        {"updateFirebaseAdsConsentStatus", {{"gdprApplies", false}, {"hasConsent", false}, {"ccpaOptOut", true}},
         {"underAge 0", "consent 0"}},
        {"updateFirebaseAdsConsentStatus", {{"gdprApplies", false}, {"hasConsent", true}}, {"underAge 0", "consent 1"}},
        {"setQoTargetedMarketing", Json::object(), {"qo 1"}},
        {"setQoTargetedMarketing", {{"qoTargetedMarketing", "TRUE"}}, {"qo 0"}},
        {"setQoTargetedMarketing", {{"qoTargetedMarketing", "true"}}, {"qo 1"}},
        // The central services' own publication carries a boolean.
        {"setQoTargetedMarketing", {{"qoTargetedMarketing", true}}, {"qo 1"}},
        {"setQoTargetedMarketing", {{"qoTargetedMarketing", false}}, {"qo 0"}},
        {"setUserConsentAttributes", {{"teen", "false"}, {"underAge", "false"}}, {}},
        {"setUserConsentAttributes", {{"underAge", "true"}}, {"shortcircuit"}},
        {"userAgedUp", {}, {"agedUp"}},
        {"logCrossPromoBlocked", {{"placement", "p"}, {"adType", "i"}},
         {"event 'p' 'SDK' 'CROSS_PROMO' 'BLOCKED' - 0 {\"adType\":\"i\"}"}},
    };
    for (const Case& c : cases) {
        const auto [calls, error] = run("#csdk.ulqAnalytics", c.action, c.data);
        EXPECT_FALSE(error) << c.action;
        EXPECT_EQ(calls, c.calls) << c.action << " " << c.data.dump();
    }
    // Action names are case-sensitive, so LOGEVENT is as unknown as "nothing". reconfigure is sent
    // on this same channel but is not a command of the handler, so it too must give the error and
    // no call.
    for (const char* unknown : {"reconfigure", "nothing", "LOGEVENT"}) {
        const auto [calls, error] = run("#csdk.ulqAnalytics", unknown, Json::object());
        EXPECT_TRUE(error) << unknown;
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(HandlerTest, OtherChannels) {
    // Lifecycle events must pass without an error, even with an action such as "other", and must
    // not reach the module.
    for (const char* action : {"resume", "pause", "destroy", "other"}) {
        const auto [calls, error] = run("#eb.lifecycle", action, Json::object());
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(error);
    }
    // The id has to be a text. The number 5 arrives as an absent id, but the call is still made.
    EXPECT_EQ(run("#sdk", "setUserID", {{"id", 5}}).first, std::vector<std::string>{"user -"});
    // The same command that logs an event on the module's own channel has no effect on this one.
    EXPECT_TRUE(run("#sdk", "logEvent", {{"n", "x"}}).first.empty());
    // The message becomes the attribute and the module's device id the value.
    EXPECT_EQ(run("#csdk.ulqAnalytics.pinpoint", "sendMessage", {{"msg", "hi"}, {"userID", "U"}}).first,
              std::vector<std::string>{"mkt 'hi' 'D1' 'U' -"});
    // Here the attribute is the fixed word "event" and the event's name is the value. extra is
    // passed on as it came, even when it is an array.
    EXPECT_EQ(run("#csdk.ulqAnalytics.pinpoint", "logEvent", {{"event", "e"}, {"extra", {1, 2}}}).first,
              std::vector<std::string>{"mkt 'event' 'e' - [1,2]"});
    // On this channel an unknown action is passed over in silence, whereas the module channel
    // reports an error for it.
    EXPECT_FALSE(run("#csdk.ulqAnalytics.pinpoint", "unknown", Json::object()).second);
}

TEST_F(HandlerTest, WrongPayloadsNeverCrash) {
    // A null, an array, a text, a number, and an object whose fields have the wrong types.
    // nlohmann throws on a keyed lookup in a value that is not an object, so the handler has to
    // check the kind before it reads a field.
    const Json payloads[] = {nullptr, Json::array({1}), "text", 5, Json::object({{"data", "x"}, {"amount", "many"}})};
    // The commands read different fields, so each of the 11 is paired with each of the 5 payloads.
    // The resulting calls are not compared; getting through all 55 runs is the test.
    for (const char* action : {"logEvent", "logCurrencySink", "logCurrencySource", "logTutorialStepCompleted",
                               "logAdvertisementOpportunity", "addIdentity", "crossPromoAccountLink",
                               "logInAppPurchaseEvent", "logCrossPromoShown", "getSessionID", "getConfig"})
        for (const Json& payload : payloads)
            run("#csdk.ulqAnalytics", action, payload);
}

} // namespace
} // namespace ulqanalytics
