#include "hostkit/runloop/RunLoop.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace hostkit::runloop {

DisplayLink::DisplayLink(std::function<void(double)> fn) : mFn(std::move(fn)) {}

DisplayLink::~DisplayLink() {
    Invalidate();
}

double DisplayLink::RefreshRate() {
    const double hz = settings::Get("display.refreshHz", 60.0);
    return hz > 0 ? hz : 60.0;
}

void DisplayLink::SetFrameInterval(int refreshes) {
    mInterval = std::max(1, refreshes);
    Schedule();
}

void DisplayLink::SetPaused(bool paused) {
    mPaused = paused;
    Schedule();
}

void DisplayLink::Add(RunLoop& loop, Mode mode) {
    if (mLoop && mTimer)
        mLoop->Invalidate(mTimer);
    mTimer = 0;
    mLoop = &loop;
    mMode = mode;
    Schedule();
}

void DisplayLink::Invalidate() {
    if (mLoop && mTimer)
        mLoop->Invalidate(mTimer);
    mTimer = 0;
    mLoop = nullptr;
}

// A timer on the refresh grid: refresh k happens at k × period. The callback
// reports the refresh it stands for, the last grid point at or before now.
void DisplayLink::Schedule() {
    if (!mLoop)
        return;
    if (mTimer)
        mLoop->Invalidate(mTimer);
    mTimer = 0;
    if (mPaused)
        return;
    const double hz = RefreshRate();
    const double period = 1000.0 / hz;
    // The refresh count at a time; the small bias keeps a time that falls on
    // a refresh from rounding to the one before.
    auto refreshAt = [hz](double ms) { return std::floor(ms * hz / 1000.0 + 1e-6); };
    const double now = static_cast<double>(clock::MonotonicMs());
    const double nextRefresh = (refreshAt(now) + 1) * period;
    mTimer = mLoop->AddTimer(nextRefresh - now, period * mInterval, [this, hz, refreshAt] {
        mTimestamp = refreshAt(static_cast<double>(clock::MonotonicMs())) / hz;
        mFn(mTimestamp);
    }, mMode);
}

} // namespace hostkit::runloop
