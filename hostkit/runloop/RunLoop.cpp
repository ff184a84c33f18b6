#include "hostkit/runloop/RunLoop.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace hostkit::runloop {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// Firing times are sums of fractional periods and carry rounding noise: a
// timer within this much of now is due.
constexpr double kSlackMs = 1e-6;

struct Timer {
    double fireAt = 0;
    double interval = 0;
    std::function<void()> fn;
    Mode mode = Mode::Default;
    bool firing = false;
};

bool Serves(Mode running, Mode itemMode) {
    return running == Mode::Default || itemMode == Mode::Common;
}

bool OnMainThread() {
    return syscall(SYS_gettid) == getpid();
}

double NowMs() {
    return static_cast<double>(clock::MonotonicMs());
}

std::atomic<uint64_t> gNextTimerId{1};
std::atomic<int> gInFlight{0};

int SettleMs() {
    return settings::Get("runloop.settleMs", 30000);
}

} // namespace

struct RunLoop::State {
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::map<TimerId, std::shared_ptr<Timer>> timers;
    std::deque<std::function<void()>> posts;
    std::vector<std::pair<Source*, Mode>> sources;
    size_t nextSource = 0;
    bool stopRequested = false;
    bool woken = false;
    bool autoAdvance = false;
    int depth = 0;
    bool isMain = false;

    // Earliest firing of a timer this mode serves that is not running.
    double NextDueLocked(Mode mode) const {
        double next = kNever;
        for (const auto& [id, t] : timers)
            if (!t->firing && Serves(mode, t->mode))
                next = std::min(next, t->fireAt);
        return next;
    }

    int PollIntervalLocked(Mode mode) const {
        int poll = 0;
        for (const auto& [source, m] : sources) {
            const int p = Serves(mode, m) ? source->PollIntervalMs() : 0;
            if (p > 0 && (poll == 0 || p < poll))
                poll = p;
        }
        return poll;
    }
};

// Every loop alive, so that moving the virtual clock wakes the ones waiting
// for it. Never destroyed: a thread's own loop ends with the thread, and a
// thread may end while the process exits.
namespace {
struct LiveLoops {
    std::mutex mutex;
    std::set<RunLoop::State*> loops;
};

LiveLoops& Loops() {
    static auto* live = new LiveLoops;
    return *live;
}

void WakeAllLoops() {
    std::lock_guard lock(Loops().mutex);
    for (RunLoop::State* s : Loops().loops) {
        std::lock_guard l(s->mutex);
        s->cv.notify_all();
    }
}

void MoveClockTo(double ms) {
    clock::testing::MoveTo(static_cast<uint64_t>(std::ceil(ms - kSlackMs)));
    WakeAllLoops();
}
} // namespace

struct Access {
    // Fires every timer of the mode due by dueBy (default: when the pass
    // begins), in time order, each at most once. A callback that moves the
    // clock (a frame step that sleeps) leaves its timer due again: that firing
    // waits for the next pass, so the pass ends and the caller sees the time
    // it has reached. Answers how many ran.
    static int RunDueTimers(RunLoop::State& s, Mode mode, double dueBy = kNever) {
        int ran = 0;
        const double now = std::min(NowMs(), dueBy) + kSlackMs;
        for (;;) {
            std::unique_lock lock(s.mutex);
            std::shared_ptr<Timer> due;
            TimerId dueId = 0;
            for (const auto& [id, t] : s.timers)
                if (!t->firing && Serves(mode, t->mode) && t->fireAt <= now && (!due || t->fireAt < due->fireAt)) {
                    due = t;
                    dueId = id;
                }
            if (!due)
                return ran;
            if (due->interval > 0) {
                // The next period after now; periods missed while late are skipped.
                const double periods = std::floor((now - due->fireAt) / due->interval) + 1;
                due->fireAt += periods * due->interval;
            } else {
                s.timers.erase(dueId);
            }
            due->firing = true;
            ++s.depth;
            lock.unlock();
            due->fn();
            lock.lock();
            --s.depth;
            due->firing = false;
            ++ran;
            // What the callback holds may end operations, which lock the loop.
            lock.unlock();
            due.reset();
        }
    }

    // Runs one posted job, else one ready source. Answers whether one ran.
    static bool RunOnePostOrSource(RunLoop::State& s, Mode mode) {
        std::unique_lock lock(s.mutex);
        if (!s.posts.empty()) {
            std::function<void()> job = std::move(s.posts.front());
            s.posts.pop_front();
            ++s.depth;
            lock.unlock();
            job();
            job = nullptr; // outside the lock: what it holds may lock the loop
            lock.lock();
            --s.depth;
            return true;
        }
        const size_t n = s.sources.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (s.nextSource + k) % n;
            auto [source, m] = s.sources[i];
            if (!Serves(mode, m))
                continue;
            ++s.depth;
            lock.unlock();
            const bool ready = source->Ready();
            if (ready)
                source->Perform();
            lock.lock();
            --s.depth;
            if (ready) {
                s.nextSource = i + 1;
                return true;
            }
            if (s.sources.size() != n)
                break; // a source changed the list; look again next pass
        }
        return false;
    }

    // Waits for work up to deadline (monotonic ms). Answers false when the
    // wait ended at the deadline with nothing to do.
    static bool Wait(RunLoop::State& s, Mode mode, double deadline) {
        std::unique_lock lock(s.mutex);
        auto wakeable = [&] { return !s.posts.empty() || s.stopRequested || s.woken; };
        if (wakeable())
            return true;
        const double nextTimer = s.NextDueLocked(mode);
        const int poll = s.PollIntervalLocked(mode);
        if (!clock::IsVirtual()) {
            double until = std::min(deadline, nextTimer);
            if (poll > 0)
                until = std::min(until, NowMs() + poll);
            const double waitMs = std::max(0.0, until - NowMs());
            s.cv.wait_for(lock, std::chrono::microseconds(static_cast<int64_t>(std::min(waitMs, 1e9) * 1000)), wakeable);
            return wakeable() || NowMs() < deadline;
        }
        if (!s.isMain) {
            // Another thread's loop: virtual time is moved by the main thread.
            const double until = std::min(deadline, nextTimer);
            s.cv.wait(lock, [&] { return wakeable() || NowMs() >= until; });
            return wakeable() || NowMs() < deadline;
        }
        if (gInFlight.load() > 0 || (std::isinf(std::min(deadline, nextTimer)) && s.autoAdvance)) {
            // Work on other threads will post; give it real time.
            const bool woke = s.cv.wait_for(lock, std::chrono::milliseconds(SettleMs()),
                                            [&] { return wakeable() || gInFlight.load() == 0; });
            if (wakeable())
                return true;
            if (woke)
                return true; // the last operation ended: look again before moving time
            if (std::isinf(std::min(deadline, nextTimer)))
                return false;
        }
        if (!s.autoAdvance)
            return false;
        const double target = std::min(deadline, nextTimer);
        lock.unlock();
        MoveClockTo(target);
        return target < deadline;
    }

    // Whether a stop was requested; take clears the request.
    static bool StopRequest(RunLoop::State& s, bool take) {
        std::lock_guard lock(s.mutex);
        const bool requested = s.stopRequested;
        if (take)
            s.stopRequested = false;
        return requested;
    }

    static Result RunOnce(RunLoop::State& s, Mode mode, double timeoutMs) {
        // A pass run from inside a callback (a frame step pumping events)
        // reports a stop request but leaves it to the Run it is meant to end;
        // taking it there would keep that Run going for ever.
        bool nested;
        {
            std::lock_guard lock(s.mutex);
            s.woken = false;
            nested = ++s.depth > 1;
        }
        struct Leave {
            RunLoop::State& s;
            ~Leave() {
                std::lock_guard lock(s.mutex);
                --s.depth;
            }
        } leave{s};
        const double deadline = timeoutMs > 0 ? NowMs() + timeoutMs : NowMs();
        for (;;) {
            // A stop request wins over work that is ready, so that a loop with
            // a source that is always ready still ends.
            if (StopRequest(s, !nested))
                return Result::Stopped;
            bool handled = RunDueTimers(s, mode) > 0;
            handled = RunOnePostOrSource(s, mode) || handled;
            if (handled)
                return Result::Handled;
            if (StopRequest(s, !nested))
                return Result::Stopped;
            {
                std::lock_guard lock(s.mutex);
                if (s.woken) {
                    s.woken = false;
                    return Result::TimedOut;
                }
            }
            if (timeoutMs <= 0 || NowMs() >= deadline || !Wait(s, mode, deadline)) {
                // Timers that came due at the deadline still run.
                return RunDueTimers(s, mode) > 0 ? Result::Handled : Result::TimedOut;
            }
        }
    }

    static RunLoop::State& StateOf(RunLoop& loop) { return *loop.mState; }
    static RunLoop* NewLoop() { return new RunLoop(); }
};

namespace {

// Advance on the main thread, outside any callback of the main loop, fires the
// main loop's timers in time order on the way to the target.
void AdvanceHook(uint64_t targetMs) {
    RunLoop::State& s = Access::StateOf(RunLoop::Main());
    bool stepping;
    {
        std::lock_guard lock(s.mutex);
        stepping = OnMainThread() && s.depth == 0;
    }
    if (stepping) {
        for (;;) {
            double next;
            {
                std::lock_guard lock(s.mutex);
                next = s.NextDueLocked(Mode::Default);
            }
            if (next > static_cast<double>(targetMs) + kSlackMs)
                break;
            MoveClockTo(next);
            Access::RunDueTimers(s, Mode::Default);
        }
    }
    MoveClockTo(static_cast<double>(targetMs));
}

} // namespace

RunLoop::RunLoop() : mState(std::make_unique<State>()) {
    std::lock_guard lock(Loops().mutex);
    Loops().loops.insert(mState.get());
}

RunLoop::~RunLoop() {
    std::lock_guard lock(Loops().mutex);
    Loops().loops.erase(mState.get());
}

RunLoop& RunLoop::Main() {
    static RunLoop* main = [] {
        RunLoop* loop = Access::NewLoop();
        loop->mState->isMain = true;
        if (clock::IsVirtual())
            clock::testing::SetAdvanceHook(&AdvanceHook);
        return loop;
    }();
    return *main;
}

RunLoop& RunLoop::Current() {
    if (OnMainThread())
        return Main();
    thread_local std::unique_ptr<RunLoop> loop(Access::NewLoop());
    return *loop;
}

TimerId RunLoop::AddTimer(double firstMs, double intervalMs, std::function<void()> fn, Mode mode) {
    auto timer = std::make_shared<Timer>();
    timer->fireAt = NowMs() + std::max(0.0, firstMs);
    timer->interval = std::max(0.0, intervalMs);
    timer->fn = std::move(fn);
    timer->mode = mode;
    const TimerId id = gNextTimerId++;
    {
        std::lock_guard lock(mState->mutex);
        mState->timers.emplace(id, std::move(timer));
        mState->cv.notify_all();
    }
    return id;
}

void RunLoop::SetNextFire(TimerId id, double delayMs) {
    std::lock_guard lock(mState->mutex);
    auto it = mState->timers.find(id);
    if (it == mState->timers.end())
        return;
    it->second->fireAt = NowMs() + std::max(0.0, delayMs);
    mState->cv.notify_all();
}

double RunLoop::NextFire(TimerId id) const {
    std::lock_guard lock(mState->mutex);
    auto it = mState->timers.find(id);
    return it == mState->timers.end() ? -1.0 : it->second->fireAt;
}

bool RunLoop::Invalidate(TimerId id) {
    std::shared_ptr<Timer> gone;
    std::lock_guard lock(mState->mutex);
    auto it = mState->timers.find(id);
    if (it == mState->timers.end())
        return false;
    gone = std::move(it->second); // released after the lock
    mState->timers.erase(it);
    return true;
}

void RunLoop::Post(std::function<void()> fn) {
    std::lock_guard lock(mState->mutex);
    mState->posts.push_back(std::move(fn));
    mState->cv.notify_all();
}

void RunLoop::PostAfter(double ms, std::function<void()> fn) {
    AddTimer(ms, 0, std::move(fn), Mode::Common);
}

void RunLoop::AddSource(Source* source, Mode mode) {
    std::lock_guard lock(mState->mutex);
    mState->sources.emplace_back(source, mode);
    mState->cv.notify_all();
}

void RunLoop::RemoveSource(Source* source) {
    std::lock_guard lock(mState->mutex);
    auto& v = mState->sources;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& e) { return e.first == source; }), v.end());
}

Result RunLoop::RunOnce(Mode mode, double timeoutMs) {
    return Access::RunOnce(*mState, mode, timeoutMs);
}

void RunLoop::Run() {
    bool restore;
    {
        std::lock_guard lock(mState->mutex);
        restore = mState->autoAdvance;
        // The headless main loop has nobody else to move its clock.
        if (mState->isMain)
            mState->autoAdvance = true;
    }
    for (;;) {
        if (Access::RunOnce(*mState, Mode::Default, kNever) == Result::Stopped)
            break;
    }
    std::lock_guard lock(mState->mutex);
    mState->stopRequested = false; // a nested Run ends here; the one outside runs on
    mState->autoAdvance = restore;
}

void RunLoop::Stop() {
    std::lock_guard lock(mState->mutex);
    mState->stopRequested = true;
    mState->cv.notify_all();
}

void RunLoop::Wake() {
    std::lock_guard lock(mState->mutex);
    mState->woken = true;
    mState->cv.notify_all();
}

void RunLoop::SetAutoAdvance(bool on) {
    std::lock_guard lock(mState->mutex);
    mState->autoAdvance = on;
}

bool RunLoop::AutoAdvance() const {
    std::lock_guard lock(mState->mutex);
    return mState->autoAdvance;
}

int RunLoop::Depth() const {
    std::lock_guard lock(mState->mutex);
    return mState->depth;
}

InFlight::InFlight() {
    ++gInFlight;
}

InFlight::~InFlight() {
    if (mLive && --gInFlight == 0) {
        RunLoop::State& s = Access::StateOf(RunLoop::Main());
        std::lock_guard lock(s.mutex);
        s.cv.notify_all();
    }
}

InFlight::InFlight(InFlight&& other) noexcept : mLive(other.mLive) {
    other.mLive = false;
}

InFlight& InFlight::operator=(InFlight&& other) noexcept {
    if (this != &other) {
        if (mLive)
            --gInFlight;
        mLive = other.mLive;
        other.mLive = false;
    }
    return *this;
}

int OperationsInFlight() {
    return gInFlight.load();
}

namespace testing {

void RunUntilIdle() {
    RunLoop::State& s = Access::StateOf(RunLoop::Main());
    // Only timers due when the call began run: a timer whose callback moves
    // the clock past its next period would otherwise be due on every pass.
    const double dueBy = NowMs();
    for (;;) {
        const bool timers = Access::RunDueTimers(s, Mode::Default, dueBy) > 0;
        if (Access::RunOnePostOrSource(s, Mode::Default) || timers)
            continue;
        if (gInFlight.load() == 0)
            return;
        std::unique_lock lock(s.mutex);
        if (!s.cv.wait_for(lock, std::chrono::milliseconds(SettleMs()),
                           [&] { return !s.posts.empty() || gInFlight.load() == 0; }))
            return;
    }
}

bool RunUntil(const std::function<bool()>& pred, uint64_t virtualMs) {
    RunLoop& loop = RunLoop::Main();
    RunLoop::State& s = Access::StateOf(loop);
    bool restore;
    {
        std::lock_guard lock(s.mutex);
        restore = s.autoAdvance;
        s.autoAdvance = true;
    }
    const double end = NowMs() + static_cast<double>(virtualMs);
    while (!pred() && NowMs() < end)
        loop.RunOnce(Mode::Default, end - NowMs());
    // Work that came due at the end runs before the caller looks; not when a
    // callback has carried the clock past the end (its timer is due again).
    while (!pred() && NowMs() <= end && loop.RunOnce(Mode::Default, 0) == Result::Handled) {
    }
    std::lock_guard lock(s.mutex);
    s.autoAdvance = restore;
    return pred();
}

void RunFor(uint64_t virtualMs) {
    RunUntil([] { return false; }, virtualMs);
}

void Reset() {
    for (RunLoop* loop : {&RunLoop::Main(), &RunLoop::Current()}) {
        RunLoop::State& s = Access::StateOf(*loop);
        std::map<TimerId, std::shared_ptr<Timer>> timers;
        std::deque<std::function<void()>> posts;
        std::lock_guard lock(s.mutex); // released after the dropped items
        timers.swap(s.timers);
        posts.swap(s.posts);
        s.sources.clear();
        s.stopRequested = s.woken = s.autoAdvance = false;
    }
    if (clock::IsVirtual())
        clock::testing::SetAdvanceHook(&AdvanceHook);
}

} // namespace testing
} // namespace hostkit::runloop
