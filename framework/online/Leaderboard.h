#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/online/LeaderboardEntry.h"
#include "framework/online/LeaderboardReadContext.h"

namespace Vilo {

class UserProfile;

// True when a scores more "points_total" than b (a missing score counts as
// -1): sorts rows best first.
bool my_score_sort(const LeaderboardEntry& a, const LeaderboardEntry& b);

// A scrolling window over the rows of one score board, read through the
// application's leaderboard driver. It moves idle -> first read running ->
// ready <-> further read running, or to failed, which is final.
class Leaderboard {
public:
    enum Type : int32_t {
        TYPE_WINDOW = 0,
        // A fixed list read from row 0, as long as the rows read.
        TYPE_FIXED_LIST = 1,
        // A window that the driver is asked for as TYPE_WINDOW.
        TYPE_WINDOW_AS_DEFAULT = 2,
        // A window into which the local player's entry is merged.
        TYPE_WITH_LOCAL_ENTRY = 4,
    };
    enum State : int32_t {
        STATE_FAILED = -1,
        STATE_IDLE = 0,
        STATE_FIRST_READ = 1,
        STATE_FURTHER_READ = 2,
        STATE_READY = 3,
    };
    // Rows asked for by a fixed-list read.
    static constexpr uint32_t FIXED_LIST_ROWS = 100;

    // localEntry, when given, is merged into the rows of a TYPE_WITH_LOCAL_ENTRY board.
    Leaderboard(UserProfile* profile, const std::string& name, const std::string& mode, Type type,
                uint32_t windowSize, std::unique_ptr<LeaderboardEntry> localEntry = nullptr);
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    // Starts reading from startRow when idle or ready and no read runs.
    void FetchMoreData(uint32_t startRow);
    // Moves the window so that row is at its centre when row lies near one of
    // its edges; while a read runs the row is kept and applied once it ends.
    void SetWindowCenter(uint32_t row);
    // Once per update step: takes a finished read as the current rows.
    void Update();
    // Rows on the board as the current read tells (for a fixed list, its rows).
    uint32_t TotalNumRows() const;

    // The rows of the last finished read, or null before any.
    const LeaderboardReadContext* GetCurrentRead() const { return mCurrentRead.get(); }

    std::string mName;
    std::string mMode;
    Type mType;
    int32_t mState = STATE_IDLE;
    UserProfile* mUserProfile;
    uint32_t mWindowStart = 0;
    uint32_t mWindowSize;
    bool mCenterPending = false;
    uint32_t mPendingCenter = 0;
    std::unique_ptr<LeaderboardReadContext> mRunningRead;
    std::unique_ptr<LeaderboardReadContext> mCurrentRead;
    std::unique_ptr<LeaderboardEntry> mLocalEntry;

private:
    // Adds the local entry to the finished read, sorts and ranks its rows.
    void MergeLocalEntry(LeaderboardReadContext& read) const;
};

} // namespace Vilo
