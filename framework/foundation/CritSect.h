#pragma once

#include <pthread.h>

namespace Vilo {

// Recursive critical section guarding state shared between the main, loading
// and worker threads. The holder may lock again; it is released when every
// Lock has been matched by an Unlock.
class CritSect {
public:
    CritSect();
    ~CritSect();
    CritSect(const CritSect&) = delete;
    CritSect& operator=(const CritSect&) = delete;

    void Lock();
    void Unlock();

private:
    pthread_mutex_t mMutex;
};

// Holds a critical section for the lifetime of a scope.
class AutoCrit {
public:
    explicit AutoCrit(CritSect& crit);
    ~AutoCrit();
    AutoCrit(const AutoCrit&) = delete;
    AutoCrit& operator=(const AutoCrit&) = delete;

private:
    CritSect& mCrit;
};

// Auto-reset event: Notify sets the signal and wakes one waiter; every Wait
// clears it. A signal given while nobody waits makes the next Wait return at
// once; several signals before a Wait count as one. The timed wait measures
// against the monotonic clock, so steps of the wall clock do not change it.
class Condition {
public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void Notify();
    // Returns when notified or when the time has passed; does not say which.
    void Wait(unsigned int milliseconds);

private:
    pthread_mutex_t mMutex;
    pthread_cond_t mCond;
    int mSignalled;
};

} // namespace Vilo
