#pragma once

#include <cstdint>
#include <vector>

#include "framework/online/LeaderboardEntry.h"

namespace Vilo {

// One read of score-board rows started by the leaderboard driver. The driver
// fills the counts and rows as the read completes; they are valid once
// IsDone() says so. Whoever holds the handle deletes it.
class LeaderboardReadContext {
public:
    virtual ~LeaderboardReadContext() = default;
    virtual bool IsDone() = 0;
    virtual bool HasFailed() = 0;

    uint32_t GetStartRow() const { return mStartRow; }
    uint32_t GetNumRows() const { return mNumRows; }
    uint32_t GetTotalNumRows() const { return mTotalNumRows; }

    uint32_t mStartRow = 0;     // board row of the first entry read
    uint32_t mNumRows = 0;      // rows read
    uint32_t mTotalNumRows = 0; // rows on the whole board
    std::vector<LeaderboardEntry> mEntries;
};

} // namespace Vilo
