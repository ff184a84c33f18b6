/*
 * Drives the ads module through its event bus and checks what comes back, with recording managers
 * standing where ad networks would be. A test publishes a command, flushes, then reads two
 * records: the calls that reached the managers and the events that the probe collected from the
 * watched channels. BusTest supplies the bus and the probe, and HandlerTest puts the bus handler
 * and a router on top of them. Taking events empties the probe, so a test has to flush before it
 * takes and sees just what happened since the previous take. The last two tests leave the handler
 * aside and exercise the cross promotion checks and the proxy directly.
 */
#include <condition_variable>

#include "hostkit/notify/Notify.h"
#include "hostkit/ui/Overlay.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/NamedClasses.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertisingRouter.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsEventHandler.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/UlqAdsManagerEventHandler.h"
#include "platforms/ios/ulqads/UlqAdsProxy.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"
#include "platforms/ios/ulqads/tests/BusProbe.h"

namespace ulqads {
namespace {

using testing::RecordingDelegate;
using testing::RecordingManager;

using testing::BusProbe;
using testing::PublishCommand;
using testing::Seen;

class BusTest : public testing::AdsTest {
protected:
    // The lookup result is dereferenced without a check, so the bus has to be registered under its
    // name before a test of this fixture is constructed. A test that changes the registration must
    // put it back.
    BusTest() : bus(*UlqAds_lookupEventBus()) {}

    // Publishes a command on "#csdk.ulqAds" and lets every queue settle.
    void Command(const std::string& action, const std::optional<Json>& data = Json::object()) {
        PublishCommand(bus, action, data);
        Flush();
    }
    // The probe settles on both sides of the fixture's own Settle(), because work started by a
    // delivered command can publish further events, and those need a second round before Take()
    // can see them.
    void Flush() {
        probe.Settle();
        Settle();
        probe.Settle();
    }

    // Has to stay declared before the probe, whose initializer uses it; members are initialised in
    // declaration order.
    IUlqEventBus& bus;
    BusProbe probe{bus, {"#csdk.ulqAds.evt", "#sdk.evt", "#csdk.ulqCentralServices"}};
};

// The lookup goes by name but also checks the type: an unrelated class registered as
// "UlqEventBusIOS" gives nullptr, not a wrongly cast pointer.
TEST_F(BusTest, TheBusClassIsFoundByNameOrTheModuleRunsWithout) {
    EXPECT_EQ(UlqAds_lookupEventBus(), &ulqcentralservices::UlqEventBusIOS::sharedInstance());
    struct NotABus {};
    // Static because the factory hands out a reference that must outlive the call, and because a
    // lambda without captures may name a static local.
    static NotABus stranger;
    ulqcentralservices::NamedClasses::add<NotABus>("UlqEventBusIOS", []() -> NotABus& { return stranger; });
    EXPECT_EQ(UlqAds_lookupEventBus(), nullptr);
    // Registers the real bus again. The registry is shared by the whole process, so leaving the
    // stranger in place would make the next BusTest constructor dereference a null pointer.
    ulqcentralservices::NamedClasses::add<ulqcentralservices::UlqEventBusIOS>(
        "UlqEventBusIOS", []() -> ulqcentralservices::UlqEventBusIOS& {
            return ulqcentralservices::UlqEventBusIOS::sharedInstance();
        });
    EXPECT_NE(UlqAds_lookupEventBus(), nullptr);
}

// The bus handler over a router of recording managers (no rule checker).
class HandlerTest : public BusTest {
protected:
    // The handler is given to the router first and started with that router afterwards, so results
    // flow from router to handler to bus, and commands flow from bus to handler to router.
    HandlerTest() {
        handler = std::make_shared<UlqAdsEventHandler>();
        router = UlqAdsAdvertisingRouter::initWithHandlers(
            {{"interstitial", interstitial}, {"rewardedInterstitial", rewarded}, {"offerWall", offerWall}}, {}, handler,
            {}, std::nullopt);
        router->setDelegate(delegate);
        controller.view()->frame = {0, 0, 1024, 768};
        // The controller is supplied through a function that captures the fixture, so the handler
        // must be gone before the controller is destroyed.
        handler->startWithEventBus(bus, router, "1.2.3", [this] { return &controller; }, true);
        Flush();
        // Drains the start-up event into its own field. The tests therefore begin with an empty
        // probe, and the one that cares about the announcement reads it from here.
        announced = probe.Take();
    }
    // Releases both objects by hand while the rest of the fixture still exists. Left to member
    // destruction, the controller would go first, since it is declared after the router and the
    // handler. The closing Flush() delivers the farewell event while the probe is still listening.
    ~HandlerTest() override {
        router.reset(); // the handler goes with it and says so on the bus
        handler.reset();
        Flush();
    }
    // A placement event as a manager reports it.
    void Report(const std::string& type, const std::string& placement, const std::string& status,
                std::optional<UlqAdsError> error = std::nullopt, const Json& extra = Json()) {
        // The network is fixed to "max" here, which is why the tests expect that name in the
        // published data.
        UlqAdsPlacementEvent event = UlqAds_placementEvent(type, placement, status, "max");
        event.error = std::move(error);
        event.extra = extra;
        router->onPlacementEvent(event);
    }
    // Compares whole strings, so the placement is part of the match: "load rewardedInterstitial r"
    // does not count a load of "ready".
    size_t Count(const std::vector<std::string>& calls, const std::string& call) {
        return size_t(std::count(calls.begin(), calls.end(), call));
    }

    std::shared_ptr<RecordingManager> interstitial = std::make_shared<RecordingManager>();
    std::shared_ptr<RecordingManager> rewarded = std::make_shared<RecordingManager>();
    std::shared_ptr<RecordingManager> offerWall = std::make_shared<RecordingManager>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<UlqAdsEventHandler> handler;
    std::shared_ptr<UlqAdsAdvertisingRouter> router;
    hostkit::ui::ViewController controller;
    std::vector<Seen> announced;
};

TEST_F(HandlerTest, AnnouncesItselfAndItsEnd) {
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].channel, "#sdk.evt");
    EXPECT_EQ(announced[0].action, "initialized");
    EXPECT_EQ(announced[0].sender, "@csdk.ulqAds"); // the bus names the publisher of the handler's token
    EXPECT_EQ(announced[0].data, (Json{{"name", "UlqAds"}, {"version", "1.2.3"}}));
    // The router was given the handler too, so both references are dropped before the "destroyed"
    // event is expected. The fixture's destructor later resets two empty pointers, which does
    // nothing.
    router.reset();
    handler.reset();
    Flush();
    const std::vector<Seen> seen = probe.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].channel, "#sdk.evt");
    EXPECT_EQ(seen[0].action, "destroyed");
    EXPECT_EQ(seen[0].data, (Json{{"name", "UlqAds"}}));
    Command("setUserID", Json{{"id", "late"}}); // no longer subscribed
    EXPECT_TRUE(interstitial->Calls().empty());
}

// The interstitial manager serves as the witness for settings that are not tied to one ad type,
// and its list of calls also fixes their order. The rewarded and offer wall managers show where
// the ad commands went.
TEST_F(HandlerTest, CommandsReachTheRouter) {
    Command("setUserID", Json{{"id", "u1"}});
    Command("updateGDPRConsentStatus", Json{{"gdprApplies", true}});
    Command("updateRewardList", Json{{"p", "x"}});
    Command("updateFrequency", Json{{"frequency", {{"a", 1}}}});
    // A frequency that is not an object is still forwarded, but as null: record 3 below holds
    // {"a": 1} from the command before, and record 4 holds null from this one.
    Command("updateFrequency", Json{{"frequency", 5}});
    Command("offerWallPreLoad");
    Command("offerWallShowWhenReady");
    Command("rewardedInterstitialPreLoad", Json{{"placement", "r"}});
    Command("rewardedInterstitialPreLoad", Json{{"placement", "r"}}); // still loading: no second load
    Command("somethingElse");
    EXPECT_EQ(interstitial->Calls(), (std::vector<std::string>{"setRazeData u1", "setCustomProperties", "updateRewardList",
                                                               "updateAdsFrequency", "updateAdsFrequency"}));
    EXPECT_EQ(interstitial->Recorded()[3].argument, (Json{{"a", 1}}));
    EXPECT_TRUE(interstitial->Recorded()[4].argument.is_null());
    // The offer wall commands carried no placement, and the manager was asked for "*" in its
    // stead.
    EXPECT_EQ(offerWall->Calls().back(), "show offerWall *");
    EXPECT_EQ(Count(rewarded->Calls(), "load rewardedInterstitial r"), 1u);
    EXPECT_TRUE(probe.Take().empty());

    Command("sessionID", Json{{"id", "s1"}}); // before any rules request: no "frequencyConfig"
    handler->requestRulesConfig(std::string("{\"f\":1}"), std::nullopt);
    // An empty id leaves "sessionID" out of the event, while the rules text given to
    // requestRulesConfig is remembered and sent along. Of the four events, the first therefore has
    // just the session, the second and third just the "frequencyConfig", and the fourth the reward
    // configuration.
    Command("sessionID", Json{{"id", ""}});
    handler->requestRewardConfig("rc");
    Flush();
    const std::vector<Seen> seen = probe.Take();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].data, (Json{{"sessionID", "s1"}}));
    EXPECT_EQ(seen[1].data, (Json{{"frequencyConfig", "{\"f\":1}"}}));
    EXPECT_EQ(seen[2].data, (Json{{"frequencyConfig", "{\"f\":1}"}}));
    EXPECT_EQ(seen[3].action, "rewardConfigRequested");
    EXPECT_EQ(seen[3].data, (Json{{"rewardConfig", "rc"}}));
    // One per sessionID command, so the empty id counts as a new session too.
    EXPECT_EQ(Count(interstitial->Calls(), "onNewSession"), 2u);
}

// Crosses nine commands with four payloads: no data at all, an array instead of an object, members
// of the wrong type, and members that are null or wrong one level further down. That makes 36
// commands, none of which may throw or reach a manager with an invented value.
TEST_F(HandlerTest, CommandsWithMissingNullOrWronglyTypedMembersDoNoHarm) {
    const char* actions[] = {"setUserID", "updateGDPRConsentStatus", "updateRewardList", "updateFrequency", "sessionID",
                             "offerWallShowWhenReady", "rewardedInterstitialPreLoad", "rewardedInterstitialShowWhenReady",
                             "updateCrossPromo"};
    const std::optional<Json> payloads[] = {
        std::nullopt, Json::array({1}),
        Json{{"id", 5}, {"placement", 7}, {"frequency", "f"}, {"crossPromo", "true"}, {"crossPromoPlacementMapping", 3}},
        Json{{"id", nullptr}, {"placement", nullptr}, {"crossPromo", 1}, {"crossPromoPlacementMapping", {{"interstitial", 4}}},
             {"impressionMapping", "x"}}};
    for (const char* action : actions)
        for (const auto& payload : payloads) Command(action, payload);
    handler->indicatorClosed();
    Settle();
    EXPECT_EQ(Count(interstitial->Calls(), "setRazeData (none)"), 0u); // no text id, no call
    // Eight of the commands ask for a rewarded ad, four to preload and four to show, and none
    // names a usable placement. They all end up at "*", and since that load is not answered, it is
    // started just once.
    EXPECT_EQ(Count(rewarded->Calls(), "load rewardedInterstitial *"), 1u);
}

TEST_F(HandlerTest, PlacementEventsArePublishedAsTheirStatusSays) {
    // Makes a finished show ask for new rules as well, which is the additional event the loop has
    // to allow for.
    handler->enableAutoRulesTagFetchOnShow();
    const UlqAdsError error = UlqAds_errorWithInfo(5, Json{{"errorCode", "204"}});
    // One row of the table: a status, with or without an error, and the bus action expected from
    // it. The error can change the action, as with "loadFinished", or silence the event, as with
    // "clicked".
    struct Case {
        const char* status;
        bool withError;
        const char* action; // "" when nothing is published
    };
    const Case cases[] = {
        {"loadStarted", false, ""},          {"loadStarted", true, ""},
        {"loadFinished", true, "advertisementFailedToLoad"}, {"loadFinished", false, "advertisementLoaded"},
        {"showStarted", true, ""},           {"showBlocked", false, "crossPromoBlocked"},
        {"showFinished", false, "advertisementDismissed"},   {"clicked", false, "advertisementClicked"},
        {"clicked", true, ""},               {"showAttempt", false, "advertisementShowAttempt"},
        {"singularAdRevenueReport", false, "singularAdRevenueReport"}, {"contentUpdated", false, ""},
    };
    for (const Case& c : cases) {
        Report("interstitial", "p", c.status, c.withError ? std::optional(error) : std::nullopt);
        Flush();
        std::vector<Seen> seen = probe.Take();
        if (std::string(c.status) == "showFinished") { // the rules request after a finished show
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[0].action, "rulesConfigRequested");
            // The rules request comes ahead of the dismissal. Once it is removed, the checks below
            // can treat this status like the others, with one event left.
            seen.erase(seen.begin());
        }
        if (*c.action == 0) {
            EXPECT_TRUE(seen.empty()) << c.status << " " << c.withError;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << c.status;
        EXPECT_EQ(seen[0].channel, "#csdk.ulqAds.evt");
        EXPECT_EQ(seen[0].action, c.action);
        EXPECT_EQ(seen[0].data["placement"], "p");
        EXPECT_EQ(seen[0].data["network"], "max");
        EXPECT_EQ(seen[0].data["adType"], "interstitial");
        // The error was built with the info {"errorCode": "204"}, and that is what appears as
        // "extra". Without an error the key is absent, not null.
        EXPECT_EQ(seen[0].data.contains("extra"), c.withError) << c.status; // only the error code adds one
        if (c.withError) {
            EXPECT_EQ(seen[0].data["extra"], (Json{{"errorCode", "204"}}));
        }
    }
    Report("interstitial", "p", "showFinished", error); // with an error: only the rules request
    Flush();
    EXPECT_EQ(probe.Actions(), std::vector<std::string>{"#csdk.ulqAds.evt rulesConfigRequested"});
}

TEST_F(HandlerTest, RefreshFlagsAndTheServingNetwork) {
    // The extra data below carries "frequencyRefreshRequired", which causes a rules request even
    // though the automatic request on show is not switched on in this test.
    const UlqAdsError capped = UlqAds_error(6, std::string("FrequencyCap limit."));
    for (const char* status : {"loadStarted", "loadFinished"}) {
        Report("rewardedInterstitial", "p", status, capped, Json{{"frequencyRefreshRequired", true}, {"k", 1}});
        Flush();
        std::vector<Seen> seen = probe.Take();
        ASSERT_FALSE(seen.empty()) << status;
        EXPECT_EQ(seen[0].action, "rulesConfigRequested") << status;
        // A "loadFinished" with an error publishes its failure event after the rules request, so
        // it sits at index 1. A "loadStarted" has no event of its own to check.
        if (std::string(status) == "loadFinished") {
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[1].data["extra"], (Json{{"k", 1}})); // the flag is not passed on
        }
    }

    handler->trackAdShownFor({"AppLovin"});
    // The notification names an adapter class, "ALAppLovinAdapter", and the handler turns it into
    // the tracked name "AppLovin". It has to be posted before the reports, since the next started
    // show picks it up.
    hostkit::notify::Center::Default().Post(UlqAdsShowStartedNotification, nullptr,
                                            hostkit::Dict{{"servedByAdNetwork", std::string("ALAppLovinAdapter")}});
    Report("interstitial", "p", "showStarted", std::nullopt, Json{{"adNetwork", "x"}});
    // The first report used up the remembered name and kept its own "adNetwork". With nothing
    // remembered, this one has "adNetwork" moved to "servedByAdNetwork", so {"adNetwork": "unity",
    // "k": 2} becomes {"k": 2, "servedByAdNetwork": "unity"}.
    Report("interstitial", "p", "showStarted", std::nullopt, Json{{"adNetwork", "unity"}, {"k", 2}});
    Report("interstitial", "p", "showStarted");
    router->onRewardReceived(UlqAdsReward{"id", "p", "rewardedInterstitial", "coins", 50, "max"});
    Flush();
    const std::vector<Seen> seen = probe.Take();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].data["extra"], (Json{{"adNetwork", "x"}, {"servedByAdNetwork", "AppLovin"}}));
    EXPECT_EQ(seen[1].data["extra"], (Json{{"k", 2}, {"servedByAdNetwork", "unity"}}));
    // A started show without extra data still publishes an empty object here, unlike the statuses
    // in the table test, which leave the key out.
    EXPECT_EQ(seen[2].data["extra"], Json::object());
    EXPECT_EQ(seen[3].action, "rewardReceived");
    // The reward's first member, "id", is not part of the published data. The delegate receives
    // the reward besides the bus.
    EXPECT_EQ(seen[3].data, (Json{{"placement", "p"}, {"network", "max"}, {"adType", "rewardedInterstitial"},
                                  {"item", "coins"}, {"amount", 50}}));
    EXPECT_EQ(delegate->Rewards().size(), 1u);
}

TEST_F(HandlerTest, ShowWhenReadyWhetherTheLoadAnswersLaterOrAtOnce) {
    // Reporting from inside load() makes the answer arrive before the command handler has returned
    // from its request. The placement must already be noted as wanted by then, or the show would
    // be lost.
    rewarded->onLoad = [this](const std::string& type, const std::string& placement) {
        if (placement == "ready") Report(type, placement, "loadFinished"); // an ad already loaded answers inside load
    };
    Command("rewardedInterstitialShowWhenReady", Json{{"placement", "ready"}});
    EXPECT_EQ(Count(rewarded->Calls(), "load rewardedInterstitial ready"), 1u);
    EXPECT_EQ(Count(rewarded->Calls(), "show rewardedInterstitial ready"), 1u);
    EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
    EXPECT_TRUE(controller.view()->Children().empty());

    Command("rewardedInterstitialShowWhenReady", Json{{"placement", "later"}});
    // A repeated request joins the one in progress: one load, one overlay on the view and, when
    // the answer comes, one show.
    Command("rewardedInterstitialShowWhenReady", Json{{"placement", "later"}});
    EXPECT_TRUE(UlqAds_isActivityIndicatorVisible());
    EXPECT_EQ(controller.view()->Children().size(), 1u);
    Report("rewardedInterstitial", "later", "loadFinished");
    Settle();
    EXPECT_EQ(Count(rewarded->Calls(), "load rewardedInterstitial later"), 1u);
    EXPECT_EQ(Count(rewarded->Calls(), "show rewardedInterstitial later"), 1u);
    EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
    EXPECT_TRUE(controller.view()->Children().empty());

    Command("rewardedInterstitialPreLoad", Json{{"placement", "pre"}});
    // A preload is not a wish to show, so this answer just marks the placement as ready. The later
    // command then shows it at once, with no second load and no indicator.
    Report("rewardedInterstitial", "pre", "loadFinished");
    EXPECT_EQ(Count(rewarded->Calls(), "show rewardedInterstitial pre"), 0u);
    Command("rewardedInterstitialShowWhenReady", Json{{"placement", "pre"}});
    EXPECT_EQ(Count(rewarded->Calls(), "show rewardedInterstitial pre"), 1u);
    EXPECT_EQ(Count(rewarded->Calls(), "load rewardedInterstitial pre"), 1u);
    EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
}

TEST_F(HandlerTest, ClosingTheIndicatorForgetsThePlacements) {
    Command("rewardedInterstitialShowWhenReady", Json{{"placement", "p"}});
    ASSERT_EQ(controller.view()->Children().size(), 1u);
    auto* overlay = dynamic_cast<hostkit::ui::Overlay*>(controller.view()->Children()[0]);
    ASSERT_NE(overlay, nullptr);
    // Tapping the close button withdraws the waiting request. The load itself goes on, so its
    // answer can still arrive and must not open an ad the user has stopped waiting for.
    overlay->CloseButton().Tap();
    Settle();
    EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
    Report("rewardedInterstitial", "p", "loadFinished"); // too late: no show
    EXPECT_EQ(Count(rewarded->Calls(), "show rewardedInterstitial p"), 0u);
}

TEST_F(HandlerTest, CrossPromotionMappings) {
    // With the switch off, the mapping in the same command is ignored and both managers get empty
    // placements, which clears what they had. Impressions are null, as the command brings none.
    Command("updateCrossPromo", Json{{"crossPromo", false}, {"crossPromoPlacementMapping", {{"interstitial", {{"a", "b"}}}}}});
    EXPECT_EQ(interstitial->Recorded().back().argument, (Json{{"placements", Json::object()}, {"impressions", nullptr}}));
    EXPECT_EQ(rewarded->Recorded().back().argument, (Json{{"placements", Json::object()}, {"impressions", nullptr}}));

    // Has to come before the command whose "impressionMapping" should reach the managers.
    handler->enableImpressionMapping();
    Command("updateCrossPromo", Json{{"crossPromo", true},
                                     {"crossPromoPlacementMapping", {{"interstitial", {{"a", "b"}}}, {"rewardedInterstitial", nullptr}}},
                                     {"impressionMapping", {{"i", 1}}}});
    EXPECT_EQ(interstitial->Recorded().back().argument, (Json{{"placements", {{"a", "b"}}}, {"impressions", {{"i", 1}}}}));
    // The single call is the one from the first command. A null mapping for a type means that its
    // manager is left alone, not that its mapping is cleared.
    EXPECT_EQ(Count(rewarded->Calls(), "updateCrossPromotion rewardedInterstitial"), 1u); // removed: not sent
}

TEST_F(BusTest, CrossPromotionTargetChecks) {
    // The mutex and the list are declared before the checker that calls back into them, so they
    // outlive it.
    std::mutex mutex;
    std::vector<std::pair<std::string, Json>> loads;
    auto checks = std::make_shared<UlqAdsManagerEventHandler>();
    // This spelling becomes part of the channel name, "#csdk.ulqAdsManagerInterstital", so the
    // answers below have to use it letter for letter.
    checks->subscribe(bus, "Interstital", false, [&](const std::string& placement, const Json& extra) {
        std::lock_guard lock(mutex);
        loads.emplace_back(placement, extra);
    });
    checks->loadAdOnCrossPromoTargetAppCheck("p1", "c1", Json());
    checks->loadAdOnCrossPromoTargetAppCheck("p2", "c2", Json{{"k", 1}});
    Flush();
    std::vector<Seen> requests = probe.Take();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].channel, "#csdk.ulqCentralServices");
    EXPECT_EQ(requests[0].action, "requestCrossPromoTargetAppCheck");
    EXPECT_EQ(requests[0].sender, "#csdk.ulqAdsManagerInterstital");
    EXPECT_EQ(requests[0].data, (Json{{"placementName", "p1"}, {"campaignName", "c1"}})); // no "extra" key
    EXPECT_EQ(requests[1].data["extra"], (Json{{"k", 1}}));

    // Plays the service that answers the request. The flush inside means that the checker has
    // taken the answer by the time the call returns.
    const auto answer = [&](const std::string& channel, const Json& data) {
        UlqAds_publish(bus, bus.globalToken(), channel, "responseCrossPromoTargetAppCheck", data);
        Flush();
    };
    answer("#csdk.ulqAdsManagerInterstital", {{"placementName", "p1"}, {"status", "BLOCKED"}, {"extra", {{"e", 2}}}});
    EXPECT_TRUE(checks->isCrossPromoBlocked("p1"));
    answer("#csdk.ulqAdsManagerRewardedInterstital", {{"placementName", "p1"}, {"status", "ok"}}); // not its channel
    EXPECT_TRUE(checks->isCrossPromoBlocked("p1"));
    answer("#csdk.ulqAdsManagerInterstital", {{"placementName", "p1"}, {"status", "ok"}});
    EXPECT_FALSE(checks->isCrossPromoBlocked("p1"));
    // A status that is not text still lets the load go ahead. With "BLOCKED" and "ok" before it,
    // that makes three callbacks from four answers, as the one on the other manager's channel is
    // not heard.
    answer("#csdk.ulqAdsManagerInterstital", {{"placementName", "p1"}, {"status", 5}});
    // Locked only after the last answer, because the callback takes the same mutex and could not
    // run while the test holds it.
    std::lock_guard lock(mutex);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0], (std::pair<std::string, Json>{"p1", {{"e", 2}}}));
    // An answer without "extra" hands null to the callback, and the extra data sent with the
    // request is not put in its place.
    EXPECT_TRUE(loads[1].second.is_null());
}

TEST_F(BusTest, TheProxyForwardsToItsConnectionOnly) {
    UlqAdsProxy proxy;
    auto delegate = std::make_shared<RecordingDelegate>();
    proxy.setDelegate(delegate);
    // Without a connection the proxy gives neutral results: not loaded, no reward, and a show that
    // goes nowhere. That show is not kept for later either, since it is missing from the
    // component's calls at the end.
    EXPECT_FALSE(proxy.isLoaded("nativeAd", "p", Json()));
    proxy.show("nativeAd", "p", Json());
    EXPECT_EQ(proxy.getReward("nativeAd", "p"), std::nullopt);
    auto component = std::make_shared<RecordingManager>();
    component->loaded = true;
    proxy.connect(component);
    // The delegate was set before there was a component, so connect() has to pass it on.
    EXPECT_EQ(component->delegate(), delegate);
    EXPECT_TRUE(proxy.isLoaded("nativeAd", "p", Json()));
    proxy.load("nativeAd", "p", Json{{"Width", 512}});
    proxy.internal_onNewSession();
    EXPECT_EQ(component->Calls(), (std::vector<std::string>{"isLoaded nativeAd p", "load nativeAd p", "onNewSession"}));
    EXPECT_EQ(component->Recorded()[1].argument, (Json{{"Width", 512}}));
}

} // namespace
} // namespace ulqads
