/*
 * Tests the Tapjoy offer wall from the show request to either presented content or a failed show,
 * with a simulated network scripting each outcome, and also Tapjoy's privacy policy, user id
 * handling and ironSource gate. A typical test gets a connected manager with a user id, calls
 * show, lets queued work run with Settle() and compares the delegate's events as short lines.
 * Connection and user id must be in place before show, or it is refused. The activity indicator is
 * followed as well, since it has to be gone once a show ends.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsTapjoy.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsTapjoyOfferWallManager.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"
#include "platforms/ios/ulqads/tests/NetworkTestKit.h"

#include "hostkit/adsim/IronSourceAdapters.h"
#include "hostkit/record/Record.h"
#include "hostkit/ui/Overlay.h"
#include "hostkit/ui/Ui.h"

#include <nlohmann/json.hpp>

namespace ulqads::testing {
namespace {

namespace tapjoy = hostkit::adsim::tapjoy;
namespace adsim = hostkit::adsim;

class OfferWallTest : public NetworkTest {
protected:
    OfferWallTest() {
        // Gives the view a size, as the activity indicator is placed in it as a child overlay.
        controller.view()->frame = {0, 0, 1024, 768};
    }
    ~OfferWallTest() override {
        // Members are destroyed after this body, so the indicator is hidden and queued work
        // finishes while the controller and its view still exist.
        UlqAds_hideActivityIndicator();
        Settle();
    }
    std::shared_ptr<UlqAdsTapjoyOfferWallManager> Manager(bool indicator = true) {
        // The "*" entry maps a placement without its own entry to "wall". The getter captures the
        // fixture, so the manager must not ask for the controller after the test is gone.
        auto m = UlqAdsTapjoyOfferWallManager::initWithUIViewControllerGetter([this] { return &controller; },
                                                                              Json{{"*", "wall"}}, indicator);
        m->setDelegate(delegate);
        return m;
    }
    // A connected Tapjoy that has taken the manager's user id.
    std::shared_ptr<UlqAdsTapjoyOfferWallManager> ReadyManager(bool indicator = true) {
        // Connection first, then the user id, then Settle() so that the id is accepted before the
        // test calls show.
        tapjoy::testing::SetConnected(true);
        auto m = Manager(indicator);
        m->setUserIdentifier(std::string("player"), Json());
        Settle();
        return m;
    }
    size_t Presented() const {
        size_t n = 0;
        // Adds the comparison's result, 1 for each "showContent" call and 0 for others.
        for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.tapjoy")) n += c.name == "showContent";
        return n;
    }

    hostkit::ui::ViewController controller;
};

TEST_F(OfferWallTest, PrivacyStatusSetsTapjoysPolicy) {
    struct Row {
        bool ccpaApplies, optOut;
        const char* text;
    };
    // In the policy text the third character follows the opt-out, Y or N. In the last row CCPA
    // does not apply, so the opt-out is ignored and dashes fill the text: "1---".
    for (const Row& row : {Row{true, true, "1YY-"}, Row{true, false, "1YN-"}, Row{false, true, "1---"}}) {
        UlqAdsPrivacyStatus status;
        status.ccpaApplies = row.ccpaApplies;
        status.ccpaOptOut = row.optOut;
        status.gdprApplies = true;
        status.underAgeUser = true;
        UlqAdsTapjoy::consentUpdater(false)(status);
        EXPECT_EQ(tapjoy::privacy::USPrivacy(), row.text);
        // GDPR applies and hasConsent is left at its default, which gives "0".
        EXPECT_EQ(tapjoy::privacy::UserConsent(), "0");
        EXPECT_EQ(tapjoy::privacy::BelowConsentAge(), true);
    }
}

TEST_F(OfferWallTest, ContentPresentedStartsAndFinishesTheShow) {
    auto m = ReadyManager();
    m->show("offerWall", "p1", Json());
    // Checked before Settle(): the indicator appears within show itself, while the content is
    // still being requested.
    EXPECT_TRUE(UlqAds_isActivityIndicatorVisible());
    Settle();
    EXPECT_EQ(Events(), (std::vector<std::string>{"showStarted p1", "showFinished p1"}));
    EXPECT_EQ(Presented(), 1u);
    EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
    // "unmapped" has no entry of its own and is found through "*".
    EXPECT_TRUE(m->isLoaded("offerWall", "unmapped", Json()));
}

// Each failure must give exactly one event, a showStarted with an error, and no showFinished. The
// table holds failures met with a ready manager; the two after it are refused before any request.
TEST_F(OfferWallTest, EveryFailureEndsInAFailedShowStarted) {
    struct Row {
        const char* name;
        std::function<void(OfferWallTest&)> arrange;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"not connected", [](OfferWallTest&) { tapjoy::testing::SetConnected(false); },
         "showStarted p1 [3 Tapjoy isn't connected.]"},
        {"not available",
         [](OfferWallTest&) { tapjoy::Network().ScriptLoad("wall", adsim::LoadOutcome::Unavailable()); },
         "showStarted p1 [3 Tapjoy offerwall is not available.]"},
        {"request failed",
         [](OfferWallTest&) {
             tapjoy::Network().ScriptLoad("wall", adsim::LoadOutcome::Failed(42, "offline"));
         },
         "showStarted p1 [42 offline]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new delegate for each row keeps earlier events out of the comparison. It must be
        // replaced before ReadyManager(), which hands it to the manager.
        delegate = std::make_shared<RecordingDelegate>();
        auto m = ReadyManager();
        // Arranged after ReadyManager(), because that call connects Tapjoy and would undo the "not
        // connected" row.
        row.arrange(*this);
        m->show("offerWall", "p1", Json());
        Settle();
        EXPECT_EQ(Events(), std::vector<std::string>{row.expected});
        EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
    }

    delegate = std::make_shared<RecordingDelegate>();
    // Without a "*" entry only "p1" is mapped, so "p2" is refused with code 2.
    auto unmapped = UlqAdsTapjoyOfferWallManager::initWithUIViewControllerGetter(nullptr, Json{{"p1", "w"}}, false);
    unmapped->setDelegate(delegate);
    unmapped->show("offerWall", "p2", Json());
    tapjoy::testing::SetConnected(true);
    auto noUser = Manager();
    noUser->show("offerWall", "p3", Json());
    // No Settle() before this check: both refusals arrive while show is running. The two managers
    // share the delegate, so their events stand in call order.
    EXPECT_EQ(Events(), (std::vector<std::string>{"showStarted p2 [2 No mapping for placement.]",
                                                  "showStarted p3 [3 Tapjoy userId is empty.]"}));
}

TEST_F(OfferWallTest, ASecondShowWhileOneRunsIsRefused) {
    auto m = ReadyManager(false);
    // The first request gets no answer and stays open, so the single event can only belong to the
    // second show.
    tapjoy::Network().ScriptLoad("wall", adsim::LoadOutcome::Unanswered());
    m->show("offerWall", "p1", Json());
    m->show("offerWall", "p1", Json());
    Settle();
    EXPECT_EQ(Events(), std::vector<std::string>{"showStarted p1 [3 Tapjoy offerwall is playing.]"});
}

TEST_F(OfferWallTest, ARefusedUserIdEndsTheShow) {
    tapjoy::testing::SetConnected(true);
    // Must be set before the id is handed over, as the refusal answers that request.
    hostkit::settings::Override("sim.ads.tapjoy.userIdRefused", true);
    auto m = Manager();
    m->setUserIdentifier(std::string("player"), Json());
    Settle();
    m->show("offerWall", "p1", Json());
    Settle();
    EXPECT_EQ(Events(), std::vector<std::string>{"showStarted p1 [3 Tapjoy setUserId is failed.]"});
    EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
}

TEST_F(OfferWallTest, ClosingTheIndicatorCancelsAndLateContentIsNotPresented) {
    auto m = ReadyManager();
    // The delay leaves the content request open while the indicator's close button is tapped.
    hostkit::settings::Override("sim.ads.tapjoy.latencyMs", 1000);
    m->show("offerWall", "p1", Json());
    Settle();
    // Stops the test if the overlay is missing, as the next line takes the first child.
    ASSERT_EQ(controller.view()->Children().size(), 1u);
    auto* overlay = dynamic_cast<hostkit::ui::Overlay*>(controller.view()->Children()[0]);
    ASSERT_NE(overlay, nullptr);
    overlay->CloseButton().Tap();
    Settle();
    // Moves past the 1000 ms so that the content does arrive, after the cancel.
    AdvanceSeconds(1);
    Settle();
    // Unlike the failures above, a cancel sends showFinished after the failed showStarted.
    EXPECT_EQ(Events(), (std::vector<std::string>{"showStarted p1 [3 Tapjoy offerwall is cancelled.]",
                                                  "showFinished p1"}));
    EXPECT_EQ(Presented(), 0u);
}

TEST_F(OfferWallTest, OnlyTheLastUserIdRequestBeforeConnectingIsAnswered) {
    std::vector<std::string> answered;
    // Records "a" whatever the result, so even a failure answer to the replaced request would be
    // noticed.
    UlqAdsTapjoy::setUserIdentifier("a", [&](bool, const auto&) { answered.push_back("a"); });
    UlqAdsTapjoy::setUserIdentifier("b", [&](bool ok, const auto&) { answered.push_back(ok ? "b" : "b failed"); });
    Settle();
    EXPECT_TRUE(answered.empty());
    UlqAdsTapjoy::initialize("tapjoy-key", false);
    Settle();
    EXPECT_EQ(answered, std::vector<std::string>{"b"});
    EXPECT_EQ(tapjoy::UserID(), "b");
    for (const hostkit::record::Call& c : hostkit::record::Calls("sim.ads.tapjoy"))
        EXPECT_EQ(c.args.ToJson().dump().find("tapjoy-key"), std::string::npos);
}

TEST_F(OfferWallTest, ADisabledTapjoyNeverReachesItsIronSourceAdapter) {
    // The gates outlive the test, so they are installed once per process.
    static std::once_flag once;
    std::call_once(once, [] { UlqAdsTapjoy::installAdapterGates(false); });
    UlqAdsMPMediationSettings::sharedInstance().tapjoyEnabled = false;
    struct Failures : adsim::ironsource::AdapterDelegate {
        std::string failure;
        void adapterRewardedVideoDidFailToLoad(const adsim::ironsource::Error& e) override {
            failure = std::to_string(e.code) + " " + e.description;
        }
    } failures;
    adsim::ironsource::Adapters().Get("Tapjoy")->loadRewardedVideo(hostkit::Value(), failures);
    EXPECT_EQ(failures.failure, "-1 [ulqads][IS]Tapjoy disabled");
    EXPECT_TRUE(hostkit::record::Calls("sim.ads.ironsource").empty());
    UlqAdsMPMediationSettings::sharedInstance().tapjoyEnabled = true;
}

} // namespace
} // namespace ulqads::testing
