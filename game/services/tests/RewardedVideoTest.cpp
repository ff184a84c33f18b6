/*
 * Drives rewarded videos by feeding ad module events to the game and checking what the ad
 * controller, board, profile, reports and telemetry hold afterwards. A video's result first lands
 * in the controller's results; a later controller or frame update is what the tests run before
 * they expect the ad to be no longer showing and the game to have acted on it. Time moves only
 * through the fixture's waits, so the one-second and seven-second limits are tested to their
 * edges. The tests share the fixture's module, controller and app, and several clear recorded
 * calls or results between phases.
 */
#include <string>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/services/tests/AdsTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/prefs/Prefs.h"

namespace adstest {
namespace {

constexpr const char* kRewarded = "rewardedInterstitial";

// A board whose game end is counted rather than played out.
class CountingBoard : public Vilo::Board {
public:
    // Sets mGameOver as well as counting, so a test that cleared or preset the flag can tell a
    // real end from a granted continue.
    void _GameOver(bool, bool) override {
        ++gameOvers;
        mGameOver = true;
    }
    int gameOvers = 0;
};

class RewardedVideoTest : public AdsTest {
protected:
    enum class Step { Start, Close, Reward, Refused, Wait500, Wait1000 };

    void Run(Step step) {
        switch (step) {
        case Step::Start: module->Event(kRewarded, "showStarted"); break;
        case Step::Close: module->Event(kRewarded, "showFinished"); break;
        case Step::Reward: module->Reward(kRewarded); break;
        // A refusal is the same showStarted event carrying an extra argument, not an event of its
        // own.
        case Step::Refused: module->Event(kRewarded, "showStarted", "refused"); break;
        case Step::Wait500: Wait(500); break;
        case Step::Wait1000: Wait(1000); break;
        }
    }
    // The results delivered by each step: '.' none, '1' rewarded, '0' not.
    std::string Play(const std::vector<Step>& steps) {
        // One character per step, so the string lines up with the step list: Start, Reward, Close,
        // Wait1000 giving "..1." means the result came with the close, not with the reward.
        std::string delivered;
        for (Step step : steps) {
            const size_t before = adController->results.size();
            Run(step);
            const size_t after = adController->results.size();
            // One character cannot show two results, so a step that delivers more than one has to
            // fail here.
            EXPECT_LE(after, before + 1);
            delivered += after == before ? '.' : adController->results.back() ? '1' : '0';
        }
        return delivered;
    }
};

// A reward that comes first is held until the close, while a close that comes first opens a
// one-second wait for the reward. Within it, a reward at 500 ms delivers 1 at once; without one,
// the second 500 ms step delivers 0. After a result, later events for that video add nothing.
TEST_F(RewardedVideoTest, EachVideoDeliversOneResultWhateverOrderItsCloseAndRewardCome) {
    using S = Step;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* delivered;
    };
    const Case cases[] = {
        {"reward before the close", {S::Start, S::Reward, S::Close, S::Wait1000}, "..1."},
        {"reward half a second after the close", {S::Start, S::Close, S::Wait500, S::Reward, S::Wait1000}, "...1."},
        {"no reward: the 1 s wait gives up", {S::Start, S::Close, S::Wait500, S::Wait500}, "...0"},
        {"a reward after the result is dropped", {S::Start, S::Close, S::Wait1000, S::Reward, S::Close}, "..0.."},
        {"a refused show ends at once", {S::Refused, S::Wait1000, S::Reward}, "0.."},
        {"a close with no start seen", {S::Close, S::Wait1000}, "0."},
        {"a reward with no start seen ends it", {S::Reward, S::Close}, "1."},
    };
    for (const Case& c : cases) {
        adController->results.clear();
        ShowVideo("GameOver_Boost");
        EXPECT_EQ(Play(c.steps), c.delivered) << c.what;
        // The wait must be over by the end of each case, or its expiry could deliver a result into
        // the next one.
        EXPECT_FALSE(videos().Delegate().TimerPending()) << c.what;
        adController->Update();
        EXPECT_FALSE(adController->mAdShowing) << c.what;
    }
    // With no video asked for, a stray close or reward gives the game nothing.
    adController->results.clear();
    hostkit::log::Take();
    EXPECT_EQ(Play({Step::Close, Step::Reward, Step::Wait1000}), "...");
    EXPECT_EQ(LogLinesWith("dropped: the video's result was delivered"), 2);
}

TEST_F(RewardedVideoTest, ALoadThatNeverStartsEndsWithTheNoAdsDialogAfterSevenSeconds) {
    // The application delegate and its driver, whose update steps a loading video holds.
    Vilo::iPhoneOSAppDriver driver(app.get());
    ViloApplicationDelegate delegate;
    delegate.setAppDriver(&driver);
    module->Event(kRewarded, "loadStarted");
    EXPECT_TRUE(videos().Delegate().Spinner().IsAnimating());
    EXPECT_TRUE(driver.mUpdateSuspended);
    // Stops 1 ms short of the limit: nothing at 6999 ms, then the dialog and a single false result
    // at 7000 ms.
    Wait(6999);
    EXPECT_TRUE(adController->results.empty());
    Wait(1);
    EXPECT_NE(app->GetDialog(78), nullptr);
    EXPECT_EQ(adController->results, (std::vector<bool>{false}));
    EXPECT_FALSE(videos().Delegate().Spinner().IsAnimating());
    EXPECT_FALSE(driver.mUpdateSuspended);
    // The dialog has to go before the second half, which checks that 78 does not come up again.
    app->KillDialog(78);
    // A start in time takes the spinner and the time-out away.
    adController->results.clear();
    module->Event(kRewarded, "loadStarted");
    Wait(3000);
    module->Event(kRewarded, "showStarted");
    EXPECT_FALSE(videos().Delegate().Spinner().IsAnimating());
    EXPECT_EQ(videos().Delegate().AdStack(), (std::set<std::string>{"AdClosed", "AdRewarded"}));
    // 3000 ms of loading plus these 7000 ms passes the limit counted from the load and from the
    // start alike.
    Wait(7000);
    EXPECT_EQ(app->GetDialog(78), nullptr);
    EXPECT_TRUE(adController->results.empty());
}

TEST_F(RewardedVideoTest, ContinuesPerGameFollowTheBehaviourControlDocument) {
    constexpr int64_t kNow = 1'700'000'000;
    hostkit::clock::testing::SetWall(static_cast<double>(kNow));
    const std::string document = R"({"Throttles":{"continues":{"conditions":{"classic":0.02}}}})";
    hostkit::prefs::Domain& defaults = *hostkit::prefs::Open("standard");
    // The document is stored as bytes, not as a string, with a timestamp one minute before the
    // wall clock set above.
    defaults.Set("QBC", hostkit::prefs::Value(std::vector<uint8_t>(document.begin(), document.end())));
    defaults.Set("QBCTimestamp", kNow - 60);
    app->mBehaviorControl = std::make_unique<Vilo::Qv3BehaviorControl>();
    hostkit::runloop::testing::RunUntilIdle();
    app->mGameMode = 0; // Classic: two continues a game
    std::vector<bool> answers;
    for (int i = 0; i < 4; ++i) answers.push_back(videos().ContinuesAvailable());
    // The third call is refused and also starts the count again, so the fourth is granted and
    // leaves one continue used. Asking is therefore not a pure query: each call can change the
    // answer to the next.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, true}));
    videos().DisableContinues();
    EXPECT_FALSE(videos().ContinuesAvailable());
    EXPECT_EQ(videos().mContinuesUsed, 1);
    // Resetting also lifts the disabling, not just the count.
    videos().ResetContinues();
    EXPECT_TRUE(videos().ContinuesAvailable());
    app->mGameMode = 1; // no document value: one
    videos().ResetContinues();
    EXPECT_TRUE(videos().ContinuesAvailable());
    EXPECT_FALSE(videos().ContinuesAvailable());
}

// A continue is counted whether or not the video was rewarded. What differs is the outcome: an
// unrewarded one ends the game in mode 0 but lets it go on in mode 1.
TEST_F(RewardedVideoTest, AWatchedContinueGrantsTimeAndAnUnwatchedOneEndsEveryModeButZen) {
    struct Case {
        int mode;
        bool rewarded;
        const char* metric; // nullptr: none
    };
    const Case cases[] = {{0, true, "ClassicContinue"}, {0, false, "ClassicContinue"}, {4, true, "LightningContinue"},
                          {1, true, nullptr},           {1, false, nullptr}};
    for (const Case& c : cases) {
        auto* board = new CountingBoard();
        StartBoard(c.mode, board);
        // Starts from a finished game, so a false flag at the end proves that the continue revived
        // the board.
        board->mGameOver = true;
        const int continues = board->mContinueCount;
        videos().ResetContinues();
        app->DoDigBoardGameOverIAPDialog(0);
        module->calls.clear();
        module->loaded.insert("rewardedInterstitial DefaultRewardedVideo");
        app->DialogButtonDepress(53, 1000);
        EXPECT_EQ(module->Calls("show"), (std::vector<std::string>{"show rewardedInterstitial DefaultRewardedVideo"}));
        EXPECT_TRUE(adController->mAdShowing);
        EXPECT_EQ(app->mRewardName, "GameEndBoost");
        module->Event(kRewarded, "showStarted");
        if (c.rewarded) module->Reward(kRewarded);
        module->Event(kRewarded, "showFinished");
        // Covers the one-second wait for a late reward, which the unrewarded cases need before
        // their result exists.
        Wait(1000);
        // The next video is loaded as this one closes.
        EXPECT_EQ(module->Calls("load").size(), 1u);
        // Discards the reports made so far, so the single one expected below comes from the frame
        // update that handles the result.
        TakeReports();
        app->UpdateFrames();
        EXPECT_FALSE(adController->mAdShowing);
        const auto reports = TakeReports();
        if (c.metric != nullptr) {
            ASSERT_EQ(reports.size(), 1u) << c.mode << c.rewarded;
            EXPECT_EQ(Field(reports[0], "Source"), c.metric);
            EXPECT_EQ(Field(reports[0], "Subtype"), "Ads");
            EXPECT_EQ(Field(reports[0], "Subtype2"), c.rewarded ? "0" : "1");
        } else {
            EXPECT_TRUE(reports.empty()) << c.mode;
        }
        EXPECT_EQ(board->mContinueCount, continues + 1) << c.mode << c.rewarded;
        // For {0, false} this is true: one game over and the flag set again. For {1, false} it is
        // false, as it is for the rewarded cases.
        const bool ends = !c.rewarded && c.mode != 1;
        EXPECT_EQ(board->gameOvers, ends ? 1 : 0) << c.mode << c.rewarded;
        EXPECT_EQ(board->mGameOver, ends) << c.mode << c.rewarded;
        EXPECT_EQ(app->mInterfaceState, 21);
        app->RemoveBoard();
    }
}

TEST_F(RewardedVideoTest, BoostVideosAddOneChargeAndTheSuperBoostStartsItsCoolDown) {
    struct Case {
        bool super;
        bool rewarded;
    };
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        StartBoard(0);
        // Zero stands for no super video yet, so any other value afterwards shows that the
        // cool-down was started.
        profile.mLastSuperAdTime = 0;
        const int64_t tools = profile.GetToolCharges(), supers = profile.GetSuperToolCharges();
        (c.super ? app->mSuperToolVideoAd : app->mToolVideoAd) = true;
        ShowVideo("InGame_Boost");
        EXPECT_EQ(app->mRewardName, "GameBoost");
        module->Event(kRewarded, "showStarted");
        if (c.rewarded) module->Reward(kRewarded);
        module->Event(kRewarded, "showFinished");
        Wait(1000);
        adController->Update();
        // The flag set before the video picks the charge: {super, rewarded} adds 0 tool and 1
        // super charge, {not super, rewarded} the reverse, and an unrewarded video adds neither.
        // Both flags are cleared in all four cases.
        EXPECT_EQ(profile.GetToolCharges() - tools, !c.super && c.rewarded ? 1 : 0) << c.super << c.rewarded;
        EXPECT_EQ(profile.GetSuperToolCharges() - supers, c.super && c.rewarded ? 1 : 0) << c.super << c.rewarded;
        EXPECT_EQ(profile.mLastSuperAdTime != 0, c.super && c.rewarded);
        EXPECT_FALSE(app->mToolVideoAd || app->mSuperToolVideoAd);
        EXPECT_FALSE(app->mBoard->mGameOver); // a boost is no continue
        app->RemoveBoard();
    }
}

TEST_F(RewardedVideoTest, WithoutAVideoNothingPausesAndTheBoostOfferLeavesNoFlagBehind) {
    StartBoard(0);
    app->mRewardName = "GameBoost";
    // A failed show still records the placement, but leaves the reward name from before untouched.
    EXPECT_FALSE(adController->ShowSSRewardedVideo("Other"));
    EXPECT_FALSE(adController->mAdShowing);
    EXPECT_EQ(app->mRewardedVideoPlacement, "Other");
    EXPECT_EQ(app->mRewardName, "GameBoost");
    EXPECT_TRUE(module->Calls("show").empty());
    // The board's video offer: with no video the flag it set goes again.
    app->mSuperToolVideoAd = true;
    app->mBoard->VideoOfferButton(1000);
    EXPECT_FALSE(app->mSuperToolVideoAd);
    // With one, the board's boost video runs.
    app->mToolVideoAd = true;
    module->loaded.insert("rewardedInterstitial DefaultRewardedVideo");
    app->mBoard->VideoOfferButton(1000);
    // The flag stays set while the video runs, since it decides which charge the result will add.
    EXPECT_TRUE(app->mToolVideoAd);
    EXPECT_EQ(module->Calls("show").size(), 1u);
    EXPECT_TRUE(adController->mAdShowing);
}

TEST_F(RewardedVideoTest, TheIronSourceTelemetryFollowsTheVideo) {
    // The provider the application's Init registers.
    app->mTelemetryManager->AddProvider(
        std::make_unique<Vilo::IronSourceAdTelemetryProvider>(app->mTelemetryManager.get()));
    Vilo::AdTelemetryProvider* telemetry = app->mTelemetryManager->GetProvider("ironsource");
    ASSERT_NE(telemetry, nullptr);
    ShowVideo("GameOver_Boost");
    module->Event(kRewarded, "showStarted");
    module->Reward(kRewarded);
    // Fatal, because the next line reads through the pointer. The report is fetched afresh after
    // each event: the reward makes its state Rewarded, then the close makes it Closed.
    ASSERT_NE(telemetry->mLastReport, nullptr);
    EXPECT_EQ(telemetry->mLastReport->GetParamValue("State"), "Rewarded");
    module->Event(kRewarded, "showFinished");
    EXPECT_EQ(telemetry->mLastReport->GetParamValue("State"), "Closed");
    EXPECT_EQ(telemetry->mLastReport->GetParamValue("PlacementName"), "GameOver_Boost");
    EXPECT_EQ(telemetry->mLastReport->GetParamValue("AdType"), "Rewarded Video");
}

} // namespace
} // namespace adstest
