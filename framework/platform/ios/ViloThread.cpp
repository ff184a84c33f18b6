/*
 * Launches detached threads with a small fixed stack and offers a sleep helper and the priority
 * scale. The function and its argument travel to the new thread in a heap record, whose ownership
 * passes over only when pthread_create succeeds. The priority is a fraction of the scheduler's
 * range, applied through the thread attributes.
 */
#include "framework/platform/ios/ViloThread.h"

#include <sched.h>

#include <memory>

#include "hostkit/clock/Clock.h"

namespace Vilo {

namespace {

// Lives on the heap because LaunchThread may return before the new thread has read it.
struct ThreadRecord {
    void (*function)(void*);
    void* argument;
};

void* ThreadStub(void* data) {
    std::unique_ptr<ThreadRecord> record(static_cast<ThreadRecord*>(data));
    record->function(record->argument);
    return nullptr;
}

// 64 KiB as on the device; sanitizer builds need more room per frame.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackBytes = 512 * 1024;
#else
constexpr size_t kStackBytes = 64 * 1024;
#endif

} // namespace

ViloThreadHandle GetCurrentRunningThread() { return pthread_self(); }

void ViloSleep(unsigned milliseconds) {
    if (milliseconds == 0)
        sched_yield();
    else
        hostkit::clock::SleepMs(milliseconds);
}

float ThreadPriorityFraction(int priority) {
    switch (priority) {
    case 0: return 0.0f;
    case 1: return 0.25f;
    case 2: return 0.5f;
    case 3: return 0.75f;
    case 4: return 0.1f;
    default: return 0.5f;
    }
}

bool LaunchThread(void (*function)(void*), void* argument, ViloThreadPriority priority) {
    auto record = std::make_unique<ThreadRecord>(ThreadRecord{function, argument});
    // The priority goes in with the attributes: a detached thread's handle
    // may be gone by the time pthread_create returns.
    const int low = sched_get_priority_min(SCHED_OTHER);
    const int high = sched_get_priority_max(SCHED_OTHER);
    sched_param param{};
    // With a range of 15 to 47, Normal gives 15 + 32 * 0.5 = 31 and High gives 39. Where both
    // limits are equal, every priority comes out the same.
    param.sched_priority =
        static_cast<int>(static_cast<float>(low) + static_cast<float>(high - low) * ThreadPriorityFraction(priority));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Without this the new thread inherits its creator's scheduling, and the policy and priority
    // set below are ignored.
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_OTHER);
    pthread_attr_setschedparam(&attributes, &param);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, ThreadStub, record.get()) == 0;
    pthread_attr_destroy(&attributes);
    // The thread may already have freed the record by now; release only drops the pointer and does
    // not touch the memory. On failure the unique_ptr keeps it and frees it here.
    if (started) record.release(); // the thread frees it
    return started;
}

} // namespace Vilo
