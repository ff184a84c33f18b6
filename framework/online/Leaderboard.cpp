/*
 * Pages through a score board with one asynchronous read at a time. FetchMoreData puts a read into
 * mRunningRead, and Update polls it and moves it to mCurrentRead once it is done, so the previous
 * rows stay available while new ones load. SetWindowCenter decides whether another page is needed,
 * and a row it cannot serve yet waits in mPendingCenter until Update replays it.
 */
#include "framework/online/Leaderboard.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

// Equal scores compare false both ways, the strict ordering that std::stable_sort requires.
bool my_score_sort(const LeaderboardEntry& a, const LeaderboardEntry& b) {
    return a.GetInt64Value("points_total") > b.GetInt64Value("points_total");
}

Leaderboard::Leaderboard(UserProfile* profile, const std::string& name, const std::string& mode, Type type,
                         uint32_t windowSize, std::unique_ptr<LeaderboardEntry> localEntry)
    : mName(name), mMode(mode), mType(type), mUserProfile(profile), mWindowSize(windowSize),
      mLocalEntry(std::move(localEntry)) {}

void Leaderboard::FetchMoreData(uint32_t startRow) {
    // The first read starts from idle; later ones from ready.
    if ((mState != STATE_IDLE && mState != STATE_READY) || mRunningRead) return;
    ILeaderboardDriver* driver = gViloAppBase ? gViloAppBase->mLeaderboardDriver : nullptr;
    if (driver != nullptr) {
        Type sentType = mType == TYPE_WINDOW_AS_DEFAULT ? TYPE_WINDOW : mType;
        uint32_t count = mType == TYPE_FIXED_LIST ? FIXED_LIST_ROWS : mWindowSize;
        mRunningRead.reset(driver->StartReadScores(mUserProfile, mName, mMode, sentType, startRow, count));
    }
    if (!mRunningRead || mRunningRead->HasFailed()) {
        mRunningRead.reset();
        mState = STATE_FAILED;
        return;
    }
    mState = mState == STATE_IDLE ? STATE_FIRST_READ : STATE_FURTHER_READ;
}

void Leaderboard::SetWindowCenter(uint32_t row) {
    // Widened to signed 64 bits before subtracting, since a row above the window start would wrap
    // in uint32_t.
    int64_t fromStart = std::abs(int64_t{mWindowStart} - int64_t{row});
    int64_t fromEnd = std::abs(int64_t{mWindowStart} + int64_t{mWindowSize} - int64_t{row});
    // With 50 rows from row 100, the margin is 10: row 120 changes nothing, while row 145, 5 from
    // the end, asks for a window starting at 145 - 25 = 120.
    int64_t nearEdge = mWindowSize / 5;
    // Well inside the window, or far from it: nothing to move.
    if (fromStart > nearEdge && fromEnd > nearEdge) return;
    if (mState == STATE_FIRST_READ || mState == STATE_FURTHER_READ || mState == STATE_FAILED) {
        mCenterPending = true;
        mPendingCenter = row;
        return;
    }
    uint32_t half = mWindowSize / 2;
    uint32_t newStart = row < half ? 0 : row - half;
    uint32_t lastStart = TotalNumRows() - mWindowSize;
    if (newStart >= lastStart) newStart = lastStart;
    if (newStart != mWindowStart) FetchMoreData(newStart);
}

void Leaderboard::Update() {
    if ((mState != STATE_FIRST_READ && mState != STATE_FURTHER_READ) || !mRunningRead) return;
    if (!mRunningRead->IsDone()) {
        if (mRunningRead->HasFailed()) {
            mRunningRead.reset();
            mState = STATE_FAILED;
        }
        return;
    }
    mCurrentRead = std::move(mRunningRead);
    if (mType == TYPE_WITH_LOCAL_ENTRY && mLocalEntry) MergeLocalEntry(*mCurrentRead);
    mWindowStart = mType == TYPE_FIXED_LIST ? 0 : mCurrentRead->GetStartRow();
    // Ready must be set before the replay below, or SetWindowCenter would only store the row
    // again.
    mState = STATE_READY;
    if (mCenterPending) {
        mCenterPending = false;
        SetWindowCenter(mPendingCenter);
    }
}

uint32_t Leaderboard::TotalNumRows() const {
    if (!mCurrentRead) return 0;
    return mType == TYPE_FIXED_LIST ? mCurrentRead->GetNumRows() : mCurrentRead->GetTotalNumRows();
}

void Leaderboard::MergeLocalEntry(LeaderboardReadContext& read) const {
    read.mEntries.push_back(*mLocalEntry);
    ++read.mNumRows;
    // Stable, so that the local entry comes after rows of the same score.
    std::stable_sort(read.mEntries.begin(), read.mEntries.end(), my_score_sort);
    // Ranks continue from the read's start row: a read from row 20 numbers its entries from 21.
    int64_t rank = read.GetStartRow();
    for (LeaderboardEntry& entry : read.mEntries) entry.SetField("rank", ++rank);
    if (read.mTotalNumRows < rank) ++read.mTotalNumRows;
}

} // namespace Vilo
