#pragma once

// A section of the application's performance profiler timed for the life of
// the guard: "Draw All" 2, "Draw Board" 3, "Draw Pieces" 4, "Draw Overlay" 5,
// "Draw Elements" 6, "Draw UI" 7. Nothing without an application.

#include "game/app/PerfProfiler.h"
#include "game/app/Qv3App.h"

namespace Vilo {

class ProfileSection {
public:
    enum Index { kDrawAll = 2, kDrawBoard = 3, kDrawPieces = 4, kDrawOverlay = 5, kDrawElements = 6, kDrawUI = 7 };

    explicit ProfileSection(Index index)
        : mProfiler(gApp != nullptr ? gApp->mPerfProfiler.get() : nullptr), mIndex(index) {
        if (mProfiler != nullptr) mProfiler->StartTimer(mIndex);
    }
    ~ProfileSection() {
        if (mProfiler != nullptr) mProfiler->EndTimer(mIndex);
    }
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

private:
    PerfProfiler* mProfiler;
    int mIndex;
};

} // namespace Vilo
