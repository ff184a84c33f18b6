#pragma once

#include <cstdint>

// The one clock that every time query and wait of the program reads. Real
// (the system's monotonic and wall clocks) when windowed; virtual when
// headless or when the setting "clock.virtual" says so: then time stands
// still until a test or the host advances it, so long waits run without
// sleeping. The mode is chosen on first use.
namespace hostkit::clock {

// Milliseconds of the monotonic clock.
uint64_t MonotonicMs();

// Ticks of the monotonic clock; ticks × numer / denom = nanoseconds.
struct Timebase {
    uint32_t numer;
    uint32_t denom;
};
uint64_t Ticks();
Timebase TicksTimebase();

// Seconds since 1 January 1970 (UTC). The virtual wall clock starts at the
// setting "clock.epoch" and moves with the monotonic clock.
double WallSeconds();

// Waits ms milliseconds. Virtual: on the main thread the clock moves on by
// ms; on another thread the call blocks until virtual time has reached it.
void SleepMs(uint64_t ms);

bool IsVirtual();

namespace testing {
// Virtual clock at its start value, wall clock at "clock.epoch".
void Reset();
// Forgets the mode, so the next use chooses it again from the settings and
// the environment.
void Redecide();
// Moves virtual time on and wakes the waits it reaches. Virtual clock only.
// With an advance hook installed (the run loops install one), the hook moves
// the time instead, so that it can fire timers in time order on the way.
void Advance(uint64_t ms);
// Takes over Advance: gets the target time and must reach it with MoveTo.
using AdvanceHook = void (*)(uint64_t targetMs);
void SetAdvanceHook(AdvanceHook hook);
// Moves virtual time forward to ms (never back) and wakes the waits it
// reaches. Virtual clock only.
void MoveTo(uint64_t ms);
// Threads blocked in SleepMs on the virtual clock.
int Sleepers();
// Sets the virtual wall clock; the monotonic clock does not move.
void SetWall(double seconds);
} // namespace testing

} // namespace hostkit::clock
