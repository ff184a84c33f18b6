#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/scheduler.h"
#include "platforms/common/ulqcentralservices/tests/FakePlatform.h"

namespace ulqcentralservices {
namespace {

TEST(SchedulerTest, TasksRunOneAtATimeInEachThreadsOrder) {
    constexpr int kThreads = 3, kEach = 2000;
    std::vector<int> seen;
    std::atomic<int> running{0};
    bool overlapped = false;
    {
        Scheduler scheduler("test");
        scheduler.start();
        std::latch go(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                go.arrive_and_wait();
                for (int n = 0; n < kEach; ++n)
                    ASSERT_TRUE(scheduler.run([&, value = t * kEach + n] {
                        if (++running != 1) overlapped = true;
                        seen.push_back(value);
                        --running;
                    }));
            });
        for (auto& thread : threads) thread.join();
    } // the destructor waits for the queue to drain
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(seen.size(), size_t(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (int value : seen) {
        ASSERT_EQ(value % kEach, next[value / kEach]);
        ++next[value / kEach];
    }
}

TEST(SchedulerTest, StopRunsWhatWasQueuedAndRefusesTheRest) {
    std::atomic<int> ran{0};
    std::atomic<bool> refused{false};
    {
        Scheduler scheduler("test");
        EXPECT_EQ(scheduler.name(), "test");
        scheduler.start();
        // The first task keeps queuing until the stop refuses it.
        scheduler.run([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline)
                if (!scheduler.run([] {})) {
                    refused = true;
                    return;
                }
        });
        for (int n = 0; n < 10; ++n) scheduler.run([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
    EXPECT_TRUE(refused);
}

TEST(SchedulerTest, ReleasedInsideItsOwnTask) {
    // Shared with the worker, which may outlive this test by a moment.
    struct State {
        std::atomic<int> ran{0};
        std::latch released{1};
        std::mutex mutex;
        std::condition_variable wake;
        bool last = false;
    };
    auto state = std::make_shared<State>();
    auto scheduler = std::make_shared<Scheduler>("self");
    scheduler->start();
    scheduler->run([state, owner = scheduler]() mutable {
        state->released.wait();
        owner.reset(); // the last owner: the destructor runs on the worker
    });
    for (int n = 0; n < 5; ++n) scheduler->run([state] { ++state->ran; });
    scheduler->run([state] {
        std::lock_guard lock(state->mutex);
        state->last = true;
        state->wake.notify_all();
    });
    scheduler.reset();
    state->released.count_down();
    std::unique_lock lock(state->mutex);
    ASSERT_TRUE(state->wake.wait_for(lock, std::chrono::seconds(10), [&] { return state->last; }));
    EXPECT_EQ(state->ran, 5);
}

TEST(LoggerTest, DefaultFilterAndToastSwitches) {
    auto platform = std::make_shared<testing::FakePlatform>();
    Logger quiet(LoggerConfig(platform, nullptr, nullptr, false, true), "UCS");
    quiet.v("verbose");
    quiet.i("info");
    quiet.e("error");
    EXPECT_FALSE(quiet.canV());
    EXPECT_EQ(platform->logLines, (std::vector<std::string>{"[20 UCS] info", "[40 UCS] error"}));
    EXPECT_TRUE(platform->toasts.empty());

    struct Case {
        bool debugAll, toasts;
        size_t expected;
    };
    for (Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        platform->toasts.clear();
        Logger logger(LoggerConfig(platform, nullptr, nullptr, c.debugAll, c.toasts), "T");
        logger.i("info");
        logger.e("bad");
        EXPECT_EQ(platform->toasts.size(), c.expected);
        if (c.expected) {
            EXPECT_EQ(platform->toasts[0], "bad");
        }
    }

    std::vector<std::string> sunk;
    Logger custom(LoggerConfig(
                      platform, [&](int level, const std::string& tag, const std::string& m) {
                          sunk.push_back(std::to_string(level) + tag + m);
                      },
                      [](int level, const std::string& tag) { return level == 0 && tag == "V"; }, true, true),
                  "V");
    custom.v("a");
    custom.e("b");
    EXPECT_TRUE(custom.canV());
    EXPECT_EQ(sunk, std::vector<std::string>{"0Va"});
}

} // namespace
} // namespace ulqcentralservices
