#include "hostkit/runloop/RunLoop.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

namespace hostkit::runloop {
namespace {

using ::testing::ElementsAre;
namespace vclock = hostkit::clock::testing;
using testing::RunFor;
using testing::RunUntil;
using testing::RunUntilIdle;

class RunLoopTest : public hostkit::testing::HostTest {
protected:
    uint64_t Since() const { return clock::MonotonicMs() - start; }
    RunLoop& loop = RunLoop::Main();
    uint64_t start = clock::MonotonicMs();
};

TEST_F(RunLoopTest, AdvanceFiresTimersInTimeOrderAtTheirOwnMillisecond) {
    std::vector<std::pair<char, uint64_t>> fired;
    loop.AddTimer(12.5, 12.5, [&] { fired.push_back({'f', Since()}); });
    loop.AddTimer(30, 0, [&] { fired.push_back({'o', Since()}); });
    vclock::Advance(50);
    EXPECT_THAT(fired, ElementsAre(std::pair{'f', 13ull}, std::pair{'f', 25ull}, std::pair{'o', 30ull},
                                   std::pair{'f', 38ull}, std::pair{'f', 50ull}));
    EXPECT_EQ(Since(), 50u);
}

TEST_F(RunLoopTest, LateRepeatingTimerFiresOnceThenSkipsMissedPeriodsAndNestedAdvanceOnlyMovesTime) {
    std::vector<uint64_t> fired;
    loop.AddTimer(10, 10, [&] {
        fired.push_back(Since());
        if (fired.size() == 1)
            clock::SleepMs(35); // a callback that sleeps: time moves, no timer runs inside
    });
    vclock::Advance(60);
    EXPECT_THAT(fired, ElementsAre(10u, 45u, 50u, 60u)); // 20, 30 and 40 were missed: one late firing
}

TEST_F(RunLoopTest, RunForEndsWhenATimerCallbackCarriesTheClockPastItsNextPeriod) {
    // A frame timer whose ticks sleep longer than its period is due again
    // after every firing: each pass fires it once and RunFor still ends.
    std::vector<uint64_t> fired;
    loop.AddTimer(12.5, 12.5, [&] {
        fired.push_back(Since());
        clock::SleepMs(110);
    });
    RunFor(1000);
    EXPECT_THAT(fired, ElementsAre(13u, 123u, 233u, 343u, 453u, 563u, 673u, 783u, 893u));
    EXPECT_EQ(Since(), 1003u);
}

TEST_F(RunLoopTest, ModesSelectWhichTimersRun) {
    int defaults = 0, commons = 0;
    loop.AddTimer(0, 0, [&] { ++defaults; }, Mode::Default);
    loop.AddTimer(0, 0, [&] { ++commons; }, Mode::Common);
    EXPECT_EQ(loop.RunOnce(Mode::Common), Result::Handled);
    EXPECT_EQ(defaults, 0);
    EXPECT_EQ(commons, 1);
    EXPECT_EQ(loop.RunOnce(Mode::Default), Result::Handled);
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(loop.RunOnce(Mode::Default), Result::TimedOut);
}

TEST_F(RunLoopTest, RunOnceHandlesOnePostAndIsReentrantWithoutRefiringTheRunningTimer) {
    std::vector<std::string> order;
    loop.Post([&] { order.push_back("p1"); });
    loop.Post([&] { order.push_back("p2"); });
    int ticks = 0;
    TimerId id = 0;
    id = loop.AddTimer(0, 5, [&] {
        ++ticks;
        // A nested pass inside the timer: it takes one post, never this timer.
        order.push_back("nested:" + std::to_string(static_cast<int>(loop.RunOnce(Mode::Default, 0))));
        loop.Invalidate(id);
    });
    EXPECT_EQ(loop.RunOnce(), Result::Handled);
    EXPECT_THAT(order, ElementsAre("p1", "nested:0", "p2"));
    EXPECT_EQ(ticks, 1);
    EXPECT_LT(loop.NextFire(id), 0);
    EXPECT_EQ(loop.RunOnce(), Result::TimedOut);
}

TEST_F(RunLoopTest, SetNextFireMovesTheWatchdogAndInvalidateRemovesIt) {
    int fired = 0;
    const TimerId id = loop.AddTimer(100, 0, [&] { ++fired; });
    vclock::Advance(90);
    loop.SetNextFire(id, 100);
    vclock::Advance(90);
    EXPECT_EQ(fired, 0);
    vclock::Advance(10);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(loop.Invalidate(id)); // a one-shot timer is gone after firing
}

TEST_F(RunLoopTest, RunForAutoAdvancesThroughTimersAndRunUntilStopsAtThePredicate) {
    std::vector<uint64_t> fired;
    loop.PostAfter(1000, [&] { fired.push_back(Since()); });
    loop.PostAfter(86400000, [&] { fired.push_back(Since()); }); // a day later
    RunFor(2000);
    EXPECT_THAT(fired, ElementsAre(1000u));
    EXPECT_EQ(Since(), 2000u);
    EXPECT_TRUE(RunUntil([&] { return fired.size() == 2; }, 90000000));
    EXPECT_EQ(Since(), 86400000u);
    EXPECT_FALSE(RunUntil([] { return false; }, 5));
    EXPECT_EQ(Since(), 86400005u);
}

TEST_F(RunLoopTest, AutoAdvanceWaitsForOperationsInFlightBeforeMovingTime) {
    bool timedOut = false, answered = false;
    loop.PostAfter(100, [&] { timedOut = !answered; });
    auto op = std::make_unique<InFlight>();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // real time: the clock must not move meanwhile
        loop.Post([&] { answered = true; });
        op.reset();
    });
    EXPECT_TRUE(RunUntil([&] { return answered; }, 1000));
    worker.join();
    EXPECT_EQ(Since(), 0u);
    RunFor(200);
    EXPECT_FALSE(timedOut);
}

TEST_F(RunLoopTest, WorkerLoopServesPostsAndVirtualTimersUntilStopped) {
    std::atomic<int> posts{0}, timers{0};
    RunLoop* worker = nullptr;
    std::atomic<bool> ready{false};
    std::thread thread([&] {
        worker = &RunLoop::Current();
        worker->AddTimer(500, 0, [&] { ++timers; });
        ready = true;
        worker->Run();
    });
    while (!ready)
        std::this_thread::yield();
    EXPECT_NE(worker, &RunLoop::Main());
    worker->Post([&] { ++posts; });
    vclock::Advance(500);
    for (int i = 0; i < 2000 && (posts == 0 || timers == 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker->Stop();
    thread.join();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(timers, 1);
}

TEST_F(RunLoopTest, RunUntilIdleRunsOnlyTimersDueWhenItBegan) {
    // The frame timer sleeps past its period each time: it is due again after
    // every firing, yet RunUntilIdle fires it once, with the work it posts.
    std::vector<uint64_t> fired;
    int posted = 0;
    loop.AddTimer(0, 10, [&] {
        fired.push_back(Since());
        loop.Post([&] { ++posted; });
        clock::SleepMs(15);
    });
    loop.AddTimer(20, 0, [&] { fired.push_back(1000 + Since()); });
    RunUntilIdle();
    EXPECT_THAT(fired, ElementsAre(0u)); // the one-shot at 20 was not due at 0
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(Since(), 15u);
    RunUntilIdle();
    EXPECT_THAT(fired, ElementsAre(0u, 15u));
    EXPECT_EQ(posted, 2);
}

TEST_F(RunLoopTest, SourcesAreAskedOnEveryPassOfTheirMode) {
    struct Counter : Source {
        int pending = 2, performed = 0;
        bool Ready() override { return pending > 0; }
        void Perform() override { --pending; ++performed; }
    } source;
    loop.AddSource(&source, Mode::Default);
    EXPECT_EQ(loop.RunOnce(Mode::Common), Result::TimedOut);
    EXPECT_EQ(loop.RunOnce(Mode::Default), Result::Handled);
    RunUntilIdle();
    EXPECT_EQ(source.performed, 2);
    loop.RemoveSource(&source);
    source.pending = 1;
    RunUntilIdle();
    EXPECT_EQ(source.performed, 2);
}

TEST_F(RunLoopTest, StopEndsRunWhileASourceIsAlwaysReady) {
    struct Busy : Source {
        RunLoop* loop = nullptr;
        int performed = 0;
        bool Ready() override { return true; }
        void Perform() override {
            if (++performed == 5) loop->Stop();
        }
    } source;
    source.loop = &loop;
    loop.AddSource(&source, Mode::Default);
    loop.Run();
    loop.RemoveSource(&source);
    EXPECT_EQ(source.performed, 5);
}

// A frame step that pumps events (a nested pass) after the application asked
// to quit must not swallow the request: Run still ends.
TEST_F(RunLoopTest, StopSurvivesANestedPassAndEndsRun) {
    int ticks = 0;
    Result nestedResult = Result::Handled;
    loop.AddTimer(0, 10, [&] {
        if (++ticks == 3) {
            loop.Stop();
            nestedResult = loop.RunOnce(Mode::Default, 0);
        }
    });
    loop.Run();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(nestedResult, Result::Stopped);
    // The request was taken by Run: the next pass runs normally.
    EXPECT_EQ(loop.RunOnce(Mode::Default, 0), Result::TimedOut);
}

TEST_F(RunLoopTest, DisplayLinkDeliversRefreshTimestampsEveryFrameInterval) {
    std::vector<double> stamps;
    DisplayLink link([&](double t) { stamps.push_back(t); });
    link.Add(loop);
    vclock::Advance(50);
    ASSERT_GE(stamps.size(), 3u);
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_NEAR(stamps[i] - stamps[i - 1], 1.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(link.Timestamp(), stamps.back());

    stamps.clear();
    link.SetFrameInterval(3);
    vclock::Advance(200);
    ASSERT_GE(stamps.size(), 3u);
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_NEAR(stamps[i] - stamps[i - 1], 3.0 / 60, 1e-9);

    stamps.clear();
    link.SetPaused(true);
    vclock::Advance(200);
    EXPECT_TRUE(stamps.empty());
    link.SetPaused(false);
    link.Invalidate();
    vclock::Advance(200);
    EXPECT_TRUE(stamps.empty());
}

TEST_F(RunLoopTest, DisplayLinkFollowsTheRefreshRateSetting) {
    settings::Override("display.refreshHz", 120.0);
    int frames = 0;
    DisplayLink link([&](double) { ++frames; });
    link.Add(loop);
    vclock::Advance(1000);
    EXPECT_EQ(frames, 120);
}

} // namespace
} // namespace hostkit::runloop
