#pragma once

#include <cstdint>
#include <string>

namespace Vilo {

class Graphics;

// Measures the frame rate and named sections of the board's update and
// drawing, and draws the figures as text lines. Off unless enabled (the host
// setting "game.profiler"); the section timers record also while off.
class PerfProfiler {
public:
    static constexpr int kSections = 8;
    static constexpr int kHistory = 20;

    PerfProfiler();

    void StartTimer(int section);
    void EndTimer(int section);
    // Closes the previous frame and opens a new one.
    void StartFrameTimer();
    // Bit 0: the frame-rate line; bit 1: the frame-time line; bit 4: the sections.
    void DrawFrameTimer(Graphics* g, int flags);

    bool mEnabled = false;
    uint64_t mFrameStart = 0, mPrevFrameStart = 0;
    int mLastFrameTime = 0;
    int mMaxFrameRate = 0, mMaxFrameRateHold = 0;
    int mMaxFrameTime = 0, mMaxFrameTimeHold = 0;
    int mMinFrameRate = 0, mMinFrameRateHold = 0;
    int mMinFrameTime = 0, mMinFrameTimeHold = 0;
    int mCurFrameRate = 0, mCurFrameTime = 0;
    int mAvgFrameRate = 0, mAvgFrameTime = 0;
    int mFrameRateHistory[kHistory] = {};
    int mFrameTimeHistory[kHistory] = {};
    int mHistoryIndex = 0;
    struct Section {
        uint64_t mStart = 0, mEnd = 0;
        bool mActive = false;
    };
    Section mSections[kSections];
    int mTextX = 620, mLineHeight = 32;
};

} // namespace Vilo
