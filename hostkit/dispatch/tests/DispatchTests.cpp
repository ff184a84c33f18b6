#include "hostkit/dispatch/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "hostkit/clock/Clock.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::dispatch {
namespace {

class DispatchTest : public hostkit::testing::HostTest {};

TEST_F(DispatchTest, SerialQueueRunsInOrderOneAtATime) {
    auto queue = Serial("s");
    EXPECT_EQ(queue->Label(), "s");
    std::vector<int> seen;
    std::atomic<int> running{0};
    bool overlapped = false;
    for (int n = 0; n < 200; ++n)
        queue->Async([&, n] {
            if (++running != 1) overlapped = true;
            seen.push_back(n);
            --running;
        });
    int synced = 0;
    queue->Sync([&] { synced = int(seen.size()); });
    EXPECT_EQ(synced, 200);
    EXPECT_FALSE(overlapped);
    for (int n = 0; n < 200; ++n) ASSERT_EQ(seen[n], n);
}

TEST_F(DispatchTest, BarriersRunAloneBetweenConcurrentTasks) {
    auto queue = Concurrent("c");
    std::mutex mutex;
    int running = 0, barriersAlone = 0, value = 0, readsBeforeWrite = 0, readsAfterWrite = 0;
    const auto reader = [&](bool before) {
        return [&, before] {
            {
                std::lock_guard lock(mutex);
                ++running;
                ((value == 0) == before ? (before ? readsBeforeWrite : readsAfterWrite) : value) += 1;
            }
            std::this_thread::yield();
            std::lock_guard lock(mutex);
            --running;
        };
    };
    for (int n = 0; n < 50; ++n) queue->Async(reader(true));
    queue->BarrierAsync([&] {
        std::lock_guard lock(mutex);
        if (running == 0) ++barriersAlone;
        value = 1000;
    });
    for (int n = 0; n < 50; ++n) queue->Async(reader(false));
    ASSERT_TRUE(testing::Drain());
    EXPECT_EQ(barriersAlone, 1);
    EXPECT_EQ(readsBeforeWrite, 50);
    EXPECT_EQ(readsAfterWrite, 50);
    EXPECT_EQ(value, 1000); // no read saw the wrong side of the barrier
}

// A task that queues another is still under way for Drain until that one has
// run, whichever queue was made first and however many lie between them.
TEST_F(DispatchTest, DrainWaitsForTasksQueuedFromOtherQueues) {
    auto receiver = Serial("receiver");
    std::vector<std::shared_ptr<Queue>> between;
    for (int n = 0; n < 2000; ++n) between.push_back(Serial("idle"));
    auto sender = Concurrent("sender");
    std::atomic<int> ran{0};
    for (int round = 1; round <= 200; ++round) {
        sender->Async([&] { receiver->Async([&] { ++ran; }); });
        ASSERT_TRUE(testing::Drain());
        ASSERT_EQ(ran, round);
    }
}

TEST_F(DispatchTest, DelaysFollowTheHostClock) {
    std::atomic<int> fired{0};
    Global(Priority::Background).After(1000, [&] { ++fired; });
    Main().After(3000, [&] { fired += 10; });
    ASSERT_TRUE(testing::Drain());
    EXPECT_EQ(fired, 0);
    clock::testing::Advance(999);
    ASSERT_TRUE(testing::Drain());
    EXPECT_EQ(fired, 0);
    clock::testing::Advance(1);
    ASSERT_TRUE(testing::Drain());
    EXPECT_EQ(fired, 1);
    clock::testing::Advance(2000);
    ASSERT_TRUE(testing::Drain()); // the main queue's task runs inside Drain
    EXPECT_EQ(fired, 11);
}

TEST_F(DispatchTest, AutoAdvanceMovesTheClockToTheMainQueuesDelayedTask) {
    // Served by the main loop as the application host serves it.
    SetMainQueueWake([] { runloop::RunLoop::Main().Post([] { RunMainTasks(); }); });
    const uint64_t start = clock::MonotonicMs();
    uint64_t ranAt = 0;
    Main().After(5000, [&] { ranAt = clock::MonotonicMs() - start; });
    EXPECT_TRUE(runloop::testing::RunUntil([&] { return ranAt != 0; }, 60000));
    EXPECT_EQ(ranAt, 5000u);
    EXPECT_EQ(clock::MonotonicMs() - start, 5000u);
    SetMainQueueWake({});
}

TEST_F(DispatchTest, ResetForgetsDelayedTasks) {
    std::atomic<int> fired{0};
    Global().After(500, [&] { ++fired; });
    testing::Reset();
    clock::testing::Advance(1000);
    ASSERT_TRUE(testing::Drain());
    EXPECT_EQ(fired, 0);
}

TEST_F(DispatchTest, MainQueueRunsWhenAsked) {
    int ran = 0;
    Main().Async([&] { ++ran; });
    Main().Async([&] { Main().Async([&] { ++ran; }); });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(RunMainTasks(), 3);
    EXPECT_EQ(ran, 2);
    Main().Sync([&] { ++ran; }); // on the main thread: at once
    EXPECT_EQ(ran, 3);
}

// A delayed task may hold the last reference to something whose destructor
// queues work (a module that says goodbye on the main queue): it is let go
// outside the lock that queueing takes, so the timer goes on firing.
TEST_F(DispatchTest, ADelayedTaskIsLetGoWithoutHoldingTheQueuesLock) {
    struct Farewell {
        explicit Farewell(std::atomic<bool>* s) : said(s) {}
        Farewell(const Farewell&) = delete;
        std::atomic<bool>* said;
        ~Farewell() {
            Main().Async([said = said] { *said = true; });
        }
    };
    // The copy the queue runs shares nothing: the timer's own task is the
    // one that lets the farewell go.
    struct Holder {
        std::shared_ptr<Farewell> farewell;
        Holder(std::shared_ptr<Farewell> f) : farewell(std::move(f)) {}
        Holder(const Holder&) {}
        Holder(Holder&&) = default;
        void operator()() const {}
    };
    std::atomic<bool> said{false};
    Global().After(10, Holder(std::make_shared<Farewell>(&said)));
    std::atomic<bool> later{false};
    Global().After(20, [&] { later = true; });
    clock::testing::Advance(20);
    ASSERT_TRUE(testing::Drain());
    EXPECT_TRUE(said);
    EXPECT_TRUE(later);
}

} // namespace
} // namespace hostkit::dispatch
