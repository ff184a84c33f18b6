#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Dispatch queues: serial queues, concurrent queues with barriers, the global
// queues by priority and the main queue. Delays run on the host clock, so a
// test moves virtual time on instead of waiting.
namespace hostkit::dispatch {

using Task = std::function<void()>;

class Queue {
public:
    virtual ~Queue() = default;
    // Runs the task on the queue.
    virtual void Async(Task task) = 0;
    // Runs the task on the queue once ms milliseconds of the host clock have
    // passed.
    virtual void After(uint64_t ms, Task task) = 0;
    // Runs the task on the queue and waits for it. Never from a task of the
    // same serial queue.
    virtual void Sync(Task task) = 0;
    // On a concurrent queue: runs alone, after every task queued before it
    // and before every task queued after it. On a serial queue: Async.
    virtual void BarrierAsync(Task task) = 0;
    virtual const std::string& Label() const = 0;
};

enum class Priority { High, Default, Low, Background };

// The main queue: its tasks run on the main thread when the host's loop (or
// a test's Drain) runs them. Its delayed tasks wait as timers of the main run
// loop, so the loop (or a clock advance on the main thread) queues them and
// the headless loop's auto-advance moves time to them.
Queue& Main();
// Process-wide concurrent queues, one per priority.
Queue& Global(Priority priority = Priority::Default);
// A queue of its own; its threads end when the last reference goes and its
// queued tasks have run.
std::shared_ptr<Queue> Serial(const std::string& label);
std::shared_ptr<Queue> Concurrent(const std::string& label);

// Runs the main queue's waiting tasks on the calling thread; the number run.
int RunMainTasks();
// Called (on the queueing thread) after every task queued on the main queue,
// and once at once when set while tasks wait; the application host sets one
// so that its run loop serves the queue. An empty function removes it.
void SetMainQueueWake(std::function<void()> wake);

// Waits, for at most ms of real time, until no queue but the main one has a
// task queued or running (delayed tasks not yet due do not count); false
// when they did not settle in time. At the end of the process: work still
// under way on other threads ends before the state it uses is destroyed.
bool WaitForOtherQueues(uint64_t ms);

namespace testing {
// Runs main-queue tasks and waits until every queue is idle and no delayed
// task is due; false when that takes longer than ten seconds of real time.
bool Drain();
// Forgets the delayed tasks of the other queues that have not fired yet
// (they never run); the main queue's go with the main loop's timers.
void Reset();
} // namespace testing

} // namespace hostkit::dispatch
