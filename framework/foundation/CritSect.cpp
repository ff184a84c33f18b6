/*
 * Builds lock and wake-up primitives on pthreads. AutoCrit ties a CritSect's Lock and Unlock to a
 * scope, while Condition pairs its own mutex with a condition variable and a flag. Notify and Wait
 * touch that flag only under the mutex, so a signal that arrives between the flag test and the
 * sleep is not lost.
 */
#include "framework/foundation/CritSect.h"

#include <time.h>

#include <cstdint>

namespace Vilo {

CritSect::CritSect() {
    // A default mutex may deadlock when its holder locks it again, so the recursive type must be
    // set before the mutex is created.
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mMutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

CritSect::~CritSect() {
    pthread_mutex_destroy(&mMutex);
}

void CritSect::Lock() {
    pthread_mutex_lock(&mMutex);
}

void CritSect::Unlock() {
    pthread_mutex_unlock(&mMutex);
}

AutoCrit::AutoCrit(CritSect& crit) : mCrit(crit) {
    mCrit.Lock();
}

AutoCrit::~AutoCrit() {
    mCrit.Unlock();
}

Condition::Condition() : mSignalled(0) {
    pthread_mutex_init(&mMutex, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&mCond, &attr);
    pthread_condattr_destroy(&attr);
}

Condition::~Condition() {
    pthread_cond_destroy(&mCond);
    pthread_mutex_destroy(&mMutex);
}

void Condition::Notify() {
    pthread_mutex_lock(&mMutex);
    mSignalled = 1;
    pthread_cond_signal(&mCond);
    pthread_mutex_unlock(&mMutex);
}

void Condition::Wait(unsigned int milliseconds) {
    pthread_mutex_lock(&mMutex);
    if (mSignalled == 0) {
        // An absolute deadline on the monotonic clock, normalised so the
        // nanoseconds stay below one second.
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // With tv_nsec at 900000000 and a wait of 250 ms the sum is 1150000000: one second carries
        // over and 150000000 ns remain.
        const int64_t ns = static_cast<int64_t>(now.tv_nsec) + static_cast<int64_t>(milliseconds) * 1000000;
        timespec deadline;
        deadline.tv_sec = now.tv_sec + static_cast<time_t>(ns / 1000000000);
        deadline.tv_nsec = static_cast<long>(ns % 1000000000);
        // Wake-ups without a signal wait on until the deadline.
        int result = 0;
        while (mSignalled == 0 && result == 0)
            result = pthread_cond_timedwait(&mCond, &mMutex, &deadline);
    }
    mSignalled = 0;
    pthread_mutex_unlock(&mMutex);
}

} // namespace Vilo
