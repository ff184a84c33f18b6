/*
 * Keeps two kinds of timing and prints them as text. Section timers store a start and an end stamp
 * per index, while the frame timer, called once per frame, feeds 20-entry rings of rates and
 * times, from which it derives averages and slowly relaxing extremes. Drawing only reads these
 * stored figures.
 */
#include "game/app/PerfProfiler.h"

#include <algorithm>

#include "framework/foundation/Color.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Res.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

PerfProfiler::PerfProfiler() : mEnabled(hostkit::settings::Get("game.profiler", false)) {}

void PerfProfiler::StartTimer(int section) {
    if (section < 0 || section >= kSections) return;
    mSections[section].mStart = hostkit::clock::MonotonicMs();
    // Nothing here clears the flag again, so a section once started keeps its line on screen with
    // its latest stamps.
    mSections[section].mActive = true;
}

void PerfProfiler::EndTimer(int section) {
    if (section < 0 || section >= kSections) return;
    mSections[section].mEnd = hostkit::clock::MonotonicMs();
}

void PerfProfiler::StartFrameTimer() {
    if (!mEnabled) return;
    // Both stamps come from earlier calls, since mFrameStart is renewed only further down; on the
    // first call both are 0 and the difference becomes 10 below.
    int d = static_cast<int>(static_cast<int64_t>(mFrameStart) - static_cast<int64_t>(mPrevFrameStart));
    if (d > 200) d = 200;
    // Also keeps the division below from meeting zero; with the cap of 200, the slowest rate
    // recorded is 1000 / 200 = 5.
    if (d <= 0) d = 10;
    mCurFrameTime = d;
    // An extreme stays put for 20 frames after it is set, then moves one unit per frame until a
    // new average passes it.
    if (mMaxFrameTimeHold > 0) --mMaxFrameTimeHold;
    else if (mMaxFrameTime > 0) --mMaxFrameTime;
    if (mMinFrameRateHold > 0) --mMinFrameRateHold;
    else if (mMinFrameRate < mMaxFrameRate) ++mMinFrameRate;
    if (mMinFrameTimeHold > 0) --mMinFrameTimeHold;
    else if (mMinFrameTime < mMaxFrameTime) ++mMinFrameTime;
    mCurFrameRate = 1000 / d;
    mFrameRateHistory[mHistoryIndex] = mCurFrameRate;
    mFrameTimeHistory[mHistoryIndex] = d;
    mHistoryIndex = (mHistoryIndex + 1) % kHistory;
    mLastFrameTime = d;
    mPrevFrameStart = mFrameStart;
    mFrameStart = hostkit::clock::MonotonicMs();
    int rateSum = 0, timeSum = 0;
    for (int i = 0; i < kHistory; ++i) {
        rateSum += mFrameRateHistory[i];
        timeSum += mFrameTimeHistory[i];
    }
    // The divisor is always 20, so unfilled entries count as zero: after one 10 ms frame the
    // average rate is 100 / 20 = 5.
    mAvgFrameRate = rateSum / kHistory;
    mAvgFrameTime = timeSum / kHistory;
    if (mAvgFrameRate > mMaxFrameRate) {
        mMaxFrameRate = mAvgFrameRate;
        mMaxFrameRateHold = 20;
    }
    if (mAvgFrameTime > mMaxFrameTime) {
        mMaxFrameTime = d;
        mMaxFrameTimeHold = 20;
    }
    if (mAvgFrameRate < mMinFrameRate) {
        mMinFrameRate = mAvgFrameRate;
        mMinFrameRateHold = 20;
    }
    if (mAvgFrameTime < mMinFrameTime) {
        mMinFrameTime = mAvgFrameTime;
        mMinFrameTimeHold = 20;
    }
    mMaxFrameRate = std::clamp(mMaxFrameRate, 0, 100);
    mMinFrameRate = std::clamp(mMinFrameRate, 0, 100);
}

void PerfProfiler::DrawFrameTimer(Graphics* g, int flags) {
    if (g == nullptr || !mEnabled || FONT_DIALOG == nullptr) return;
    static const std::wstring kNames[kSections] = {L"Update",       L"Board Update", L"Draw All",      L"Draw Board",
                                                   L"Draw Pieces",  L"Draw Overlay", L"Draw Elements", L"Draw UI"};
    g->SetFont(FONT_DIALOG);
    g->SetColor(Color::White);
    if (flags & 1)
        g->DrawString(StrFormat(L" FPS %d <> %d  av.%d", mMaxFrameRate, mMinFrameRate, mAvgFrameRate), mTextX,
                      mLineHeight);
    if (flags & 2)
        g->DrawString(StrFormat(L" DT  %d <> %d  av.%d", mMinFrameTime, mMaxFrameTime, mAvgFrameTime), mTextX,
                      mLineHeight + 32);
    // Each section has a fixed row, whether or not the others are shown: section 3 sits at 120 + 3
    // * 32 = 216.
    if (flags & 16)
        for (int section = 0; section < kSections; ++section)
            if (mSections[section].mActive)
                g->DrawString(StrFormat(L"%s %d ", kNames[section].c_str(),
                                        static_cast<int>(static_cast<int64_t>(mSections[section].mEnd) - static_cast<int64_t>(mSections[section].mStart))),
                              mTextX, 120 + section * mLineHeight);
}

} // namespace Vilo
