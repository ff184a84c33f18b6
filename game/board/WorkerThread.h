#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Vilo {

// A small detached thread that runs one posted task at a time. The signals
// and the pending task live in a block that the thread holds as well, so
// whichever side lets go last frees it; the destructor waits, without a time
// limit, until the thread has left its loop.
class WorkerThread {
public:
    using Task = void (*)(void*);

    WorkerThread();
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Waits for the pending task, then posts this one. Without a thread
    // (it could not be started) the task runs at once on the caller.
    void DoTask(Task task, void* argument);
    // Waits until no task is pending, keeping the resource streams running
    // meanwhile in steps of at most 10 ms.
    void WaitForTask();
    bool IsTaskPending() const { return mShared->mTask.load() != nullptr; }

private:
    // An auto-reset event: a flag under a mutex with its condition.
    struct Event {
        std::mutex mMutex;
        std::condition_variable mCondition;
        bool mSignalled = false;
        void Set();
        void Clear();
        // Waits until signalled or the time is up; true when signalled.
        bool WaitFor(int milliseconds);
    };
    struct Shared {
        Event mPosted;
        Event mDone;
        std::atomic<Task> mTask{nullptr};
        void* mArgument = nullptr;
        std::atomic<bool> mQuit{false};
        std::atomic<bool> mExited{false};
    };

    static void ThreadProc(void* block);

    std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
    bool mRunning = false;
};

} // namespace Vilo
