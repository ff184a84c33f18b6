// Frame driving on the virtual clock: the update steps and their time
// accumulator, the timer and display-link paths, presenting and rotations,
// on a launched application drawing headless on EGL.

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/app/GameView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

// An application that notes the time of every update.
class FrameApp : public ViloAppBase {
public:
    FrameApp() {
        mAutoStartLoadingThread = false;
        mWidth = 32;
        mHeight = 16;
    }
    void UpdateFrames() override {
        ViloAppBase::UpdateFrames();
        updates.push_back(hostkit::clock::MonotonicMs());
        if (onUpdate) onUpdate();
    }
    void UIOrientationChanged(int orientation) override { turns.push_back(orientation); }
    bool IsUIOrientationAllowed(int orientation) override { return orientation == 3 || orientation == 4; }
    iPhoneOSAppDriver* driver() { return static_cast<iPhoneOSAppDriver*>(mAppDriver); }
    std::vector<uint64_t> updates;
    std::vector<int> turns;
    std::function<void()> onUpdate; // runs after each update is noted
};

// A widget that draws on every frame and counts its draws.
class CountingWidget : public Widget {
public:
    void Draw(Graphics*) override { ++draws; }
    int draws = 0;
};

class FramesTest : public hostkit::testing::HostTest {
protected:
    FramesTest() {
        bridges::testing::ForgetCaches();
        roots.WriteContent("Info.json",
                           R"({"UIInterfaceOrientation": "UIInterfaceOrientationLandscapeRight"})");
        roots.WriteContent("Info.plist", "");
        hostkit::settings::Override("screen.points", nlohmann::json::array({32, 16}));
        hostkit::settings::Override("screen.scale", 1);
        app = std::make_unique<FrameApp>();
        SetAppDriver(app->driver());
        delegate = std::make_unique<ViloApplicationDelegate>();
        launched = delegate->initApplicaion();
        driver = app->driver();
        app->mLoaded = true; // no loading thread: the limit of updates in a row holds
        driver->ClearUpdateBacklog(false);
        app->updates.clear();
    }
    ~FramesTest() override {
        if (widget) app->mWidgetManager->RemoveWidget(widget.get());
        delegate.reset();
        app.reset();
        SetAppDriver(nullptr);
        bridges::testing::ForgetCaches();
    }

    // Steps until the clock moves (the step slept): the updates run meanwhile.
    size_t UpdatesBeforeTheClockMoves() {
        const size_t before = app->updates.size();
        const uint64_t start = hostkit::clock::MonotonicMs();
        for (int i = 0; i < 1000 && hostkit::clock::MonotonicMs() == start; ++i) driver->UpdateAppStep(nullptr);
        return app->updates.size() - before;
    }
    // Steps for ms of clock time; answers how many steps that took.
    int StepFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        int steps = 0;
        for (; hostkit::clock::MonotonicMs() < end; ++steps) driver->UpdateAppStep(nullptr);
        return steps;
    }
    // A top-level widget, so that every draw of the screen draws something.
    void AddDrawingWidget() {
        widget = std::make_unique<CountingWidget>();
        widget->Resize(0, 0, 32, 16);
        app->mWidgetManager->AddWidget(widget.get());
    }

    std::unique_ptr<FrameApp> app;
    std::unique_ptr<ViloApplicationDelegate> delegate;
    iPhoneOSAppDriver* driver = nullptr;
    bool launched = false;
    std::unique_ptr<CountingWidget> widget;
};

// Timer ticks, each running up to 33 steps.
TEST_F(FramesTest, TimerTicksRunTenMillisecondUpdates) {
    ASSERT_TRUE(launched);
    delegate->startTimer();
    EXPECT_TRUE(delegate->isTimerActive());
    delegate->stopTimer(); // the ticks are driven by hand below
    EXPECT_FALSE(delegate->isTimerActive());
    // A tick runs the updates that are due and ends at the first step that
    // would wait for the next one: 12 ms between ticks make one or two
    // updates a tick, and the tick itself never sleeps.
    const uint64_t start = hostkit::clock::MonotonicMs();
    while (hostkit::clock::MonotonicMs() < start + 1000) {
        const size_t before = app->updates.size();
        const uint64_t tickStart = hostkit::clock::MonotonicMs();
        delegate->timerCallback();
        EXPECT_LE(app->updates.size() - before, 2u);
        EXPECT_EQ(hostkit::clock::MonotonicMs(), tickStart);
        hostkit::clock::testing::Advance(12);
    }
    const uint64_t elapsed = hostkit::clock::MonotonicMs() - start;
    // One update per 10 ms on average (a late one is caught up at once).
    EXPECT_NEAR(double(app->updates.size()), double(elapsed) / 10.0, 3.0) << elapsed;
}

// The platform timer on the run loop: between ticks the loop waits for the
// next one.
TEST_F(FramesTest, TimerOnTheRunLoopDrivesOneUpdatePerTenMilliseconds) {
    ASSERT_TRUE(launched);
    delegate->resumeTheGame();
    ASSERT_TRUE(delegate->isTimerActive());
    const uint64_t start = hostkit::clock::MonotonicMs();
    hostkit::runloop::testing::RunFor(1000);
    const uint64_t elapsed = hostkit::clock::MonotonicMs() - start;
    EXPECT_GE(elapsed, 1000u);
    EXPECT_LT(elapsed, 1200u);
    EXPECT_NEAR(double(app->updates.size()), double(elapsed) / 10.0, 3.0) << elapsed;
    delegate->pauseTheGame();
    const size_t count = app->updates.size();
    hostkit::runloop::testing::RunFor(200);
    EXPECT_EQ(app->updates.size(), count);
}

// A screen's hold keeps the frames stopped whatever asks for them; its
// release goes on where the game stood, without catching up the time held,
// and a pause in force meanwhile still keeps them stopped.
TEST_F(FramesTest, AHeldGameRunsNoUpdatesAndCatchesNoneUpOnItsRelease) {
    ASSERT_TRUE(launched);
    delegate->resumeTheGame();
    hostkit::runloop::testing::RunFor(100);
    delegate->holdTheGame(true);
    const size_t held = app->updates.size();
    delegate->resumeTheGame();
    delegate->applicationDidBecomeActive();
    hostkit::runloop::testing::RunFor(1000);
    EXPECT_EQ(app->updates.size(), held);
    delegate->holdTheGame(false);
    hostkit::runloop::testing::RunFor(100);
    EXPECT_NEAR(double(app->updates.size() - held), 10.0, 3.0) << "the held second was caught up";
    delegate->pauseTheGame();
    delegate->holdTheGame(true);
    delegate->holdTheGame(false);
    const size_t paused = app->updates.size();
    hostkit::runloop::testing::RunFor(200);
    EXPECT_EQ(app->updates.size(), paused);
    delegate->resumeTheGame();
    hostkit::runloop::testing::RunFor(100);
    EXPECT_GT(app->updates.size(), paused);
}

// A screen that comes while a tick or a refresh is under way, with time to
// catch up, holds the game at once: no update of that tick or refresh runs
// after it, whether input the tick's run-loop pass delivered opened it or an
// update did.
TEST_F(FramesTest, AHoldEndsTheUpdatesOfTheTickOrRefreshUnderWay) {
    ASSERT_TRUE(launched);
    const auto hold = [&] { delegate->holdTheGame(true); };
    struct Case {
        const char* name;
        bool fromUpdate;  // else from a run-loop pass
        bool displayLink; // else a timer tick
        size_t updates;   // the updates that run, the holding one included
    };
    for (const Case& c : {Case{"input in a tick", false, false, 0}, Case{"an update in a tick", true, false, 1},
                          Case{"an update in a refresh", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        driver->InvalidateTimeStamp();
        driver->DisplayLinkUpdateAppStep(10.0);
        driver->ClearUpdateBacklog(false);
        app->updates.clear();
        hostkit::clock::testing::Advance(150);
        if (c.fromUpdate)
            app->onUpdate = [&] {
                app->onUpdate = nullptr;
                hold();
            };
        else
            hostkit::runloop::RunLoop::Current().Post(hold);
        if (c.displayLink)
            driver->DisplayLinkUpdateAppStep(10.15);
        else
            delegate->timerCallback();
        EXPECT_TRUE(delegate->isGameHeld());
        EXPECT_EQ(app->updates.size(), c.updates);
        delegate->holdTheGame(false);
        delegate->pauseTheGame();
    }
}

TEST_F(FramesTest, ATickOfManyUpdatesDrawsAndPresentsOnce) {
    ASSERT_TRUE(launched);
    AddDrawingWidget();
    driver->mMaxUpdatesInARow = 50;
    delegate->timerCallback(); // the view drops the first present it is offered
    hostkit::clock::testing::Advance(100);
    const size_t updates = app->updates.size();
    const int draws = widget->draws, presents = hostkit::gl::testing::PresentCount();
    delegate->timerCallback();
    EXPECT_EQ(app->updates.size() - updates, 10u);
    EXPECT_EQ(widget->draws - draws, 1);
    EXPECT_EQ(hostkit::gl::testing::PresentCount() - presents, 1);
}

// However the steps are driven (the timer on the run loop, a loop of steps
// such as a modal dialog's, the display link), updates keep their 10 ms and
// at most one frame is drawn and presented each display refresh.
TEST_F(FramesTest, FramesAreDrawnAndPresentedAtMostAtTheDisplayRate) {
    ASSERT_TRUE(launched);
    AddDrawingWidget();
    driver->mMaxUpdatesInARow = 50;
    enum class Driver { Timer, Steps, DisplayLink };
    const struct {
        double hz;
        Driver by;
    } cases[] = {{60, Driver::Timer}, {30, Driver::Timer},       {60, Driver::Steps},
                 {30, Driver::Steps}, {60, Driver::DisplayLink}, {30, Driver::DisplayLink}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hz << " Hz, driver " << static_cast<int>(c.by));
        hostkit::settings::Override("display.refreshHz", c.hz);
        app->SetBoolean("drivers.ios.use_displaylink", c.by == Driver::DisplayLink);
        StepFor(100); // settles the previous case's timing
        driver->InvalidateTimeStamp();
        const size_t updates = app->updates.size();
        const int draws = widget->draws, presents = hostkit::gl::testing::PresentCount();
        if (c.by == Driver::Steps) {
            EXPECT_LT(StepFor(1000), 800) << "steps sleep while they wait for an update or a refresh";
        } else {
            delegate->resumeTheGame();
            hostkit::runloop::testing::RunFor(1000);
            delegate->pauseTheGame();
        }
        // (The display link drops what its whole milliseconds leave over.)
        EXPECT_NEAR(double(app->updates.size() - updates), 100.0, 6.0);
        EXPECT_LE(widget->draws - draws, int(c.hz) + 1);
        EXPECT_GE(widget->draws - draws, int(c.hz) - 3);
        EXPECT_EQ(hostkit::gl::testing::PresentCount() - presents, widget->draws - draws);
    }
}

TEST_F(FramesTest, CatchingUpIsCappedAtTwoHundredMilliseconds) {
    ASSERT_TRUE(launched);
    driver->mMaxUpdatesInARow = 50;
    StepFor(100);
    hostkit::clock::testing::Advance(5000);
    EXPECT_EQ(UpdatesBeforeTheClockMoves(), 20u);

    // The limit of updates in a row forces a draw in between, then catching up goes on.
    driver->mMaxUpdatesInARow = 10;
    StepFor(100);
    hostkit::clock::testing::Advance(5000);
    EXPECT_EQ(UpdatesBeforeTheClockMoves(), 20u);
}

TEST_F(FramesTest, RelaxedBacklogDoesNotCatchUp) {
    ASSERT_TRUE(launched);
    driver->mMaxUpdatesInARow = 50;
    driver->ClearUpdateBacklog(true);
    hostkit::clock::testing::Advance(150);
    EXPECT_EQ(UpdatesBeforeTheClockMoves(), 1u) << "the accumulator is dropped after the update";
    StepFor(300);
    for (size_t i = 2; i < app->updates.size(); ++i) EXPECT_GE(app->updates[i] - app->updates[i - 1], 10u);
    // After the countdown it catches up again.
    StepFor(1000);
    hostkit::clock::testing::Advance(150);
    const size_t caughtUp = UpdatesBeforeTheClockMoves(); // 150 ms and what was left over
    EXPECT_GE(caughtUp, 15u);
    EXPECT_LE(caughtUp, 16u);
}

TEST_F(FramesTest, DisplayLinkStepsFollowTheRefreshInterval) {
    ASSERT_TRUE(launched);
    driver->InvalidateTimeStamp();
    struct Case {
        double interval; // seconds since the previous refresh
        size_t steps;
        int remainder;
    };
    // 33.5 ms is 33 whole milliseconds: 3 steps and 3 ms, 6, 9, then 4 steps and 2 ms.
    const Case cases[] = {{0, 1, 0},        {0.0335, 3, 3}, {0.0335, 3, 6}, {0.0335, 3, 9},
                          {0.0335, 4, 2},   {0.0045, 1, 6}, {2.0, 10, 6},   {0.0085, 1, 4}};
    double t = 10.0;
    for (const Case& c : cases) {
        t += c.interval;
        const size_t before = app->updates.size();
        driver->DisplayLinkUpdateAppStep(t);
        EXPECT_EQ(app->updates.size() - before, c.steps) << c.interval;
        EXPECT_EQ(driver->mRemainderMs, c.remainder) << c.interval;
    }
    driver->InvalidateTimeStamp();
    const size_t before = app->updates.size();
    driver->DisplayLinkUpdateAppStep(t + 5.0);
    EXPECT_EQ(app->updates.size() - before, 1u) << "the first refresh after invalidation runs one step";
}

TEST_F(FramesTest, DisplayLinkDrivesFramesOnItsRefresh) {
    ASSERT_TRUE(launched);
    app->SetBoolean("drivers.ios.use_displaylink", true);
    delegate->resumeTheGame();
    EXPECT_TRUE(delegate->isVsyncEnabled());
    EXPECT_FALSE(delegate->isTimerActive());
    hostkit::runloop::testing::RunFor(1000);
    // 60 refreshes of 16.67 ms: 1 step each after the first, plus the 6.67 ms carried.
    EXPECT_GE(app->updates.size(), 95u);
    EXPECT_LE(app->updates.size(), 101u);
    delegate->pauseVsync();
    const size_t count = app->updates.size();
    hostkit::runloop::testing::RunFor(200);
    EXPECT_EQ(app->updates.size(), count);
    delegate->pauseTheGame();
    EXPECT_FALSE(delegate->isVsyncEnabled());
    EXPECT_FALSE(delegate->isGameRunning());
}

TEST_F(FramesTest, IdleFramesStillPresentOnceASecond) {
    ASSERT_TRUE(launched);
    hostkit::gl::testing::Reset();
    // Nothing in the widget tree draws: a present comes every 1000 ms (the
    // view drops the very first one it is offered).
    StepFor(3500);
    EXPECT_EQ(hostkit::gl::testing::PresentCount(), 2);
}

TEST_F(FramesTest, NothingRunsOrIsPresentedInTheBackground) {
    ASSERT_TRUE(launched);
    hostkit::gl::testing::Reset();
    driver->mInBackground = true;
    for (int tick = 0; tick < 10; ++tick) {
        delegate->timerCallback();
        hostkit::clock::testing::Advance(13);
    }
    driver->DisplayLinkUpdateAppStep(1.0);
    driver->Redraw();
    EXPECT_TRUE(app->updates.empty());
    EXPECT_EQ(hostkit::gl::testing::PresentCount(), 0);
}

TEST_F(FramesTest, RotationSwitchesHalfwayAndPausesUpdatesUntilItEnds) {
    ASSERT_TRUE(launched);
    ASSERT_EQ(driver->GetUIOrientation(), 3);
    driver->RotateUI(3, 0.3f);
    EXPECT_FALSE(driver->ShouldPauseUpdates()) << "the same orientation does nothing";
    const uint64_t start = hostkit::clock::MonotonicMs();
    driver->RotateUI(4, 0.3f);
    EXPECT_TRUE(driver->ShouldPauseUpdates());
    uint64_t turnedAt = 0, endedAt = 0;
    while (hostkit::clock::MonotonicMs() < start + 400) {
        driver->UpdateAppStep(nullptr);
        if (!turnedAt && driver->GetUIOrientation() == 4) turnedAt = hostkit::clock::MonotonicMs() - start;
        if (!endedAt && !driver->ShouldPauseUpdates()) endedAt = hostkit::clock::MonotonicMs() - start;
    }
    EXPECT_GE(turnedAt, 151u);
    EXPECT_LE(turnedAt, 161u);
    EXPECT_GE(endedAt, 301u);
    EXPECT_LE(endedAt, 311u);
    EXPECT_EQ(app->turns, std::vector<int>{4});
}

TEST_F(FramesTest, ControllersAllowTheApplicationsOrientationsAndRotateIt) {
    ASSERT_TRUE(launched);
    EXPECT_EQ(delegate->viewController()->SupportedOrientations(), 24);
    EXPECT_EQ(hostkit::ui::Window::Key().RootViewController()->SupportedOrientations(), 24);
    EXPECT_FALSE(hostkit::ui::sim::RotateTo(1, 0.3)) << "portrait is not allowed";
    ASSERT_TRUE(hostkit::ui::sim::RotateTo(4, 0.3));
    EXPECT_TRUE(driver->ShouldPauseUpdates());
    StepFor(400);
    EXPECT_EQ(driver->GetUIOrientation(), 4);
    EXPECT_EQ(Bridge_GetAppOrientation(), 4);
    EXPECT_EQ(app->turns, std::vector<int>{4});
    EXPECT_FALSE(driver->ShouldPauseUpdates());
}

TEST_F(FramesTest, TickDuringRotationBookkeepingOnlyCountsTime) {
    ASSERT_TRUE(launched);
    delegate->rotateOrientationFrom(3, 4);
    EXPECT_TRUE(delegate->isRotating());
    EXPECT_TRUE(delegate->isTimerActive()) << "started for the rotation";
    hostkit::runloop::testing::RunFor(590);
    EXPECT_TRUE(app->updates.empty());
    hostkit::runloop::testing::RunFor(30);
    EXPECT_FALSE(delegate->isRotating());
    EXPECT_FALSE(delegate->isTimerActive()) << "and stopped after it";
}

} // namespace
} // namespace Vilo
