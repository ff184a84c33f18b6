// The application object's update step, small helpers, hooks and sounds.

#include "game/app/Qv3App.h"

#include <algorithm>

#include "framework/anim/KelAnim.h"
#include "framework/app/ResourceManager.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/PerfProfiler.h"
#include "game/app/tests/PopupTestKit.h"
#include "game/player/Profile.h"
#include "game/ui/Tooltip.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"

#include <thread>
#include <nlohmann/json.hpp>

namespace gametest {
namespace {

TEST(StdStringReplaceAllTest, ReplacesLeftToRightResumingAfterEachReplacement) {
    struct Case {
        std::string text, find, replacement, expected;
    };
    const Case cases[] = {{"aaa", "a", "aa", "aaaaaa"},
                          {"a.b.c", ".", "", "abc"},
                          {"abab", "ab", "b", "bb"},
                          {"text", "", "x", "text"},
                          {"", "a", "b", ""},
                          {"%u %u", "%u", "%u%u", "%u%u %u%u"}};
    for (Case c : cases) {
        StdStringReplaceAll(c.text, c.find, c.replacement);
        EXPECT_EQ(c.text, c.expected) << c.find;
    }
}

class Qv3AppCoreTest : public PopupAppTest {
protected:
    ~Qv3AppCoreTest() override {
        if (app->mProfile == &profile) app->mProfile = nullptr;
    }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) app->UpdateFrames();
    }
    Profile profile;
};

TEST_F(Qv3AppCoreTest, TheLayoutComesFromTheStoredPixelHeight) {
    // The kit's screen is 1024x768 pixels: the small layout (the kit then
    // lays its widgets out on 640x480).
    EXPECT_EQ(app->mArtRes, 768);
    EXPECT_EQ(app->mArtScale, 3);
    EXPECT_FALSE(app->mRetina);
    EXPECT_TRUE(app->mArtResFixed);
    EXPECT_EQ(app->mRegKey, "tandrel\\ios\\Qv3");
    EXPECT_EQ(app->mProdName, "Quorvin3 iOS");
    EXPECT_EQ(app->mTitle, L"Quorvin 3");
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.38);
    EXPECT_EQ(std::vector<int>(std::begin(app->mBoostCosts), std::end(app->mBoostCosts)),
              (std::vector<int>{5000, 7500, 5500, 2500, 3500}));
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_TRUE(app->GetBoolean("drivers.ios.use_gles20", false));
}

// The large layout scales the layout constants for the whole process, so it
// is built in a child process for each height.
void BuildAppAtPixelHeight(int height) {
    hostkit::testing::TempRoots roots;
    // The platform stores the larger side of the screen as its height.
    hostkit::settings::Override("screen.points", nlohmann::json::array({height * 3 / 4, height}));
    hostkit::settings::Override("screen.scale", 1);
    Qv3App app;
    // The game also lets 50 updates in a row catch up before a frame must
    // draw (the platform driver starts at 10).
    auto* driver = dynamic_cast<iPhoneOSAppDriver*>(app.mAppDriver);
    std::fprintf(stderr, "layout %dx%d art %d scale %d retina %d updates in a row %d\n", app.mWidth, app.mHeight,
                 app.mArtRes, app.mArtScale, app.mRetina ? 1 : 0, driver != nullptr ? driver->mMaxUpdatesInARow : -1);
    std::exit(0);
}

TEST(Qv3AppLayoutDeathTest, A2048PixelHeightGetsTheLargeLayoutAnd2047TheSmallOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BuildAppAtPixelHeight(2048), testing::ExitedWithCode(0), "layout 2048x1536 art 1536 scale 4 retina 1 updates in a row 50");
    EXPECT_EXIT(BuildAppAtPixelHeight(2047), testing::ExitedWithCode(0), "layout 1024x768 art 768 scale 3 retina 0 updates in a row 50");
}

TEST_F(Qv3AppCoreTest, AWallClockJumpOfMoreThanAnHourIsAddedToTheClockAdjustment) {
    app->mProfile = &profile;
    Step();
    const double start = hostkit::clock::WallSeconds();
    hostkit::clock::testing::SetWall(start + 3600);
    Step();
    EXPECT_EQ(profile.mClockAdjustment, 0);
    hostkit::clock::testing::SetWall(start + 3600 + 3601);
    Step();
    EXPECT_EQ(profile.mClockAdjustment, 3601);
    EXPECT_EQ(profile.mLastWallTime, static_cast<int64_t>(start) + 7201);
}

TEST_F(Qv3AppCoreTest, ANewCalendarDayStartsTheDailyStatistics) {
    app->mProfile = &profile;
    profile.GetLiveStats()[4] = 42;
    profile.mBestScoresOfDay[0] = 900;
    profile.mYear = 1999;
    Step();
    EXPECT_EQ(profile.mStartOfDayStats[4], 42);
    EXPECT_EQ(profile.mBestScoresOfDay[0], 0);
    EXPECT_GT(profile.mYear, 1999);
    profile.mBestScoresOfDay[0] = 5;
    Step(); // the same day: nothing is reset
    EXPECT_EQ(profile.mBestScoresOfDay[0], 5);
}

TEST_F(Qv3AppCoreTest, AQueuedQuitShutsDownWhenTheCountdownReachesZero) {
    app->mQuitCountdown = 0;
    Step(5);
    EXPECT_FALSE(app->IsShuttingDown());
    app->mQuitCountdown = 3;
    Step(2);
    EXPECT_FALSE(app->IsShuttingDown());
    Step();
    EXPECT_TRUE(app->IsShuttingDown());
    EXPECT_EQ(app->mQuitCountdown, 0);
}

TEST_F(Qv3AppCoreTest, ATouchedTooltipIsRemovedOnlyInsideItsRectangle) {
    auto& tooltips = app->mTooltipManager->mTooltips;
    for (int x : {100, 400}) {
        Tooltip tip;
        tip.mBoxPos = {x, 50};
        tip.mWidth = 200;
        tip.mHeight = 100;
        tooltips.push_back(tip);
    }
    EXPECT_FALSE(app->TouchedToolTip(300, 50)); // x = left + width: outside the first, left of the second
    EXPECT_FALSE(app->TouchedToolTip(150, 150));
    EXPECT_TRUE(app->TouchedToolTip(400, 149));
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].mBoxPos.x, 100);
    EXPECT_TRUE(app->TouchedToolTip(100, 50));
    EXPECT_FALSE(app->TouchedToolTip(100, 50));
}

TEST_F(Qv3AppCoreTest, OnlyTheLowerCasePlayCommandIsHandled) {
    KASpriteInst root;
    KASpriteInst child(&root);
    EXPECT_FALSE(app->KelAnimCommand(0, &child, "Play", "intro"));
    EXPECT_FALSE(app->KelAnimCommand(0, &child, "stop", "intro"));
    EXPECT_TRUE(app->KelAnimCommand(0, &child, "play", "intro"));
}

TEST_F(Qv3AppCoreTest, TheFirstTouchReportsTheStoredBadgesOnce) {
    app->mProfile = &profile;
    profile.mName = L"Toucher";
    profile.mInitialBadgeReportPending = true;
    profile.mBadgeLevels[4] = 2;
    app->mMetrics = std::make_unique<Qv3Metrics>();
    Touch touch{};
    app->TouchBegan(&touch);
    EXPECT_FALSE(profile.mInitialBadgeReportPending);
    Qv3App::mIdleTicksForButton = 9;
    app->TouchEnded(&touch);
    EXPECT_EQ(Qv3App::mIdleTicksForButton, 0);
}

TEST_F(Qv3AppCoreTest, OnlyTheLandscapeOrientationsAreAllowed) {
    for (int orientation = 0; orientation < 6; ++orientation)
        EXPECT_EQ(app->IsUIOrientationAllowed(orientation), orientation == 3 || orientation == 4);
}

TEST_F(Qv3AppCoreTest, UnloadingWithoutForceNeedsAListedGroupAndQuestMenuArtSwitchesOnce) {
    Qv3App::mLoadedGroups = {"A"};
    Qv3App::UnloadContent("B", false);
    EXPECT_EQ(Qv3App::mLoadedGroups, std::vector<std::string>{"A"});
    Qv3App::UnloadContent("B", true); // deletes its resources; the list stays
    EXPECT_EQ(Qv3App::mLoadedGroups, std::vector<std::string>{"A"});
    Qv3App::UnloadContent("A", false);
    EXPECT_TRUE(Qv3App::mLoadedGroups.empty());

    Qv3App::mLoadedQuestMenuCategory = -1;
    Qv3App::LoadContentQuestMenu(3);
    Qv3App::LoadContentQuestMenu(3);
    EXPECT_EQ(Qv3App::mLoadedGroups, std::vector<std::string>{"QuestMenu_Cat3"});
    Qv3App::LoadContentQuestMenu(0);
    EXPECT_TRUE(Qv3App::mLoadedGroups.empty());
    Qv3App::LoadContentQuestMenu(-1);
    EXPECT_EQ(Qv3App::mLoadedQuestMenuCategory, -1);
    EXPECT_TRUE(Qv3App::mLoadedGroups.empty());
}

TEST_F(Qv3AppCoreTest, LoaderBindingFollowsTheArtResolutionAndAMissingResourceFails) {
    ResourceManager* manager = app->mResourceManager;
    manager->mArtRes = 960;
    EXPECT_TRUE(ExtractLoaderResources(manager)); // no loader art at this resolution
    manager->mArtRes = 768;
    EXPECT_FALSE(ExtractLoaderResources(manager)); // no manifest: nothing to bind
    EXPECT_FALSE(manager->GetErrorText().empty());
    EXPECT_FALSE(ExtractInitResources(manager));
    EXPECT_EQ(GetIdByResource(nullptr), -1);
}

TEST_F(Qv3AppCoreTest, TheAgeAnswerFromAnotherThreadTakesEffectOnTheMainThreadOnce) {
    std::thread services([this] { app->InitSDKAfterAgeConfirmation(); });
    services.join();
    EXPECT_FALSE(app->mAgeConfirmed.load()); // handed to the main thread
    hostkit::dispatch::RunMainTasks();
    EXPECT_TRUE(app->mAgeConfirmed.load());
    EXPECT_FALSE(app->mAgeCompliant); // no services wrapper: the restrictive answer
    app->mAgeCompliant = true;
    app->InitSDKAfterAgeConfirmation(); // later calls do nothing
    EXPECT_TRUE(app->mAgeCompliant);
}

TEST(PerfProfilerTest, FrameTimesAreClampedAndTheSlowPeakHoldsThenDecays) {
    PerfProfiler profiler;
    profiler.mEnabled = true;
    profiler.mFrameStart = profiler.mPrevFrameStart = 1000; // a frame of 0 ms
    profiler.StartFrameTimer();
    EXPECT_EQ(profiler.mLastFrameTime, 10);
    EXPECT_EQ(profiler.mCurFrameRate, 100);
    profiler.mPrevFrameStart = 0;
    profiler.mFrameStart = 250;
    profiler.StartFrameTimer();
    EXPECT_EQ(profiler.mLastFrameTime, 200);
    EXPECT_EQ(profiler.mCurFrameRate, 5);
    EXPECT_EQ(profiler.mMaxFrameTime, 200);
    EXPECT_EQ(profiler.mMaxFrameTimeHold, 20);
    for (int frame = 0; frame < 20; ++frame) {
        profiler.mPrevFrameStart = profiler.mFrameStart = 0; // 10 ms frames
        profiler.StartFrameTimer();
    }
    EXPECT_EQ(profiler.mMaxFrameTime, 200);
    profiler.StartFrameTimer();
    EXPECT_EQ(profiler.mMaxFrameTime, 199);
}

TEST(PerfProfilerTest, SectionTimersRecordEvenWhileDisabledAndFramesDoNot) {
    PerfProfiler profiler;
    profiler.StartTimer(3);
    profiler.EndTimer(3);
    EXPECT_TRUE(profiler.mSections[3].mActive);
    EXPECT_FALSE(profiler.mSections[2].mActive);
    profiler.StartTimer(8); // outside the eight sections: ignored
    profiler.StartFrameTimer();
    EXPECT_EQ(profiler.mLastFrameTime, 0);
}

} // namespace
} // namespace gametest
