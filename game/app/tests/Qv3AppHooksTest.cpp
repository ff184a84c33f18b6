// The application's hooks around a running game: the Lightning animation
// callback, the Zen ambience through mute and the game start, the return
// from the background, the metrics at a focus loss and a full-screen ad
// holding the update step.

#include <string>

#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/tests/PopupTestKit.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/zen/ZenBoard.h"
#include "hostkit/clock/Clock.h"
#include "game/services/Qv3InterstitialController.h"

namespace gametest {
namespace {

using Qv3AppHooksTest = ShellTest;

// A Lightning board that counts the finished-animation calls.
class CountingSpeedBoard : public SpeedBoard {
public:
    void AnimFinished() override { ++finished; }
    int finished = 0;
};

TEST_F(Qv3AppHooksTest, AStoppedAnimationReachesOnlyALightningBoardInLightning) {
    struct Case {
        int mode;
        bool lightningBoard;
        int finished;
    };
    const Case cases[] = {{4, true, 1}, {0, true, 0}, {4, false, 0}};
    for (const Case& c : cases) {
        auto* counting = c.lightningBoard ? new CountingSpeedBoard() : nullptr;
        StartBoard(c.mode, counting != nullptr ? counting : new Board());
        app->KelAnimStopped(7);
        if (counting != nullptr) {
            EXPECT_EQ(counting->finished, c.finished) << "mode " << c.mode;
        }
        app->RemoveBoard();
    }
}

TEST_F(Qv3AppHooksTest, TheZenAmbiencePlaysFromTheStartAndFallsSilentWhileMuted) {
    static_cast<CoreAudioSoundManager*>(app->mSoundManager)->Enable(true);
    roots.WriteContent("ambient/Forest.caf", Wave(441000));
    profile.SetTutorialCleared(19, true);
    profile.mAmbientSoundOn = true;
    profile.mAmbientSoundFile = "Forest.caf";
    app->mZenAmbientVolume = 0.5;
    app->DoNewGame(1);
    auto* zen = dynamic_cast<ZenBoard*>(app->mBoard);
    ASSERT_NE(zen, nullptr);
    ASSERT_NE(zen->mAmbientInstance, nullptr);
    // The ambience is started (the mixer stops it later, off this thread) and its channel set.
    auto channel = [&] { return static_cast<CoreAudioSoundManager*>(app->mSoundManager)->mVolumes[2].load(); };
    EXPECT_TRUE(zen->mAmbientInstance->IsPlaying());
    EXPECT_DOUBLE_EQ(channel(), 0.5);
    app->Mute(false);
    EXPECT_DOUBLE_EQ(channel(), 0.0);
    app->Unmute(false);
    EXPECT_DOUBLE_EQ(channel(), 0.5);
    EXPECT_TRUE(zen->mAmbientInstance->IsPlaying());
    // A track that is not there leaves the game silent.
    profile.mAmbientSoundFile = "Nowhere.caf";
    zen->LoadAmbientSound();
    EXPECT_EQ(zen->mAmbientInstance, nullptr);
    zen->PlayZenNoise();
}

TEST_F(Qv3AppHooksTest, BackAfterMoreThan45SecondsWithNoSavedGameTheStartInterstitialIsAskedFor) {
    struct Case {
        int awaySeconds;
        bool savedOnFocusLoss;
        bool asked;
    };
    const Case cases[] = {{45, false, false}, {46, false, true}, {46, true, false}};
    for (const Case& c : cases) {
        const double now = hostkit::clock::WallSeconds();
        app->mAdController->mPlacement.clear();
        app->mBackgroundTime = static_cast<int64_t>(now) - c.awaySeconds;
        app->mSavedOnFocusLoss = c.savedOnFocusLoss;
        Vilo::gInterstitialController->timestamp = 0;
        app->GotFocus();
        // No interstitial is ever ready here: asking prepares the one of the position.
        EXPECT_EQ(app->mAdController->mPlacement == "GameStart_IronSource", c.asked) << c.awaySeconds;
        EXPECT_EQ(Vilo::gInterstitialController->timestamp, hostkit::clock::WallSeconds()); // the timer's start is now
    }
}

TEST_F(Qv3AppHooksTest, AFocusLossSavesTheMetricsQueueAndForgetsTheLaunchSource) {
    MetricsManager& metrics = *app->mMetricsManager;
    metrics.mLaunchSource[0] = "push";
    metrics.BeginReport("Held", "1.0", true);
    metrics.EndReport(true);
    app->LostFocus();
    EXPECT_EQ(metrics.mLaunchSource[0], "");
    // A manager of the next run finds the queue in its file.
    MetricsManager next;
    ASSERT_EQ(next.mReports.size(), metrics.mReports.size());
    EXPECT_STREQ(next.mReports.back()->mData.StringForPath("$.MetricsType", ""), "Held");
}

TEST_F(Qv3AppHooksTest, APlatformResignPausesTheGameInPlayAndTheFocusUnpausesIt) {
    struct Case {
        bool deferredResign;
        int state;
        bool paused;
    };
    // Only a resign from the platform pauses the game, and only in play.
    const Case cases[] = {{true, 21, true}, {false, 21, false}, {true, 16, false}};
    auto* driver = static_cast<Vilo::iPhoneOSAppDriver*>(app->mAppDriver);
    for (const Case& c : cases) {
        Board* board = StartBoard(0, new Board());
        app->mGameSetUp = true;
        app->mInterfaceState = c.state;
        driver->mFocusLost = c.deferredResign;
        app->LostFocus();
        EXPECT_EQ(board->mAppLostFocus, c.deferredResign) << c.deferredResign << " " << c.state;
        EXPECT_EQ(board->mPaused, c.paused) << c.deferredResign << " " << c.state;
        driver->mFocusLost = false;
        app->GotFocus();
        EXPECT_FALSE(board->mPaused);
        app->RemoveBoard();
    }
}

TEST_F(Qv3AppHooksTest, AFullScreenAdHoldsTheWholeUpdateStep) {
    const int idle = Qv3App::mIdleTicksForButton;
    app->mAdController->mAdShowing = true;
    app->UpdateFrames();
    EXPECT_EQ(Qv3App::mIdleTicksForButton, idle);
    app->mAdController->mAdShowing = false;
    app->UpdateFrames();
    EXPECT_EQ(Qv3App::mIdleTicksForButton, idle + 1);
}

} // namespace
} // namespace gametest
