#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Run loops on the one clock (hostkit/clock): timers, posted work and event
// sources, served one thread at a time. The main thread's loop is the one the
// application runs; other threads get their own on first use. Times are
// milliseconds of clock::MonotonicMs(), kept as doubles so that timers with
// fractional periods (12.5 ms, 16.67 ms) keep their phase.
namespace hostkit::runloop {

// Where an item runs. A loop run in Default serves Default and Common items;
// a loop run in Common (a tracking pass) serves only Common items.
enum class Mode { Default, Common };

// What one RunOnce did.
enum class Result { Handled, TimedOut, Stopped };

using TimerId = uint64_t;

// A source of events the loop asks on every pass (SDL events, a script).
class Source {
public:
    virtual ~Source() = default;
    // True when Perform has something to do now.
    virtual bool Ready() = 0;
    // Handles what is ready.
    virtual void Perform() = 0;
    // A source that cannot wake the loop itself (a polled device) asks to be
    // looked at again after this many real milliseconds; 0 for never.
    virtual int PollIntervalMs() const { return 0; }
};

class RunLoop {
public:
    // The main thread's loop.
    static RunLoop& Main();
    // The calling thread's loop (the main loop on the main thread).
    static RunLoop& Current();

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // A timer that first fires firstMs from now and then every intervalMs
    // (0: once). A late repeating timer skips the periods it missed.
    TimerId AddTimer(double firstMs, double intervalMs, std::function<void()> fn, Mode mode = Mode::Default);
    // Moves the timer's next firing to delayMs from now.
    void SetNextFire(TimerId id, double delayMs);
    // The monotonic time of the timer's next firing; negative when it is gone.
    double NextFire(TimerId id) const;
    // Removes the timer; safe from inside its own callback. False when gone.
    bool Invalidate(TimerId id);

    // Runs fn on this loop's thread on a later pass, in any mode. Thread-safe.
    void Post(std::function<void()> fn);
    // Runs fn once, ms from now, in any mode. Thread-safe.
    void PostAfter(double ms, std::function<void()> fn);

    // Adds a source the loop asks on every pass; the caller keeps it alive
    // until RemoveSource.
    void AddSource(Source* source, Mode mode = Mode::Common);
    void RemoveSource(Source* source);

    // One pass: the timers due now, then at most one posted job or ready
    // source. When nothing was handled, waits up to timeoutMs (the virtual
    // clock moves only when this is the main loop running with auto-advance).
    // Re-entrant: a callback may run a nested pass.
    Result RunOnce(Mode mode = Mode::Default, double timeoutMs = 0);
    // Passes until Stop.
    void Run();
    // Ends the innermost Run (and the current RunOnce wait). A pass run from
    // inside a callback answers Stopped and leaves the request to that Run.
    // Thread-safe.
    void Stop();
    // Ends the current wait without stopping. Thread-safe.
    void Wake();

    // Whether the idle main loop moves the virtual clock to its next timer
    // (headless play). Off by default; RunFor and RunUntil turn it on.
    void SetAutoAdvance(bool on);
    bool AutoAdvance() const;

    // Nesting depth of callbacks running on this loop (0 outside them).
    int Depth() const;

    struct State;

private:
    RunLoop();
    std::unique_ptr<State> mState;
    friend struct Access;
};

// Marks a hostkit operation in flight (a transfer, a worker job whose result
// will be posted). While one lives, auto-advance waits for its post in real
// time instead of moving the clock, so time-outs fire only when a test moves
// time on purpose.
class InFlight {
public:
    InFlight();
    ~InFlight();
    InFlight(InFlight&& other) noexcept;
    InFlight& operator=(InFlight&& other) noexcept;
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    bool mLive = true;
};
int OperationsInFlight();

// The display's refresh callback: fn(timestamp in seconds) once every
// frameInterval refreshes, while added to a loop and not paused. The refresh
// is a 60 Hz timer on the clock (setting "display.refreshHz").
class DisplayLink {
public:
    explicit DisplayLink(std::function<void(double)> fn);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    void SetFrameInterval(int refreshes); // at least 1
    int FrameInterval() const { return mInterval; }
    void SetPaused(bool paused);
    bool Paused() const { return mPaused; }
    // The time of the refresh being delivered, in seconds.
    double Timestamp() const { return mTimestamp; }
    void Add(RunLoop& loop, Mode mode = Mode::Default);
    void Invalidate();
    // Refreshes per second.
    static double RefreshRate();

private:
    void Schedule();
    std::function<void(double)> mFn;
    RunLoop* mLoop = nullptr;
    Mode mMode = Mode::Default;
    TimerId mTimer = 0;
    int mInterval = 1;
    bool mPaused = false;
    double mTimestamp = 0;
};

namespace testing {
// Runs the main loop's posted work, ready sources and due timers until none
// is left, without moving the clock; waits in real time for operations in
// flight to post (up to "runloop.settleMs", default 30000, of silence).
void RunUntilIdle();
// Runs the main loop with auto-advance until pred() holds or virtualMs have
// passed; answers pred().
bool RunUntil(const std::function<bool()>& pred, uint64_t virtualMs);
// Runs the main loop with auto-advance for virtualMs.
void RunFor(uint64_t virtualMs);
// Drops every timer, post and source of the main loop and of this thread's.
void Reset();
} // namespace testing

} // namespace hostkit::runloop
