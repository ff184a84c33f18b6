/*
 * Runs posted tasks on one background thread. A non-null mTask means work is pending; the two
 * events only wake the other side, which then checks the atomics again.
 */
#include "game/board/WorkerThread.h"

#include <chrono>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/ViloThread.h"

namespace Vilo {

void WorkerThread::Event::Set() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSignalled = true;
    }
    mCondition.notify_all();
}

void WorkerThread::Event::Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mSignalled = false;
}

bool WorkerThread::Event::WaitFor(int milliseconds) {
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate handles spurious wake-ups and returns at once if the flag was set before the
    // wait began.
    return mCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mSignalled; });
}

WorkerThread::WorkerThread() {
    // The thread holds its own reference to the shared block.
    auto* hold = new std::shared_ptr<Shared>(mShared);
    mRunning = LaunchThread(ThreadProc, hold, ViloThreadPriority_Normal);
    // A thread that did not start will not free the reference, so it is freed here.
    if (!mRunning) delete hold;
}

WorkerThread::~WorkerThread() {
    WaitForTask();
    if (!mRunning) return;
    // Set before the signal, so the woken thread finds it.
    mShared->mQuit = true;
    mShared->mPosted.Set();
    while (!mShared->mExited.load()) {
        mShared->mDone.WaitFor(100);
        mShared->mDone.Clear();
    }
}

void WorkerThread::DoTask(Task task, void* argument) {
    WaitForTask();
    if (!mRunning) {
        task(argument);
        return;
    }
    // The argument must be written before mTask, since the thread reads it as soon as it sees a
    // task.
    mShared->mArgument = argument;
    mShared->mTask = task;
    mShared->mPosted.Set();
}

void WorkerThread::WaitForTask() {
    while (mShared->mTask.load() != nullptr) {
        ResStreamsManager* streams = gViloAppBase != nullptr ? gViloAppBase->mResStreamsManager : nullptr;
        if (streams != nullptr && streams->IsInitialized()) streams->Update();
        mShared->mDone.WaitFor(10);
        mShared->mDone.Clear();
    }
    mShared->mDone.Clear();
}

void WorkerThread::ThreadProc(void* block) {
    std::unique_ptr<std::shared_ptr<Shared>> hold(static_cast<std::shared_ptr<Shared>*>(block));
    Shared& shared = **hold;
    for (;;) {
        shared.mPosted.WaitFor(1000);
        // Cleared before the checks: a signal arriving later stays set for the next wait.
        shared.mPosted.Clear();
        if (shared.mQuit.load()) break;
        if (Task task = shared.mTask.load(); task != nullptr) {
            task(shared.mArgument);
            // Cleared only after the task has returned, as this is what WaitForTask waits for.
            shared.mTask = nullptr;
            shared.mDone.Set();
        }
    }
    // The owner may be gone from here on; the thread's own reference keeps mDone alive for the
    // last signal.
    shared.mExited = true;
    shared.mDone.Set();
}

} // namespace Vilo
