#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/online/Leaderboard.h"
#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

class FakeReadContext;

// One StartReadScores call as the driver received it.
struct LeaderboardReadRequest {
    std::string board, mode;
    Leaderboard::Type type;
    uint32_t firstRow, rowCount;
};

// The score board behind the fake driver: mRows rows, row r scoring
// 100 * (mRows - r), and what was asked of it.
struct FakeBoard {
    enum class NextRead { Started, Null, AlreadyFailed };

    uint32_t mRows = 1000;
    NextRead mNextRead = NextRead::Started;
    std::vector<LeaderboardReadRequest> mRequests;
    std::set<FakeReadContext*> mLiveReads; // read handles not yet deleted
};

// A read that runs until the driver's next Update.
class FakeReadContext final : public LeaderboardReadContext {
public:
    FakeReadContext(FakeBoard& board, uint32_t firstRow, uint32_t rowCount)
        : mBoard(board), mFirstRow(firstRow), mRowCount(rowCount) {
        mBoard.mLiveReads.insert(this);
    }
    ~FakeReadContext() override { mBoard.mLiveReads.erase(this); }
    bool IsDone() override { return mDone; }
    bool HasFailed() override { return mFailed; }

    // Fills in the rows asked for that the board has.
    void Complete() {
        mStartRow = mFirstRow;
        mTotalNumRows = mBoard.mRows;
        mNumRows = mFirstRow < mBoard.mRows ? std::min(mRowCount, mBoard.mRows - mFirstRow) : 0;
        for (uint32_t row = mFirstRow; row < mFirstRow + mNumRows; ++row) {
            LeaderboardEntry entry;
            entry.SetField("rank", int64_t{row} + 1);
            entry.SetField("points_total", int64_t{100} * (mBoard.mRows - row));
            mEntries.push_back(entry);
        }
        mDone = true;
    }

    bool mDone = false;
    bool mFailed = false;

private:
    FakeBoard& mBoard;
    uint32_t mFirstRow, mRowCount;
};

// A leaderboard driver whose reads complete at its next Update.
class FakeLeaderboardDriver final : public ILeaderboardDriver {
public:
    explicit FakeLeaderboardDriver(FakeBoard& board) : mBoard(board) {}

    bool Init() override { return true; }
    void Update() override {
        for (FakeReadContext* read : mBoard.mLiveReads)
            if (!read->mDone && !read->mFailed) read->Complete();
    }
    void RegisterSchema(const std::string&, LeaderboardSchema*) override {}
    LeaderboardSchema* GetSchema(const std::string&) override { return nullptr; }
    int MaxReadEntries() override { return 100; }
    LeaderboardWriteContext* StartWriteScore(UserProfile*, const std::string&, const std::string&,
                                             LeaderboardEntry*) override {
        return nullptr;
    }
    LeaderboardReadContext* StartReadScores(UserProfile*, const std::string& board, const std::string& mode,
                                            Leaderboard::Type type, uint32_t firstRow, uint32_t rowCount) override {
        mBoard.mRequests.push_back({board, mode, type, firstRow, rowCount});
        if (mBoard.mNextRead == FakeBoard::NextRead::Null) return nullptr;
        auto* read = new FakeReadContext(mBoard, firstRow, rowCount);
        read->mFailed = mBoard.mNextRead == FakeBoard::NextRead::AlreadyFailed;
        return read;
    }

private:
    FakeBoard& mBoard;
};

} // namespace Vilo
