#include "hostkit/dispatch/Dispatch.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <map>
#include <thread>

#include "hostkit/clock/Clock.h"
#include "hostkit/runloop/RunLoop.h"

namespace hostkit::dispatch {
namespace {

bool OnMainThread() { return syscall(SYS_gettid) == getpid(); }

// The queue work of one serial or concurrent queue, shared with its threads.
struct State {
    std::string label;
    int maxThreads = 1;
    std::mutex mutex;
    std::condition_variable work;
    struct Item {
        Task task;
        bool barrier;
    };
    std::deque<Item> items;
    int threads = 0;
    int running = 0;
    bool barrierRunning = false;
    bool stopping = false;
};

// What every queue shares: the count Drain looks at, the main queue's tasks
// and the delayed tasks not yet fired.
struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    // Tasks queued or running on the queues other than the main one, counted
    // in one place: a task that queues another counts it before its own end
    // is counted, so no moment between the two reads as idle (which looking
    // at the queues one after another could).
    int busy = 0;
    std::deque<Task> mainTasks;
    std::function<void()> mainWake;
    std::multimap<uint64_t, Task> timers; // due time on the host clock -> what queues the task
    std::condition_variable timerWake;
    bool timerThread = false;
    int firing = 0; // delayed tasks taken from timers, not yet queued
};

Registry& R() {
    static Registry* registry = new Registry; // threads may outlive static destruction
    return *registry;
}

void TaskDone() {
    Registry& r = R();
    {
        std::lock_guard lock(r.mutex);
        --r.busy;
    }
    r.changed.notify_all();
}

bool Runnable(const State& s) {
    if (s.items.empty()) return false;
    if (s.items.front().barrier) return s.running == 0;
    return !s.barrierRunning && s.running < s.maxThreads;
}

void Worker(std::shared_ptr<State> s) {
    std::unique_lock lock(s->mutex);
    for (;;) {
        s->work.wait(lock, [&] { return Runnable(*s) || (s->stopping && s->items.empty()); });
        if (!Runnable(*s)) break;
        State::Item item = std::move(s->items.front());
        s->items.pop_front();
        ++s->running;
        s->barrierRunning = item.barrier;
        lock.unlock();
        item.task();
        item.task = nullptr;
        lock.lock();
        --s->running;
        s->barrierRunning = false;
        s->work.notify_all();
        TaskDone();
    }
    --s->threads;
}

void Push(const std::shared_ptr<State>& s, Task task, bool barrier) {
    {
        Registry& r = R();
        std::lock_guard lock(r.mutex);
        ++r.busy;
    }
    {
        std::lock_guard lock(s->mutex);
        s->items.push_back({std::move(task), barrier});
        if (s->threads < s->maxThreads) {
            ++s->threads;
            std::thread(Worker, s).detach();
        }
    }
    s->work.notify_all();
}

// The delayed tasks, fired by one thread in due order. It waits on its own
// condition (never on the clock's, which process exit may destroy) and, on
// the virtual clock, looks at the time every millisecond while a task waits.
void TimerThread() {
    Registry& r = R();
    std::unique_lock lock(r.mutex);
    for (;;) {
        if (r.timers.empty()) {
            r.timerWake.wait(lock);
            continue;
        }
        const uint64_t now = clock::MonotonicMs();
        auto first = r.timers.begin();
        if (first->first > now) {
            const uint64_t wait = clock::IsVirtual() ? 1 : first->first - now;
            r.timerWake.wait_for(lock, std::chrono::milliseconds(wait));
            continue;
        }
        {
            Task fire = std::move(first->second);
            r.timers.erase(first);
            ++r.firing; // busy until the task sits in its queue
            lock.unlock();
            fire();
        } // what the task held goes before the lock is taken again: its destructors may queue work
        lock.lock();
        --r.firing;
        r.changed.notify_all();
    }
}

void ScheduleAfter(uint64_t ms, Task fire) {
    Registry& r = R();
    {
        std::lock_guard lock(r.mutex);
        if (!r.timerThread) {
            r.timerThread = true;
            std::thread(TimerThread).detach();
        }
        r.timers.emplace(clock::MonotonicMs() + ms, std::move(fire));
    }
    r.timerWake.notify_all();
}

class PoolQueue : public Queue {
public:
    PoolQueue(std::string label, int maxThreads, bool serial) : mState(std::make_shared<State>()), mSerial(serial) {
        mState->label = std::move(label);
        mState->maxThreads = maxThreads;
    }
    ~PoolQueue() override {
        {
            std::lock_guard lock(mState->mutex);
            mState->stopping = true;
        }
        mState->work.notify_all();
    }

    void Async(Task task) override { Push(mState, std::move(task), mSerial); }
    void BarrierAsync(Task task) override { Push(mState, std::move(task), true); }
    void After(uint64_t ms, Task task) override {
        ScheduleAfter(ms, [state = mState, serial = mSerial, task = std::move(task)] { Push(state, task, serial); });
    }
    void Sync(Task task) override {
        std::promise<void> done;
        Push(mState, [&] {
            task();
            done.set_value();
        }, mSerial);
        done.get_future().wait();
    }
    const std::string& Label() const override { return mState->label; }

private:
    std::shared_ptr<State> mState;
    bool mSerial;
};

class MainQueue : public Queue {
public:
    void Async(Task task) override {
        Registry& r = R();
        std::function<void()> wake;
        {
            std::lock_guard lock(r.mutex);
            r.mainTasks.push_back(std::move(task));
            wake = r.mainWake;
        }
        r.changed.notify_all();
        if (wake) wake();
    }
    // A timer of the main run loop queues the task, so the loop's
    // auto-advance sees it coming and moves the clock to it.
    void After(uint64_t ms, Task task) override {
        runloop::RunLoop::Main().PostAfter(static_cast<double>(ms), [this, task = std::move(task)] { Async(task); });
    }
    void Sync(Task task) override {
        if (OnMainThread()) {
            task();
            return;
        }
        std::promise<void> done;
        Async([&] {
            task();
            done.set_value();
        });
        done.get_future().wait();
    }
    void BarrierAsync(Task task) override { Async(std::move(task)); }
    const std::string& Label() const override { return mLabel; }

private:
    const std::string mLabel = "main";
};

} // namespace

Queue& Main() {
    static MainQueue* queue = new MainQueue;
    return *queue;
}

Queue& Global(Priority priority) {
    static PoolQueue* queues[] = {
        new PoolQueue("global.high", 4, false), new PoolQueue("global.default", 4, false),
        new PoolQueue("global.low", 4, false), new PoolQueue("global.background", 4, false)};
    return *queues[static_cast<int>(priority)];
}

std::shared_ptr<Queue> Serial(const std::string& label) { return std::make_shared<PoolQueue>(label, 1, true); }

std::shared_ptr<Queue> Concurrent(const std::string& label) {
    return std::make_shared<PoolQueue>(label, 4, false);
}

int RunMainTasks() {
    Registry& r = R();
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(r.mutex);
            if (r.mainTasks.empty()) break;
            task = std::move(r.mainTasks.front());
            r.mainTasks.pop_front();
        }
        task();
        ++ran;
    }
    if (ran) r.changed.notify_all();
    return ran;
}

void SetMainQueueWake(std::function<void()> wake) {
    Registry& r = R();
    bool waiting;
    {
        std::lock_guard lock(r.mutex);
        r.mainWake = wake;
        waiting = !r.mainTasks.empty();
    }
    if (wake && waiting) wake();
}

bool WaitForOtherQueues(uint64_t ms) {
    Registry& r = R();
    std::unique_lock lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return r.busy == 0; });
}

namespace testing {

bool Drain() {
    Registry& r = R();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        RunMainTasks();
        bool waiting;
        {
            std::lock_guard lock(r.mutex);
            waiting = !r.mainTasks.empty() || r.firing > 0 || r.busy > 0 ||
                      (!r.timers.empty() && r.timers.begin()->first <= clock::MonotonicMs());
        }
        if (!waiting) return true;
        std::unique_lock lock(r.mutex);
        r.changed.wait_for(lock, std::chrono::milliseconds(2));
    }
    return false;
}

void Reset() {
    Registry& r = R();
    std::multimap<uint64_t, Task> dropped;
    std::lock_guard lock(r.mutex);
    dropped.swap(r.timers);
}

} // namespace testing

} // namespace hostkit::dispatch
