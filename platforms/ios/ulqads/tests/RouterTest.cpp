/*
 * Tests the router that stands between callers and the ad managers, and the queue that takes
 * requests before the router exists. Requests go down to the manager registered for their ad type;
 * events come back through the router, which filters them before its own delegate sees them. Types
 * with a suppression rule are checked on the main queue and need Settle(), the others run during
 * the call. The install time is the current time, so a test that wants an interstitial through
 * must first advance the clock by more than 600 s.
 */
#include <thread>

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertisingRouter.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsQueuingAdvertising.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSuppressionRuleChecker.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"

namespace ulqads {
namespace {

using testing::RecordingDelegate;
using testing::RecordingManager;

// A router over recording managers for interstitials and rewarded ads, with
// the module's checker (rules for interstitials and banners; install now, so
// an interstitial is suppressed until 600 s have passed).
class RouterTest : public testing::AdsTest {
protected:
    RouterTest() {
        // The rule types and the handler types overlap only in part: interstitials have both,
        // banners a rule but no manager, rewarded ads a manager but no rule. The tests use these
        // combinations to reach each path.
        checker = UlqAdsSuppressionRuleChecker::initWithConfig(Json::object(), int64_t(UlqAds_currentEpochTime()),
                                                               {"interstitial", "banner"});
        router = UlqAdsAdvertisingRouter::initWithHandlers(
            {{"interstitial", interstitial}, {"rewardedInterstitial", rewarded}}, {{"suppressionRule", checker}}, nullptr,
            {[this](const UlqAdsPrivacyStatus& s) { privacy.push_back("consent " + Describe(s)); }},
            std::vector<UlqAdsAdvertisingRouter::PrivacyHandler>{
                [this](const UlqAdsPrivacyStatus& s) { privacy.push_back("init " + Describe(s)); }});
        router->setDelegate(delegate);
    }
    // One letter per flag, upper case for true, then the age or "-" if there is none. GDPR with
    // consent at age 12 reads "GCaou12".
    static std::string Describe(const UlqAdsPrivacyStatus& s) {
        return std::string(s.gdprApplies ? "G" : "g") + (s.hasConsent ? "C" : "c") + (s.ccpaApplies ? "A" : "a") +
               (s.ccpaOptOut ? "O" : "o") + (s.underAgeUser ? "U" : "u") +
               (s.ageOfUser ? std::to_string(int(*s.ageOfUser)) : "-");
    }

    std::shared_ptr<RecordingManager> interstitial = std::make_shared<RecordingManager>();
    std::shared_ptr<RecordingManager> rewarded = std::make_shared<RecordingManager>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<UlqAdsSuppressionRuleChecker> checker;
    std::shared_ptr<UlqAdsAdvertisingRouter> router;
    std::vector<std::string> privacy;
};

// A request that can't be served must still be answered, with exactly one event carrying an error.
// The status tells the reasons apart: a missing handler reports the finished status, a suppression
// the started one.
TEST_F(RouterTest, RequestsWithoutAHandlerOrSuppressedNeverReachAManager) {
    struct Case {
        bool show;
        const char* type;
        const char* status;
        const char* description;
    };
    const Case cases[] = {
        {false, "banner", "loadFinished", "No handler"},
        {true, "offerWall", "showFinished", "No handler"},
        {false, "interstitial", "loadStarted", "Load suppressed"},
        {true, "interstitial", "showStarted", "Show suppressed"},
    };
    for (const Case& c : cases) {
        if (c.show)
            router->show(c.type, "p", Json{{"k", 1}});
        else
            router->load(c.type, "p", Json{{"k", 1}});
        // The suppressed types are answered from the main queue, so their event exists only after
        // this.
        Settle();
        const auto events = delegate->Events();
        ASSERT_FALSE(events.empty());
        const UlqAdsPlacementEvent& e = events.back();
        EXPECT_EQ(e.advertisementType, c.type);
        EXPECT_EQ(e.placement, "p");
        EXPECT_EQ(e.status, c.status);
        ASSERT_TRUE(e.error);
        EXPECT_EQ(e.error->code, 2);
        EXPECT_EQ(e.error->domain, "csdk.ulqads");
        EXPECT_EQ(e.error->localizedDescription(), c.description);
    }
    // One event for each request, so none was answered twice.
    EXPECT_EQ(delegate->Events().size(), std::size(cases));
    EXPECT_TRUE(interstitial->Calls().empty());

    // A router without handlers answers as if each type were unknown, and does so within the call:
    // the event is read without Settle().
    auto off = UlqAdsAdvertisingRouter::initWithHandlers({}, {}, nullptr, {}, std::nullopt); // switched off
    off->setDelegate(delegate);
    EXPECT_FALSE(off->isLoaded("interstitial", "p", Json()));
    off->show("interstitial", "p", Json());
    EXPECT_EQ(delegate->Events().back().error->localizedDescription(), "No handler");
}

TEST_F(RouterTest, UncheckedTypesRunOnTheCallersThreadCheckedOnesOnTheMainQueue) {
    router->load("rewardedInterstitial", "r", Json{{"k", 1}});
    // No Settle() before this check, so the manager must have been called on the caller's thread
    // before load returned.
    ASSERT_EQ(rewarded->Calls(), std::vector<std::string>{"load rewardedInterstitial r"}); // before load returned
    EXPECT_EQ(rewarded->Recorded()[0].argument, (Json{{"k", 1}}));

    // One second beyond the suppression time, so the interstitial passes the check.
    AdvanceSeconds(601);
    router->load("interstitial", "i", Json());
    // Still empty here, because a checked type waits for the main queue even when nothing
    // suppresses it.
    EXPECT_TRUE(interstitial->Calls().empty());
    Settle(); // the main queue runs on this thread
    ASSERT_EQ(interstitial->Calls(), std::vector<std::string>{"load interstitial i"});
    EXPECT_EQ(interstitial->Recorded()[0].thread, std::this_thread::get_id());
}

// Calls that name an ad type go to that type's manager, or nowhere if it has none; calls without a
// type go to every manager. The full call lists at the end also prove which calls were dropped.
TEST_F(RouterTest, PassesRequestsToTheHandlerOfTheTypeOrToEveryHandler) {
    interstitial->loaded = true;
    EXPECT_TRUE(router->isLoaded("interstitial", "p", Json()));
    EXPECT_FALSE(router->isLoaded("banner", "p", Json()));
    EXPECT_EQ(router->getReward("rewardedInterstitial", "p")->item, "coins");
    EXPECT_EQ(router->getReward("banner", "p"), std::nullopt);
    router->onAdvertisementImpression("interstitial", "id1", Json());
    router->onAdvertisementClick("offerWall", "id2", Json()); // no handler: nothing
    router->discard("rewardedInterstitial", "id3", Json());
    // Without a value neither the user id nor the Raze data below is passed on, so only "u1" shows
    // up in the managers' lists.
    router->setUserIdentifier(std::nullopt, Json());
    router->setUserIdentifier(std::string("u1"), Json());
    router->internal_setRazeData(std::nullopt, Json());
    router->internal_updateRewardList(Json{{"p", "x"}});
    router->internal_onNewSession();
    router->internal_updateCrossPromotion("offerWall", Json::object(), Json());
    router->internal_updateCrossPromotion("interstitial", Json{{"a", "b"}}, Json());
    EXPECT_EQ(interstitial->Calls(),
              (std::vector<std::string>{"isLoaded interstitial p", "impression interstitial id1", "setUserIdentifier u1",
                                        "updateRewardList", "onNewSession", "updateCrossPromotion interstitial"}));
    EXPECT_EQ(rewarded->Calls(), (std::vector<std::string>{"getReward rewardedInterstitial p",
                                                           "discard rewardedInterstitial id3", "setUserIdentifier u1",
                                                           "updateRewardList", "onNewSession"}));
    EXPECT_EQ(interstitial->delegate(), router); // the router is every manager's delegate
}

// Shows that the router keeps merged properties but builds a privacy status from the newly passed
// ones alone, and that init handlers run just for the first status.
TEST_F(RouterTest, CustomPropertiesMergeAndTheFirstPrivacyStatusRunsTheInitHandlers) {
    router->setCustomProperties(Json{{"gdprApplies", true}, {"ccpaApplies", 1}}); // no underAgeUser: no status
    EXPECT_TRUE(privacy.empty());
    // Held across the following updates to check that a merge makes a new dictionary instead of
    // changing the one already handed out.
    const auto before = router->customPropertyDict();
    // Values need not be booleans: the number 1 counts as consent, while the text "yes" does not
    // count as under age. The resulting status is "GCaou12".
    router->setCustomProperties(
        Json{{"gdprApplies", true}, {"ccpaApplies", false}, {"underAgeUser", "yes"}, {"hasConsent", 1}, {"ageOfUser", 12}});
    // Consent and age are missing here and read as "c" and "-", although the merged properties
    // still hold both from the call before.
    router->setCustomProperties(Json{{"gdprApplies", false}, {"ccpaApplies", true}, {"underAgeUser", true}});
    router->canCollectPersonalData(UlqAdsPrivacyStatus{});
    // The first status runs the init handler before the consent handler. The later ones run the
    // consent handler only, including the status passed directly to canCollectPersonalData.
    EXPECT_EQ(privacy, (std::vector<std::string>{"init GCaou12", "consent GCaou12", "consent gcAoU-", "consent gcaou-"}));
    EXPECT_EQ(*before, (Json{{"gdprApplies", true}, {"ccpaApplies", 1}})); // handed out: never changed
    EXPECT_EQ((*router->customPropertyDict())["hasConsent"], 1);
    EXPECT_EQ((*router->customPropertyDict())["ccpaApplies"], true);
    // Managers get the new properties, not the merged ones.
    EXPECT_EQ(interstitial->Recorded().back().argument,
              (Json{{"gdprApplies", false}, {"ccpaApplies", true}, {"underAgeUser", true}}));
}

// Sends events up from a manager and checks which ones the router's delegate gets and what is
// stripped from them on the way.
TEST_F(RouterTest, PlacementEventsAndRewardsAreFiltered) {
    struct Case {
        const char* type;
        const char* status;
        bool error;
        Json extra;
        bool toDelegate;
    };
    const Json revenue = {{"publisher_revenue", 0.01}};
    // The first three rows differ in one point each: a banner's showStarted is held back when it
    // carries revenue and no error, but goes through with an error or with empty extras. The
    // attempt and the revenue report are held back for their status.
    const Case cases[] = {
        {"banner", "showStarted", false, revenue, false},
        {"banner", "showStarted", true, revenue, true},
        {"banner", "showStarted", false, Json::object(), true},
        {"interstitial", "showAttempt", false, Json(), false},
        {"interstitial", "singularAdRevenueReport", false, revenue, false},
        {"interstitial", "showFinished", false, Json{{"k", 1}}, true},
    };
    for (const Case& c : cases) {
        UlqAdsPlacementEvent event = UlqAds_placementEvent(c.type, "p", c.status, "max");
        event.extra = c.extra;
        event.textureInfo = std::make_shared<TextureInfo>();
        if (c.error) event.error = UlqAds_error(1, std::string("e"));
        const size_t before = delegate->Events().size();
        // Banner events use this path too, although no banner manager exists: the filter goes by
        // the type inside the event, not by its sender.
        interstitial->delegate()->onPlacementEvent(event);
        // Stops the test on a wrong count, since the checks below read the last event and would
        // otherwise look at that of an earlier row.
        ASSERT_EQ(delegate->Events().size(), before + (c.toDelegate ? 1 : 0)) << c.type << " " << c.status;
        if (!c.toDelegate) continue;
        const UlqAdsPlacementEvent got = delegate->Events().back();
        EXPECT_EQ(got.error.has_value(), c.error);
        if (c.extra.is_null()) continue;
        EXPECT_TRUE(got.extra.is_null()); // an event with extra loses extra, network and texture
        EXPECT_EQ(got.mediationNetwork, "");
        EXPECT_EQ(got.textureInfo, nullptr);
    }
    // Rewards and custom actions are passed on without a filter.
    interstitial->delegate()->onRewardReceived(UlqAdsReward{"id", "p", "rewardedInterstitial", "coins", 5, "max"});
    interstitial->delegate()->onCustomActionReceived(UlqAdsCustomAction{"act", Json()});
    EXPECT_EQ(delegate->Rewards().size(), 1u);
    EXPECT_EQ(delegate->Actions().size(), 1u);
}

// The wrapper stores requests until the router exists and replays them in order.
class QueuingTest : public RouterTest {
protected:
    QueuingTest() { AdvanceSeconds(601); }
    UlqAdsQueuingAdvertising queue;
};

// Goes through what the queue does before it has a target: requests are stored, questions are
// answered with defaults at once, and a privacy status is dropped.
TEST_F(QueuingTest, StoredRequestsReplayInOrderWithTheArgumentsOfTheirCall) {
    Json extra = {{"k", 1}};
    queue.load("rewardedInterstitial", "a", extra);
    // Each stored request must hold its own copy of the arguments. The replayed load still has 1
    // and the show has 2.
    extra["k"] = 2; // the caller changes its dictionary afterwards
    queue.show("rewardedInterstitial", "b", extra);
    queue.setCustomProperties(Json{{"c", 3}});
    queue.internal_onNewSession();
    EXPECT_FALSE(queue.isLoaded("rewardedInterstitial", "a", Json()));
    EXPECT_EQ(queue.getReward("rewardedInterstitial", "a"), std::nullopt);
    queue.canCollectPersonalData(UlqAdsPrivacyStatus{}); // lost
    auto late = std::make_shared<RecordingDelegate>();
    queue.setDelegate(late);
    // The new delegate is kept but not reported until there is a target; delegateTo then hands it
    // over.
    EXPECT_EQ(queue.delegate(), nullptr);
    EXPECT_TRUE(rewarded->Calls().empty());

    queue.delegateTo(router);
    // No Settle() is needed: the replay runs inside delegateTo and is complete when it returns.
    EXPECT_EQ(rewarded->Calls(), (std::vector<std::string>{"load rewardedInterstitial a", "show rewardedInterstitial b",
                                                           "setCustomProperties", "onNewSession"}));
    EXPECT_EQ(rewarded->Recorded()[0].argument, (Json{{"k", 1}}));
    EXPECT_EQ(rewarded->Recorded()[1].argument, (Json{{"k", 2}}));
    // The status passed directly was lost, and the replayed properties lack the keys that would
    // make a new one.
    EXPECT_TRUE(privacy.empty());
    EXPECT_EQ(queue.delegate(), late);

    // This router has no handlers. Had it replaced the first, the load of "c" would not reach the
    // manager.
    auto other = UlqAdsAdvertisingRouter::initWithHandlers({}, {}, nullptr, {}, std::nullopt);
    queue.delegateTo(other); // the first target stays
    queue.load("rewardedInterstitial", "c", Json());
    EXPECT_EQ(rewarded->Calls().back(), "load rewardedInterstitial c");
}

// Requests that come in while the replay is running must not overtake stored ones, whether they
// come from a replayed call or from another thread.
TEST_F(QueuingTest, RequestsDuringTheReplayWaitBehindIt) {
    queue.load("rewardedInterstitial", "first", Json());
    queue.load("rewardedInterstitial", "second", Json());
    std::thread other;
    rewarded->onLoad = [&](const std::string&, const std::string& placement) {
        // Only the first load adds requests, so "second" doesn't store them again.
        if (placement != "first") return;
        queue.show("rewardedInterstitial", "inner", Json()); // from inside a replayed request
        other = std::thread([&] { queue.show("rewardedInterstitial", "thread", Json()); });
        // Waiting here, inside a replayed request, also shows that the queue holds no lock during
        // the call: a lock would keep the other thread from storing its request, and the join
        // would not return.
        other.join(); // stored, not run: the replay is not done
    };
    queue.delegateTo(router);
    // "inner" was stored before the thread started, so it precedes "thread"; both come after
    // "second", which was waiting before them.
    EXPECT_EQ(rewarded->Calls(), (std::vector<std::string>{"load rewardedInterstitial first",
                                                           "load rewardedInterstitial second",
                                                           "show rewardedInterstitial inner",
                                                           "show rewardedInterstitial thread"}));
    queue.show("rewardedInterstitial", "direct", Json()); // straight through now
    EXPECT_EQ(rewarded->Calls().back(), "show rewardedInterstitial direct");
}

} // namespace
} // namespace ulqads
