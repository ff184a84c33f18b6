/*
 * Checks the recursive lock, its scope guard and the timed condition by timing real threads. A
 * CritSect is free for others once its holder has unlocked as often as it locked. A Condition
 * remembers at most one signal, and a wait either consumes that signal or runs to its time-out.
 * Upper time limits are generous so that a slow machine does not fail them.
 */
#include "framework/foundation/CritSect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Vilo {
namespace {

using Clock = std::chrono::steady_clock;

// The cast drops fractions, so a wait of 49.9 ms counts as 49 and fails a lower limit of 50.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(CritSect, HolderMayLockAgainAndOthersWaitForTheLastUnlock) {
    CritSect crit;
    crit.Lock();
    crit.Lock();
    crit.Unlock(); // still held once
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        AutoCrit lock(crit);
        acquired = true;
    });
    // The sleep gives the other thread time to reach the lock. If it starts late the check below
    // still passes, so slowness cannot cause a false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired);
    crit.Unlock();
    other.join();
    EXPECT_TRUE(acquired);
}

TEST(CritSect, AutoCritReleasesAtTheEndOfItsScope) {
    CritSect crit;
    {
        AutoCrit outer(crit);
        AutoCrit inner(crit);
    }
    std::atomic<bool> acquired{false};
    // A second thread has to ask, since this one could lock again even if a guard had kept its
    // lock.
    std::thread other([&] {
        AutoCrit lock(crit);
        acquired = true;
    });
    other.join();
    EXPECT_TRUE(acquired);
}

TEST(Condition, PendingSignalReturnsAtOnceAndSignalsDoNotAccumulate) {
    Condition cond;
    cond.Notify();
    cond.Notify();
    Clock::time_point start = Clock::now();
    cond.Wait(10000);
    EXPECT_LT(MsSince(start), 5000); // the pending signal, not the time-out
    start = Clock::now();
    cond.Wait(50); // the two signals counted as one
    EXPECT_GE(MsSince(start), 50);
}

TEST(Condition, ZeroWaitReturnsAtOnceAndLeavesTheConditionClear) {
    Condition cond;
    Clock::time_point start = Clock::now();
    cond.Wait(0);
    EXPECT_LT(MsSince(start), 1000);
    cond.Notify();
    cond.Wait(0); // consumes the signal
    start = Clock::now();
    cond.Wait(30);
    EXPECT_GE(MsSince(start), 30);
}

TEST(Condition, NotifyFromAnotherThreadWakesTheWaiter) {
    Condition cond;
    // If the signal comes before the wait begins it stays pending, so either order ends the wait
    // early.
    std::thread notifier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cond.Notify();
    });
    const Clock::time_point start = Clock::now();
    cond.Wait(20000);
    EXPECT_LT(MsSince(start), 10000);
    notifier.join();
}

TEST(Condition, TimedWaitLastsItsFullTimeAcrossSecondBoundaries) {
    // Deadlines whose nanoseconds carry into the seconds must not come early
    // or late; several waits land on different sub-second offsets.
    Condition cond;
    // Adding 999 ms to almost any sub-second offset carries into the next second, and 1001 ms
    // splits into one second and 1 ms.
    for (unsigned ms : {999u, 1001u}) {
        const Clock::time_point start = Clock::now();
        cond.Wait(ms);
        const long long waited = MsSince(start);
        EXPECT_GE(waited, ms);
        EXPECT_LT(waited, ms + 1000);
    }
}

} // namespace
} // namespace Vilo
