#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace Qo::Tarvel::Base {
namespace {

// A gate the tasks wait at until the test opens it (with a real-time bound).
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void Wait() {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

class ThreadPoolTest : public SdkTest {
protected:
    ~ThreadPoolTest() override {
        TarvelCppThreadPoolImpl::getInstance().close();
        EXPECT_TRUE(WaitFor([] { return TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
    }
    TarvelCppThreadPoolImpl& pool = TarvelCppThreadPoolImpl::getInstance();
};

TEST_F(ThreadPoolTest, TheThreadIdleLongestTakesTheNextTask) {
    Gate gateA, gateB;
    std::thread::id idA, idB, idC;
    auto a = TarvelCppThreadPool::execute([&] {
        idA = std::this_thread::get_id();
        gateA.Wait();
    }, "a");
    auto b = TarvelCppThreadPool::execute([&] {
        idB = std::this_thread::get_id();
        gateB.Wait();
    }, "b");
    EXPECT_EQ(pool.threadCount(), 2u);
    gateA.Open();
    a->wait();
    ASSERT_TRUE(WaitFor([&] { return pool.idleCount() == 1; }));
    gateB.Open();
    b->wait();
    ASSERT_TRUE(WaitFor([&] { return pool.idleCount() == 2; }));
    TarvelCppThreadPool::execute([&] { idC = std::this_thread::get_id(); }, "c")->wait();
    EXPECT_NE(idA, idB);
    EXPECT_EQ(idC, idA);
    EXPECT_EQ(pool.threadCount(), 2u);
}

TEST_F(ThreadPoolTest, HundredLongTasksRunOnHundredThreads) {
    Gate gate;
    std::atomic<int> running{0};
    std::vector<std::shared_ptr<TarvelCppTask>> tasks;
    for (int i = 0; i < 100; ++i)
        tasks.push_back(TarvelCppThreadPool::execute([&] {
            ++running;
            gate.Wait();
        }, "long"));
    EXPECT_TRUE(WaitFor([&] { return running.load() == 100; }));
    EXPECT_EQ(pool.threadCount(), 100u);
    EXPECT_EQ(pool.idleCount(), 0u);
    gate.Open();
    for (auto& task : tasks)
        task->wait();
    EXPECT_TRUE(WaitFor([&] { return pool.idleCount() == 100; }));
    EXPECT_EQ(pool.threadCount(), 100u); // none released while the pool is open
}

TEST_F(ThreadPoolTest, WaitRules) {
    // From the task's own thread: refused at once.
    std::shared_ptr<TarvelCppTask> self;
    std::mutex mutex;
    std::unique_lock hold(mutex);
    auto task = TarvelCppThreadPool::execute([&] {
        std::lock_guard lock(mutex); // until the handle is stored
        self->wait();
    });
    self = task;
    hold.unlock();
    task->wait();
    std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Contains(lines, "Cannot wait on same thread"));
    EXPECT_TRUE(Contains(lines, "Executing task [Unknown] on thread"));
    EXPECT_TRUE(Contains(lines, "] Wait on thread"));
    // On a completed task: nothing to wait on.
    task->wait();
    EXPECT_TRUE(Contains(Lines(), "No task to wait on."));
}

// Closing is the pool's shutdown: it returns once every thread has ended,
// so no pool thread outlives it (nor writes to a log that is gone).
TEST_F(ThreadPoolTest, CloseEndsIdleThreadsAtOnceAndWaitsForBusyOnesToEndAfterTheirTask) {
    Gate gate;
    std::atomic<bool> taskReturned{false};
    TarvelCppThreadPool::execute([&] {
        gate.Wait();
        taskReturned = true;
    }, "busy");
    TarvelCppThreadPool::execute([] {})->wait(); // on a second thread, idle after
    ASSERT_TRUE(WaitFor([&] { return pool.idleCount() == 1 && pool.threadCount() == 2; }));
    // The busy task is let go only once the idle thread has ended while
    // close waits.
    bool idleEndedFirst = false;
    std::thread opener([&] {
        idleEndedFirst = WaitFor([&] { return pool.threadCount() == 1; });
        gate.Open();
    });
    pool.close();
    opener.join();
    EXPECT_TRUE(idleEndedFirst);
    EXPECT_TRUE(taskReturned);
    EXPECT_EQ(pool.threadCount(), 0u);
    EXPECT_TRUE(Contains(Lines(), "Releasing thread"));
    // A task after closing gets a new thread.
    std::atomic<bool> ran{false};
    TarvelCppThreadPool::execute([&] { ran = true; })->wait();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace Qo::Tarvel::Base
