/*
 * Tests the module through the public facade, from a configuration text to the callbacks an app
 * would receive, over simulated ad networks and a clock that the tests advance. Calls made on the
 * facade are queued until a configuration is settled, which happens through an answer on the bus,
 * through a time-out, or at once when the configuration switches the bus or the update off.
 * Results are read from a listener, from the bus probe, from the log and from the record of SDK
 * calls, mostly after a flush. Some tests go below the facade and drive the configuration getter
 * or the factory by themselves.
 */
#include "platforms/common/cpp/ios/UlqAdsBridge_iOS.h"
#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigGetterEventHandler.h"
#include "platforms/ios/ulqads/UlqAdsFactory.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"
#include "platforms/ios/ulqads/tests/BusProbe.h"
#include "platforms/ios/ulqads/tests/NetworkTestKit.h"

#include "hostkit/adsim/Max.h"
#include "hostkit/record/Record.h"

#include <fstream>
#include <iterator>
#include <random>
#include <nlohmann/json.hpp>
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace ulqads::testing {
namespace {

namespace max = hostkit::adsim::max;

// Collects callbacks under a mutex, as they may come from another thread than the test's. The
// tests read the two vectors directly once a flush has let the work finish.
class Listener : public IAdvertisingListener {
public:
    void onCustomActionReceived(const CustomAction&) override {}
    void onPlacementEvent(const PlacementEvent& e) override {
        std::lock_guard lock(mutex);
        events.push_back(e);
    }
    void onRewardReceived(const Reward& r) override {
        std::lock_guard lock(mutex);
        rewards.push_back(r);
    }
    // Turns events into short texts to compare, with the message in brackets only when the error
    // flag is set: "loadFinished p1" or "loadStarted p1 [UserId is empty.]".
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        std::vector<std::string> lines;
        for (const PlacementEvent& e : events)
            lines.push_back(e.status + " " + e.placement + (e.error.isError ? " [" + e.error.message + "]" : ""));
        return lines;
    }
    std::mutex mutex;
    std::vector<PlacementEvent> events;
    std::vector<Reward> rewards;
};

// A small configuration with both full-screen types on "max". The "*" entry stands for any
// placement, so "p1" resolves to the ad unit "u1" for rewarded ads and to "i1" for interstitials.
// The reward is configured for "p1" alone.
Json MaxConfig() {
    return Json{{"csdk",
                 {{"ulqAds",
                   {{"components", {{"rewardedInterstitial", "max"}, {"interstitial", "max"}}},
                    {"appLovin", {{"sdkKey", "secret-sdk-key"}}},
                    {"max",
                     {{"rewardedInterstitialPlacementMapping", {{"*", "u1"}}},
                      {"interstitialPlacementMapping", {{"*", "i1"}}},
                      {"rewards", {{"p1", {{"reward", "coins"}, {"amount", 50}}}}}}}}}}}};
}

class FacadeTest : public NetworkTest {
protected:
    std::shared_ptr<IAdvertising> Create(const Json& config) {
        // The provider of the view controller returns null, so the tests run without any screen to
        // present on.
        return createUlqAdsIOS(config.dump(), {}, listener, [] { return nullptr; });
    }
    // Answers the three privacy questions together. The rewarded test needs this and a user id
    // before its load goes through.
    void Privacy(IAdvertising& ads) {
        ads.setCustomProperties({{"gdprApplies", false}, {"ccpaApplies", false}, {"underAgeUser", false}});
        Flush();
    }
    // Alternates between bus and module twice, because a configuration answer from the bus starts
    // work that can publish again, and the listener is called at the end of that chain.
    void Flush() {
        probe.Settle();
        Settle();
        probe.Settle();
        Settle();
    }
    void Command(const std::string& action, const Json& data) {
        PublishCommand(bus, action, data);
        Flush();
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // Declared before the probe, which is built from it. The probe listens to the ads event
    // channel alone, so events on other channels do not appear in these tests.
    IUlqEventBus& bus = *UlqAds_lookupEventBus();
    BusProbe probe{bus, {"#csdk.ulqAds.evt"}};
};

TEST_F(FacadeTest, RewardedAdFromQueuedLoadToReward) {
    Json config = MaxConfig();
    // Keeps the module from waiting for a configuration from the bus, while the bus itself stays
    // in use: the user id below is set through a command.
    config["csdk"]["ulqAds"]["disabled"] = {{"configUpdate", true}};
    auto ads = Create(config);
    EXPECT_FALSE(ads->isLoaded("rewardedInterstitial", "p1", {}));
    ads->load("rewardedInterstitial", "p1", {});
    Flush();
    // The queued load does run, but fails for want of a user id. That failure is reported as a
    // "loadStarted" with an error.
    EXPECT_EQ(listener->Lines(), std::vector<std::string>{"loadStarted p1 [UserId is empty.]"});
    Privacy(*ads);
    Command("setUserID", Json{{"id", R"({"playerId":"p1","sessionId":"s1"})"}});
    // The network SDK is given an encoded identifier, not the JSON text as it was published.
    EXPECT_EQ(UlqAdsAppLovin::sdk()->userIdentifier(), "eyJwbGF5ZXJJZCI6InAxIn0=");
    ads->load("rewardedInterstitial", "p1", {});
    Flush();
    // Drops the events of the loading phase, so that the actions gathered at the end belong to the
    // show.
    probe.Take();
    // Scripted for "u1", the ad unit behind "p1". The outcome carries a 7, yet the listener is
    // given 50 coins, because the amount configured for the placement is the one that counts.
    max::Network().ScriptShow("u1", hostkit::adsim::ShowOutcome::Rewarding(7));
    ads->show("rewardedInterstitial", "p1", {});
    Flush();
    // The second load adds only its "loadFinished": a load that starts without an error is not
    // reported to the listener.
    std::vector<std::string> expected{"loadStarted p1 [UserId is empty.]", "loadFinished p1", "showStarted p1",
                                      "showFinished p1"};
    EXPECT_EQ(listener->Lines(), expected) << "showAttempt and the revenue report go to the bus only";
    // The id is created for the show and ties its events together: start, finish and reward have
    // the same ten characters.
    const std::string id = listener->events[2].placementEventId;
    EXPECT_EQ(id.size(), 10u);
    EXPECT_EQ(listener->events[3].placementEventId, id);
    ASSERT_EQ(listener->rewards.size(), 1u);
    EXPECT_EQ(listener->rewards[0].item, "coins");
    EXPECT_EQ(listener->rewards[0].amount, 50);
    EXPECT_EQ(listener->rewards[0].placementEventId, id);
    std::vector<std::string> actions;
    for (const Seen& s : probe.Take()) actions.push_back(s.action);
    // Checked for presence only, so neither the order of these actions nor additional ones would
    // fail the test.
    std::vector<std::string> wanted{"advertisementShowAttempt", "advertisementShown", "singularAdRevenueReport",
                                    "rewardReceived", "advertisementDismissed", "rulesConfigRequested"};
    for (const std::string& action : wanted)
        EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end()) << action;
}

TEST_F(FacadeTest, CallsWaitForTheBusAnswerAndALaterAnswerChangesNothing) {
    auto ads = Create(MaxConfig());
    ads->load("rewardedInterstitial", "p1", {});
    ads->show("rewardedInterstitial", "p1", {});
    // Settles just the bus and not the module's own queues. A full Flush() would also let the
    // answer be taken, and the moment before it could not be observed.
    probe.Settle();
    std::vector<std::string> asked;
    for (const Seen& seen : probe.Take()) asked.push_back(seen.action);
    EXPECT_EQ(asked, std::vector<std::string>{"configRequested"});
    EXPECT_TRUE(listener->Lines().empty()) << "nothing is built before the answer has been taken";
    Flush(); // the services core answers with its "reconfigure"
    EXPECT_EQ(LogLinesWith("Configure UlqAds: source = APP").size(), 1u);
    // The load comes first and fails without a user id, so the show after it finds nothing loaded.
    // In the opposite order the two lines would be swapped.
    std::vector<std::string> expected{"loadStarted p1 [UserId is empty.]", "showStarted p1 [Not loaded.]"};
    EXPECT_EQ(listener->Lines(), expected) << "the queued calls replay in order";
    // Taken seriously, this answer would disable the module. The next load still ends in the usual
    // user id error, which shows that the first configuration stays in force.
    Command("reconfigure", Json{{"jsonConfig", R"({"csdk":{"disabled":{"ulqAds":true}}})"}, {"source", "remote"}});
    ads->load("rewardedInterstitial", "p1", {});
    Flush();
    EXPECT_EQ(listener->Lines().back(), "loadStarted p1 [UserId is empty.]") << "a late answer changes nothing";
}

// A bus that delivers nothing by itself: the test plays the answers.
class SilentBus : public IUlqEventBus {
public:
    // Keeps the handler and ignores token, channel and actions, so Answer() reaches every
    // subscriber whatever it asked for.
    TokenRef subscribeWithToken(const TokenRef&, const std::string&, const std::optional<std::vector<std::string>>&,
                                ulqcentralservices::UlqEventHandler handler) override {
        mHandlers.push_back(std::move(handler));
        return std::make_shared<ulqcentralservices::UlqEventBusTokenIOS>();
    }
    // Only counts and leaves the handler in the list. A getter that has already settled is thus
    // still called by a later Answer() and has to ignore it by itself.
    void unsubscribeToken(const TokenRef&) override { ++unsubscribed; }
    void publishWithToken(const TokenRef&, const IUlqEvent& event) override { published.push_back(event.action()); }
    std::shared_ptr<IUlqEvent> newEvent() override { return std::make_shared<ulqcentralservices::UlqEventIOS>(); }
    const TokenRef& globalToken() const override { return mGlobal; }
    // Calls the handlers directly on the test's thread, so a getter has reacted by the time this
    // returns and no Settle() is needed.
    void Answer(const Json& data) {
        ulqcentralservices::UlqEventIOS event;
        event.setChannel("#csdk.ulqAds");
        event.setAction("reconfigure");
        event.setData(data);
        std::optional<UlqEventError> error;
        for (const auto& handler : mHandlers) handler(*this, mGlobal, "", event, error);
    }
    std::vector<std::string> published;
    int unsubscribed = 0;

private:
    std::vector<ulqcentralservices::UlqEventHandler> mHandlers;
    TokenRef mGlobal = std::make_shared<ulqcentralservices::UlqEventBusTokenIOS>();
};

TEST_F(FacadeTest, WithoutAnAnswerTheTimeOutSettlesTheConfiguration) {
    SilentBus bus;
    std::vector<std::string> settled;
    // This getter subscribes but does not request anything, so no time-out runs for it. It stays
    // open until the answer at the end.
    auto getter = std::make_shared<UlqAdsConfigGetterEventHandler>();
    getter->startWithEventBus(bus, "{\"default\":1}", [&](const std::string& text, const std::string& source) {
        settled.push_back(source + " " + text);
    });
    getter.reset(); // it keeps itself until it has answered
    auto requester = std::make_shared<UlqAdsConfigGetterEventHandler>();
    requester->startWithEventBus(bus, "{}", [&](const std::string&, const std::string& source) {
        settled.push_back("second " + source);
    });
    // The wait is given in milliseconds. The clock is first moved to 4.9 seconds, where nothing
    // may have settled, and then by another 0.2 to 5.1, just past the limit.
    requester->requestConfig(5000);
    EXPECT_EQ(bus.published, std::vector<std::string>{"configRequested"});
    AdvanceSeconds(4.9);
    Settle();
    EXPECT_TRUE(settled.empty());
    AdvanceSeconds(0.2);
    Settle();
    // The source name tells a time-out apart from an answer, and the getter without a request has
    // not settled with it.
    EXPECT_EQ(settled, std::vector<std::string>{"second app-timeout"});
    // Reaches both getters, as the bus keeps its handlers. The list grows from one entry to two
    // and not to three, because the requester had already settled.
    bus.Answer(Json{{"jsonConfig", "{\"late\":1}"}, {"source", "remote"}});
    EXPECT_EQ(settled.size(), 2u) << "the first getter had no time-out and takes the answer";
    EXPECT_EQ(settled.back(), "remote {\"late\":1}");
}

TEST_F(FacadeTest, ANearZeroTimeOutMeansNoTimeOut) {
    SilentBus bus;
    std::vector<std::string> settled;
    auto getter = std::make_shared<UlqAdsConfigGetterEventHandler>();
    getter->startWithEventBus(bus, "{}", [&](const std::string&, const std::string& source) {
        settled.push_back(source);
    });
    // The product is 0.4, which the cast cuts to 0, and a wait of 0 means waiting without limit.
    // Sixty seconds therefore pass without a result.
    getter->requestConfig(static_cast<int64_t>(0.0004 * 1000));
    AdvanceSeconds(60);
    Settle();
    EXPECT_TRUE(settled.empty());
    // An empty text counts as an answer: the getter settles with its default and reports "app".
    // The second answer, though complete, comes too late.
    bus.Answer(Json{{"jsonConfig", ""}});
    bus.Answer(Json{{"jsonConfig", "{}"}, {"source", "x"}});
    EXPECT_EQ(settled, std::vector<std::string>{"app"}) << "an empty answer falls back on the default; once";
}

TEST_F(FacadeTest, WithoutTheBusTheModuleBuildsAtOnce) {
    Json config = MaxConfig();
    // With the bus switched off there is nobody to ask, so the configuration passed in is used
    // directly and the log names a source of its own for it.
    config["csdk"]["ulqAds"]["disabled"] = {{"eventBus", true}};
    config["csdk"]["ulqAds"]["debug"] = {{"all", true}};
    auto ads = Create(config);
    Flush();
    std::vector<std::string> lines = LogLinesWith("UlqAds");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Configure UlqAds: source = APP-NO-EB"), lines.end());
    std::vector<std::string> dump;
    for (const std::string& line : lines)
        if (line.find("Initialized with config:") != std::string::npos) dump.push_back(line);
    // The configuration is logged in a single line in which the SDK key has been replaced by a
    // placeholder. Both halves are checked, since a line that left the entry out altogether would
    // pass the first check alone.
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump[0].find("secret-sdk-key"), std::string::npos);
    EXPECT_NE(dump[0].find("<redacted>"), std::string::npos);
}

TEST_F(FacadeTest, BelowTheOsGateNothingBuilds) {
    hostkit::settings::Override("device.foundationVersion", 1200.0);
    Json config = MaxConfig();
    // Rules out the wait for the bus as the reason for the silence, which leaves the OS version as
    // the only cause.
    config["csdk"]["ulqAds"]["disabled"] = {{"configUpdate", true}};
    auto ads = Create(config);
    ads->load("rewardedInterstitial", "p1", {});
    Flush();
    // Below the gate a load is dropped without even an error event, so an app gets no callback to
    // wait for.
    EXPECT_TRUE(listener->Lines().empty());
    EXPECT_FALSE(ads->isLoaded("rewardedInterstitial", "p1", {}));
    EXPECT_EQ(LogLinesWith("Unsupported OS version").size(), 1u);
}

TEST_F(FacadeTest, AnEmptyListenerStopsCallbacks) {
    Json config = MaxConfig();
    config["csdk"]["ulqAds"]["disabled"] = {{"configUpdate", true}};
    auto ads = Create(config);
    // Removed before the load, which would otherwise report the missing user id as in the first
    // test.
    ads->setAdvertisingListener(nullptr);
    ads->load("rewardedInterstitial", "p1", {});
    Flush();
    EXPECT_TRUE(listener->Lines().empty());
    // Rewards are looked up in the configuration and need neither a load nor a show. A placement
    // without an entry gives an empty pointer, and the event id stays empty because no show has
    // created one.
    EXPECT_FALSE(ads->getReward("rewardedInterstitial", "nothing"));
    std::shared_ptr<Reward> reward = ads->getReward("rewardedInterstitial", "p1");
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->item, "coins");
    EXPECT_TRUE(reward->placementEventId.empty());
}

TEST_F(FacadeTest, MapsBecomeDictionariesWithoutUndefinedEmptyValuesOrKeys) {
    // An empty map becomes null, while a map whose entries are all dropped becomes an empty
    // object. Callers can tell "nothing given" from "nothing usable".
    EXPECT_TRUE(UlqAds_toNSDictionary({}).is_null());
    EXPECT_EQ(UlqAds_toNSDictionary({{"a", Value()}}), Json::object());
    // Of the six entries, the one with the empty key and the one with the empty text are dropped,
    // and the other four keep their types.
    EXPECT_EQ(UlqAds_toNSDictionary({{"", Value(1)}, {"s", Value("")}, {"n", Value(2)}, {"b", Value(true)},
                                     {"d", Value(0.5)}, {"t", Value("x")}}),
              (Json{{"n", 2}, {"b", true}, {"d", 0.5}, {"t", "x"}}));
}

// One configuration and the ad types it should yield. The expected types have to be listed in the
// order in which the test builds them: interstitial, rewarded, native.
struct ComponentCase {
    const char* name;
    Json components;
    Json extra;
    std::vector<std::string> types;
};

TEST_F(FacadeTest, ComponentsAreChosenFromTheConfiguration) {
    const Json maps = {{"interstitialPlacementMapping", {{"*", "i"}}},
                       {"rewardedInterstitialPlacementMapping", {{"*", "r"}}}};
    const std::vector<ComponentCase> cases = {
        {"max", {{"interstitial", "max"}, {"rewardedInterstitial", "max"}}, Json::object(),
         {"interstitial", "rewardedInterstitial"}},
        {"max disabled", {{"interstitial", "max"}, {"rewardedInterstitial", "max"}},
         {{"disabled", {{"max", true}}}}, {}},
        {"ironSource", {{"interstitial", "ironSource"}, {"rewardedInterstitial", "ironSource"}}, Json::object(),
         {"interstitial", "rewardedInterstitial"}},
        {"unknown", {{"interstitial", "other"}}, Json::object(), {}},
        {"anzu without key", {{"nativeAd", "anzu"}}, Json::object(), {"nativeAd"}},
        {"tablet only mapping", {{"interstitial", "max"}}, {{"max", {{"interstitialPlacementMappingTablet", {{"*", "t"}}}}}},
         {}},
    };
    for (const ComponentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Chooses the device kind for which the tablet mapping does not apply, so the last case
        // has a "max" component but no mapping it can use.
        hostkit::settings::Override("screen.idiom", 0);
        Json config = {{"csdk", {{"ulqAds", {{"components", c.components},
                                             {"appLovin", {{"sdkKey", "k"}}},
                                             {"ironSource", maps},
                                             {"max", std::string(c.name) == "tablet only mapping" ? Json::object() : maps}}}}}};
        // Merges nested objects instead of replacing them, so a case can add one entry to "max" or
        // "disabled" and keep the rest. For the tablet case "max" starts out empty, which leaves
        // the tablet mapping as the only one.
        config["csdk"]["ulqAds"].update(c.extra, true);
        AdNetworkConstructorHelper helper{config, &UlqAdsMPMediationSettings::sharedInstance(), false, nullptr};
        std::vector<std::string> built;
        if (UlqAdsFactory::createInterstitialOrDie(nullptr, config, false, helper)) built.push_back("interstitial");
        if (UlqAdsFactory::createRewardedInterstitialOrDie(nullptr, config, false, helper))
            built.push_back("rewardedInterstitial");
        std::vector<UlqAdsFactory::PrivacyHandler> consent, init;
        // Unlike the other two, this step can also add handlers to the two lists. For Anzu without
        // a key the component is still built, but no consent handler is added.
        if (UlqAdsFactory::createNativeAdsOrDie(config, consent, helper, init)) built.push_back("nativeAd");
        EXPECT_EQ(built, c.types);
        EXPECT_TRUE(consent.empty()) << "no Anzu set-up without its key";
    }
    const Json tabletConfig = {{"csdk", {{"ulqAds", {{"max", {{"interstitialPlacementMappingTablet", {{"*", "t"}}}}}}}}}};
    // The last argument asks for the tablet variant: the path ends in
    // "interstitialPlacementMapping", and the value found is the one stored under the same name
    // with "Tablet" added.
    EXPECT_EQ(UlqAdsFactory::getConfigDictionaryVariant(tabletConfig, "csdk.ulqAds.max.interstitialPlacementMapping", true),
              (Json{{"*", "t"}}));
}

// Calls the factory directly and looks at the shared mediation settings it leaves behind. The
// first half checks that the Tapjoy flag is set although Tapjoy is not contacted.
TEST_F(FacadeTest, IronSourceComponentsKeepTheTapjoyFlagAndMaxDisabledStillInitialisesAppLovin) {
    Json config = {{"csdk", {{"ulqAds", {{"components", {{"interstitial", "ironSource"}, {"rewardedInterstitial", "ironSource"}}},
                                         {"disabled", {{"tapjoy", false}, {"eventBus", true}}},
                                         {"tapjoy", {{"sdkKey", "t"}}},
                                         {"ironSource", {{"appKey", "a"}}}}}}}};
    UlqAdsFactory::createAdvertisingInternal(nullptr, config, Json::object());
    EXPECT_TRUE(UlqAdsMPMediationSettings::sharedInstance().tapjoyEnabled);
    EXPECT_TRUE(hostkit::record::Calls("sim.ads.tapjoy").empty()) << "Tapjoy is not connected";

    Json maxOff = MaxConfig();
    // Disabling "max" takes away the ad managers but not the AppLovin set-up: the flag is on,
    // while the router has nobody to ask about an interstitial and answers false.
    maxOff["csdk"]["ulqAds"]["disabled"] = {{"max", true}, {"eventBus", true}};
    auto router = UlqAdsFactory::createAdvertisingInternal(nullptr, maxOff, Json::object());
    EXPECT_TRUE(UlqAdsMPMediationSettings::sharedInstance().appLovinEnabled);
    EXPECT_FALSE(router->isLoaded("interstitial", "p", Json()));
}

// Feeds three kinds of bad input: texts of the wrong shape, a valid text cut short, and valid
// texts with one section replaced by a value of a random type.
TEST_F(FacadeTest, BadConfigurationsNeverCrash) {
    std::vector<std::string> texts = {"", "{", "[]", "null", "42", R"({"csdk":7})", R"({"csdk":{"ulqAds":[]}})",
                                      R"({"csdk":{"ulqAds":{"components":{"interstitial":5}}}})"};
    const std::string full = MaxConfig().dump();
    // Cuts after 1, 8, 15 and so on characters, which ends the text inside keys, strings and
    // nested objects alike.
    for (size_t cut = 1; cut < full.size(); cut += 7) texts.push_back(full.substr(0, cut));
    // The seed is fixed and the generator's sequence is laid down by the standard, so a failing
    // input comes up again in the next run.
    std::mt19937 random(18);
    const Json values[] = {Json(), Json(3), Json("x"), Json::array(), Json::object(), Json(true), Json(-1e300)};
    const char* keys[] = {"components", "max", "appLovin", "frequency", "anzu", "ironSource",
                          "configUpdate", "debug", "tapjoy", "nativeAds", "suppressionRules"};
    for (int i = 0; i < 40; ++i) {
        Json config = MaxConfig();
        config["csdk"]["ulqAds"]["disabled"]["eventBus"] = true;
        // Picks one of eleven sections and one of seven values. Forty rounds are a sample of the
        // 77 pairs, and a change to either list also changes which pairs are drawn.
        config["csdk"]["ulqAds"][keys[random() % std::size(keys)]] = values[random() % std::size(values)];
        texts.push_back(config.dump());
    }
    for (const std::string& text : texts) {
        // The handle is released at the end of each round, before anything is flushed, so queued
        // work may run after its caller has let go.
        auto ads = createUlqAdsIOS(text, {}, listener, nullptr);
        ads->load("rewardedInterstitial", "p1", {});
        ads->show("interstitial", "p1", {});
    }
    Flush();
    // Instances still waiting for a configuration from the bus take their
    // own once the wait runs out.
    AdvanceSeconds(6);
    Flush();
    // Nothing about the results is checked; getting here without a crash or an exception is the
    // whole test.
    SUCCEED();
}

} // namespace
} // namespace ulqads::testing

namespace ulqads::testing {
namespace {

// Reads the configuration file from the source tree, so an edit there that loses an ad type or the
// reward for "start" fails here.
TEST_F(FacadeTest, TheShippedConfigurationBuildsEveryAdType) {
    std::ifstream file(BuildPath("QV3_SOURCE_DIR") + "/content/services/ulqads.json");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Parsing without exceptions gives a discarded value for broken text, and also for the empty
    // text of a missing file. Neither is an object, so the next check stops the test in both
    // cases.
    Json config = Json::parse(text, nullptr, false);
    ASSERT_TRUE(config.is_object());
    config["csdk"]["ulqAds"]["disabled"]["eventBus"] = true;
    auto ads = createUlqAdsIOS(config.dump(), {}, listener, nullptr);
    Flush();
    ads->setCustomProperties({{"gdprApplies", false}, {"ccpaApplies", false}, {"underAgeUser", false}});
    ads->setUserIdentifier(R"({"playerId":"p"})", {});
    Flush();
    for (const char* type : {"interstitial", "rewardedInterstitial", "offerWall", "nativeAd"})
        ads->load(type, "start", {{"width", Value(4)}, {"height", Value(2)}});
    Flush();
    ads->show("rewardedInterstitial", "start", {});
    Flush();
    // A type without a manager would answer with "No handler", so the absence of that message
    // shows that all four were built. Other errors are tolerated here.
    for (const std::string& line : listener->Lines())
        EXPECT_EQ(line.find("No handler"), std::string::npos) << line;
    ASSERT_EQ(listener->rewards.size(), 1u);
    EXPECT_EQ(listener->rewards[0].item, "coins");
}

} // namespace
} // namespace ulqads::testing

namespace ulqads::testing {
namespace {

Json WithoutBus(Json config) {
    // Works on its own copy. The assignment creates the "disabled" object when it is missing and
    // keeps entries that are already there.
    config["csdk"]["ulqAds"]["disabled"]["eventBus"] = true;
    return config;
}

// The configuration holds no suppression rules, so the built-in ones are at work. They apply
// twice: for a time after the first start, and again for a time after a finished show.
TEST_F(FacadeTest, SuppressionRulesHoldInterstitialsAfterInstallAndAfterAShow) {
    auto ads = Create(WithoutBus(MaxConfig()));
    Flush();
    // Together with the two seconds further down this brackets the first limit: the load is
    // refused at 599 seconds and accepted at 601.
    AdvanceSeconds(599);
    ads->load("interstitial", "i", {});
    Flush();
    EXPECT_EQ(listener->Lines(), std::vector<std::string>{"loadStarted i [Load suppressed]"});
    EXPECT_TRUE(hostkit::record::Calls("sim.ads.max").empty()) << "the SDK is not asked";
    AdvanceSeconds(2);
    ads->load("interstitial", "i", {});
    Flush();
    ads->show("interstitial", "i", {});
    Flush();
    // A hundred seconds after the finished show is still too early, so the second show is refused.
    AdvanceSeconds(100);
    ads->load("interstitial", "i", {});
    Flush();
    ads->show("interstitial", "i", {});
    Flush();
    std::vector<std::string> lines = listener->Lines();
    ASSERT_GE(lines.size(), 5u);
    // Index 0 is the suppressed load from the beginning. The three lines after it are fixed, while
    // whatever the second load reports is left open and only the last line is checked again.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 4),
              (std::vector<std::string>{"loadFinished i", "showStarted i", "showFinished i"}));
    EXPECT_EQ(lines.back(), "showStarted i [Show suppressed]");
}

TEST_F(FacadeTest, ADisabledModuleAnswersEveryShowWithNoHandler) {
    Json config = WithoutBus(MaxConfig());
    // This switch sits directly under "csdk" and turns off the whole module, whereas the
    // "disabled" object inside "ulqAds" turns off single parts of it.
    config["csdk"]["disabled"] = {{"ulqAds", true}};
    auto ads = Create(config);
    ads->show("rewardedInterstitial", "p1", {});
    ads->show("offerWall", "w", {});
    Flush();
    std::vector<std::string> lines = listener->Lines();
    // Each show gets one "showFinished" with an error, including the offer wall, which the
    // configuration does not mention. An app that waits for the end of a show is thus not left
    // hanging.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_NE(line.find("showFinished"), std::string::npos) << line;
    for (const std::string& line : lines) EXPECT_NE(line.find("No handler"), std::string::npos) << line;
    EXPECT_FALSE(ads->isLoaded("rewardedInterstitial", "p1", {}));
}

} // namespace
} // namespace ulqads::testing
