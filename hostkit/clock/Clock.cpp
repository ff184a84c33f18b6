#include "hostkit/clock/Clock.h"

#include "hostkit/host/Mode.h"
#include "hostkit/log/Log.h"
#include "hostkit/process/ProcessWide.h"
#include "hostkit/settings/Settings.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace hostkit::clock {
namespace {

// The virtual machine counts 24 MHz ticks, as many devices do, so that every
// conversion through the timebase is exercised.
constexpr Timebase kVirtualTimebase{125, 3};
constexpr uint64_t kVirtualTicksPerMs = 1000000ull * kVirtualTimebase.denom / kVirtualTimebase.numer;
// Virtual uptime at start: a running device, not a clock at zero.
constexpr uint64_t kVirtualStartMs = 1000000;
constexpr double kDefaultEpoch = 1700000000.0;

enum class Mode { Undecided, Real, Virtual };

struct Virtual {
    std::mutex mutex;
    std::condition_variable moved;
    uint64_t nowMs = kVirtualStartMs;
    uint64_t wallAnchorMs = kVirtualStartMs;
    double wallAtAnchor = kDefaultEpoch;
    int sleepers = 0; // threads blocked in SleepMs
};

std::atomic<Mode> gMode{Mode::Undecided};
std::atomic<testing::AdvanceHook> gAdvanceHook{nullptr};

// Read from every thread, until the process ends.
Virtual& V() { return process::ProcessWide<Virtual>(); }

void StartVirtual() {
    Virtual& v = V();
    std::lock_guard lock(v.mutex);
    v.nowMs = v.wallAnchorMs = kVirtualStartMs;
    v.wallAtAnchor = settings::Get("clock.epoch", kDefaultEpoch);
}

Mode CurrentMode() {
    Mode m = gMode.load(std::memory_order_acquire);
    if (m != Mode::Undecided)
        return m;
    static std::mutex deciding;
    std::lock_guard lock(deciding);
    m = gMode.load(std::memory_order_acquire);
    if (m == Mode::Undecided) {
        m = settings::Get("clock.virtual", host::Headless()) ? Mode::Virtual : Mode::Real;
        if (m == Mode::Virtual)
            StartVirtual();
        gMode.store(m, std::memory_order_release);
    }
    return m;
}

uint64_t RealNs(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t VirtualNowMs() {
    Virtual& v = V();
    std::lock_guard lock(v.mutex);
    return v.nowMs;
}

bool OnMainThread() {
    return syscall(SYS_gettid) == getpid();
}

void RequireVirtual(const char* what) {
    if (CurrentMode() != Mode::Virtual) {
        log::Write(log::Stream::Err, std::string("hostkit: clock::testing::") + what + " needs the virtual clock");
        std::abort();
    }
}

} // namespace

uint64_t MonotonicMs() {
    if (CurrentMode() == Mode::Virtual)
        return VirtualNowMs();
    return RealNs(CLOCK_MONOTONIC) / 1000000ull;
}

uint64_t Ticks() {
    if (CurrentMode() == Mode::Virtual)
        return VirtualNowMs() * kVirtualTicksPerMs;
    return RealNs(CLOCK_MONOTONIC);
}

Timebase TicksTimebase() {
    return CurrentMode() == Mode::Virtual ? kVirtualTimebase : Timebase{1, 1};
}

double WallSeconds() {
    if (CurrentMode() != Mode::Virtual)
        return static_cast<double>(RealNs(CLOCK_REALTIME)) / 1e9;
    Virtual& v = V();
    std::lock_guard lock(v.mutex);
    return v.wallAtAnchor + static_cast<double>(v.nowMs - v.wallAnchorMs) / 1000.0;
}

void SleepMs(uint64_t ms) {
    if (CurrentMode() != Mode::Virtual) {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += static_cast<time_t>(ms / 1000);
        deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        return;
    }
    if (OnMainThread()) {
        testing::Advance(ms);
        return;
    }
    Virtual& v = V();
    std::unique_lock lock(v.mutex);
    const uint64_t until = v.nowMs + ms;
    ++v.sleepers;
    v.moved.wait(lock, [&] { return v.nowMs >= until; });
    --v.sleepers;
}

bool IsVirtual() {
    return CurrentMode() == Mode::Virtual;
}

namespace testing {

void Reset() {
    StartVirtual();
    gMode.store(Mode::Virtual, std::memory_order_release);
    V().moved.notify_all();
}

void Redecide() {
    gMode.store(Mode::Undecided, std::memory_order_release);
}

void Advance(uint64_t ms) {
    RequireVirtual("Advance");
    const uint64_t target = VirtualNowMs() + ms;
    if (AdvanceHook hook = gAdvanceHook.load(std::memory_order_acquire))
        hook(target);
    else
        MoveTo(target);
}

void SetAdvanceHook(AdvanceHook hook) {
    gAdvanceHook.store(hook, std::memory_order_release);
}

void MoveTo(uint64_t ms) {
    RequireVirtual("MoveTo");
    Virtual& v = V();
    {
        std::lock_guard lock(v.mutex);
        if (ms > v.nowMs)
            v.nowMs = ms;
    }
    v.moved.notify_all();
}

int Sleepers() {
    Virtual& v = V();
    std::lock_guard lock(v.mutex);
    return v.sleepers;
}

void SetWall(double seconds) {
    RequireVirtual("SetWall");
    Virtual& v = V();
    std::lock_guard lock(v.mutex);
    v.wallAnchorMs = v.nowMs;
    v.wallAtAnchor = seconds;
}

} // namespace testing
} // namespace hostkit::clock
