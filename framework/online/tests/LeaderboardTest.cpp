/*
 * Exercises leaderboards against two drivers: the null one, whose start calls return null, and a
 * fake one that serves rows from a FakeBoard. FetchMoreData asks the driver for a read, the
 * driver's Update finishes it, and the leaderboard's own Update then takes the rows, so the tests
 * run the two in that order. The FakeBoard is the shared record: tests set the row count and the
 * next outcome on it, and look there for the requests made and the reads still alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/online/Leaderboard.h"
#include "framework/online/LeaderboardManager.h"
#include "framework/online/NullAchievementDriver.h"
#include "framework/online/NullLeaderboardDriver.h"
#include "framework/online/tests/FakeLeaderboardDriver.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {


using NullScoreDriversTest = hostkit::testing::HostTest;

TEST_F(NullScoreDriversTest, TheFactoriesMakeNullDriversThatStartNothing) {
    std::unique_ptr<ILeaderboardDriver> leaderboards(ILeaderboardDriver::CreateLeaderboardDriver());
    ASSERT_NE(dynamic_cast<NullLeaderboardDriver*>(leaderboards.get()), nullptr);
    EXPECT_TRUE(leaderboards->Init());
    EXPECT_EQ(leaderboards->MaxReadEntries(), 100);
    EXPECT_EQ(leaderboards->GetSchema("board"), nullptr);
    LeaderboardEntry entry;
    // Null here means that no operation was started. The leaderboard turns the same answer to a
    // read into its failed state, as the next test shows.
    EXPECT_EQ(leaderboards->StartWriteScore(nullptr, "board", "", &entry), nullptr);
    EXPECT_EQ(leaderboards->StartReadScores(nullptr, "board", "", Leaderboard::TYPE_WINDOW, 0, 20), nullptr);

    std::unique_ptr<IAchievementDriver> achievements(IAchievementDriver::CreateAchievementDriver());
    ASSERT_NE(dynamic_cast<NullAchievementDriver*>(achievements.get()), nullptr);
    EXPECT_TRUE(achievements->Init());
    EXPECT_EQ(achievements->StartReadUnlockedAchievements(nullptr), nullptr);
    EXPECT_EQ(achievements->StartUnlockAchievement(nullptr, 3), nullptr);
}

TEST_F(NullScoreDriversTest, ALeaderboardReadThroughTheApplicationsNullDriverFails) {
    // The leaderboard is handed no driver and finds the one of the living application, so the
    // application has to exist before the fetch.
    ViloAppBase app;
    Leaderboard board(nullptr, "board", "", Leaderboard::TYPE_WINDOW, 20);
    board.FetchMoreData(0);
    EXPECT_EQ(board.mState, Leaderboard::STATE_FAILED);
    EXPECT_EQ(board.mRunningRead, nullptr);
}

// An application whose leaderboard driver is the fake one.
class LeaderboardTest : public hostkit::testing::HostTest {
protected:
    // The application already made a driver of its own, so that one is deleted before its pointer
    // is overwritten. This body runs after the member initialisers, so app and driver both exist
    // by now.
    LeaderboardTest() {
        delete app->mLeaderboardDriver;
        app->mLeaderboardDriver = driver;
    }

    // Lets the driver finish its reads, then the leaderboard take them.
    void Step(Leaderboard& leaderboard) {
        driver->Update();
        leaderboard.Update();
    }

    // A window of size rows over a board of rows rows, ready at row start.
    std::unique_ptr<Leaderboard> ReadyWindow(uint32_t rows, uint32_t size, uint32_t start) {
        board.mRows = rows;
        auto leaderboard = std::make_unique<Leaderboard>(nullptr, "weekly", "easy", Leaderboard::TYPE_WINDOW, size);
        leaderboard->FetchMoreData(start);
        Step(*leaderboard);
        board.mRequests.clear();
        return leaderboard;
    }

    FakeBoard board; // outlives the application, whose manager may hold reads
    std::unique_ptr<ViloAppBase> app = std::make_unique<ViloAppBase>();
    FakeLeaderboardDriver* driver = new FakeLeaderboardDriver(board);
};

TEST_F(LeaderboardTest, AReadRunsUntilDoneThenFurtherReadsReplaceTheRows) {
    Leaderboard leaderboard(nullptr, "weekly", "easy", Leaderboard::TYPE_WINDOW, 20);
    EXPECT_EQ(leaderboard.mState, Leaderboard::STATE_IDLE);
    EXPECT_EQ(leaderboard.TotalNumRows(), 0u);

    leaderboard.FetchMoreData(40);
    EXPECT_EQ(leaderboard.mState, Leaderboard::STATE_FIRST_READ);
    // This call is dropped, not queued: once the first read is done the window starts at row 40,
    // not at 60.
    leaderboard.FetchMoreData(60);
    ASSERT_EQ(board.mRequests.size(), 1u) << "no second read while one runs";
    EXPECT_EQ(board.mRequests[0].board, "weekly");
    EXPECT_EQ(board.mRequests[0].mode, "easy");
    EXPECT_EQ(board.mRequests[0].firstRow, 40u);

    // Only the leaderboard is updated here, without the driver, so the read is still unfinished.
    leaderboard.Update();
    EXPECT_EQ(leaderboard.mState, Leaderboard::STATE_FIRST_READ) << "the read has not finished";
    Step(leaderboard);
    EXPECT_EQ(leaderboard.mState, Leaderboard::STATE_READY);
    EXPECT_EQ(leaderboard.mWindowStart, 40u);
    EXPECT_EQ(leaderboard.TotalNumRows(), 1000u);
    ASSERT_NE(leaderboard.GetCurrentRead(), nullptr);
    // Rows count from 0 and ranks from 1, so the entry at row 40 has rank 41.
    EXPECT_EQ(leaderboard.GetCurrentRead()->mEntries.front().GetInt64Value("rank"), 41);

    leaderboard.FetchMoreData(100);
    EXPECT_EQ(leaderboard.mState, Leaderboard::STATE_FURTHER_READ);
    EXPECT_EQ(leaderboard.GetCurrentRead()->GetStartRow(), 40u) << "the old rows stay until the new ones arrive";
    Step(leaderboard);
    EXPECT_EQ(leaderboard.mState, Leaderboard::STATE_READY);
    EXPECT_EQ(leaderboard.mWindowStart, 100u);
    EXPECT_EQ(board.mLiveReads.size(), 1u) << "the replaced read is deleted";
}

TEST_F(LeaderboardTest, AFailedReadIsFinal) {
    struct Case {
        const char* what;
        FakeBoard::NextRead next;
        bool failLater;
    };
    // The first two cases fail inside FetchMoreData itself. The third starts a proper read that is
    // marked failed afterwards, so the leaderboard finds out only in its next Update.
    const Case cases[] = {
        {"nothing started", FakeBoard::NextRead::Null, false},
        {"failed at once", FakeBoard::NextRead::AlreadyFailed, false},
        {"failed while running", FakeBoard::NextRead::Started, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board.mNextRead = c.next;
        Leaderboard leaderboard(nullptr, "weekly", "", Leaderboard::TYPE_WINDOW, 20);
        leaderboard.FetchMoreData(0);
        if (c.failLater) {
            ASSERT_EQ(board.mLiveReads.size(), 1u);
            (*board.mLiveReads.begin())->mFailed = true;
            leaderboard.Update();
        }
        EXPECT_EQ(leaderboard.mState, Leaderboard::STATE_FAILED);
        EXPECT_TRUE(board.mLiveReads.empty()) << "a failed read is not kept";

        // The driver would grant a read again from here on, so an empty request list shows that
        // the leaderboard itself refuses.
        board.mNextRead = FakeBoard::NextRead::Started;
        board.mRequests.clear();
        leaderboard.FetchMoreData(0);
        EXPECT_TRUE(board.mRequests.empty()) << "a failed leaderboard reads nothing more";
    }
}

TEST_F(LeaderboardTest, TheTypeDecidesWhatIsAskedForAndHowTheRowsCount) {
    struct Case {
        Leaderboard::Type type;
        Leaderboard::Type sent;
        // Respectively the row count sent to the driver, the window start after the read, and the
        // total that the leaderboard reports.
        uint32_t count, windowStart, totalRows;
    };
    // A board of 30 rows read from row 5 with a window of 20.
    const Case cases[] = {
        {Leaderboard::TYPE_WINDOW, Leaderboard::TYPE_WINDOW, 20, 5, 30},
        {Leaderboard::TYPE_FIXED_LIST, Leaderboard::TYPE_FIXED_LIST, 100, 0, 25},
        {Leaderboard::TYPE_WINDOW_AS_DEFAULT, Leaderboard::TYPE_WINDOW, 20, 5, 30},
    };
    // A fixed list ignores the window size and asks for 100 rows. From row 5 of 30 it gets 25, and
    // these count as the whole list: it starts at 0 and totals 25. A window keeps its place on the
    // board, so it starts at 5 and totals all 30.
    board.mRows = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        board.mRequests.clear();
        Leaderboard leaderboard(nullptr, "weekly", "", c.type, 20);
        leaderboard.FetchMoreData(5);
        ASSERT_EQ(board.mRequests.size(), 1u);
        EXPECT_EQ(board.mRequests[0].type, c.sent);
        EXPECT_EQ(board.mRequests[0].rowCount, c.count);
        Step(leaderboard);
        EXPECT_EQ(leaderboard.mWindowStart, c.windowStart);
        EXPECT_EQ(leaderboard.TotalNumRows(), c.totalRows);
    }
}

TEST_F(LeaderboardTest, TheLocalEntryIsRankedAmongTheRowsRead) {
    // Rows 10 and 11 of 12 score 200 and 100; the local player has 150.
    board.mRows = 12;
    auto local = std::make_unique<LeaderboardEntry>();
    local->SetField("points_total", int64_t{150});
    // The leaderboard takes ownership of the local entry; the test reaches it later through
    // mLocalEntry.
    Leaderboard leaderboard(nullptr, "weekly", "", Leaderboard::TYPE_WITH_LOCAL_ENTRY, 2, std::move(local));
    leaderboard.FetchMoreData(10);
    Step(leaderboard);

    const LeaderboardReadContext* read = leaderboard.GetCurrentRead();
    ASSERT_NE(read, nullptr);
    // The window asks for two rows, and the local entry comes on top of them, which makes three.
    ASSERT_EQ(read->mEntries.size(), 3u);
    EXPECT_EQ(read->GetNumRows(), 3u);
    // 150 falls between 200 and 100, so the local entry takes rank 12 and the row that had rank 12
    // moves down to 13.
    const int64_t points[] = {200, 150, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->mEntries[i].GetInt64Value("points_total"), points[i]) << "row " << i;
        EXPECT_EQ(read->mEntries[i].GetInt64Value("rank"), 11 + i) << "row " << i;
    }
    EXPECT_EQ(read->GetTotalNumRows(), 13u) << "the board grows by the local entry ranked past its end";
    EXPECT_EQ(leaderboard.mLocalEntry->GetField("rank"), nullptr) << "the rows hold a copy";
}

TEST_F(LeaderboardTest, TheWindowMovesOnlyWhenTheCentreNearsAnEdge) {
    struct Case {
        uint32_t rows, start, centre;
        bool fetches;
        // Looked at only when a fetch is expected; the other cases leave it 0.
        uint32_t newStart;
    };
    // Windows of 20 rows: "near" is within 4 rows of either edge.
    const Case cases[] = {
        {1000, 40, 42, true, 32},
        {1000, 40, 58, true, 48},
        {1000, 40, 50, false, 0},  // well inside
        {1000, 40, 100, false, 0}, // far outside
        {1000, 5, 3, true, 0},     // cannot start before row 0
        {50, 20, 38, true, 28},
        {50, 20, 41, true, 30}, // cannot end past the last row
        {50, 30, 46, false, 0}, // already at the end
    };
    // The new start is the centre less half the window, held between 0 and the row count less 20.
    // Centre 42 gives 32; centre 3 would give -7 and is held at 0; centre 41 of 50 rows would give
    // 31 and is held at 30. Centre 46 is near the end of rows 30 to 49, but its start is held at
    // 30 too, where the window already is, so nothing is fetched. Near also covers a centre just
    // outside the window, such as 3 before row 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows from " << c.start << ", centre " << c.centre);
        std::unique_ptr<Leaderboard> leaderboard = ReadyWindow(c.rows, 20, c.start);
        leaderboard->SetWindowCenter(c.centre);
        ASSERT_EQ(board.mRequests.size(), c.fetches ? 1u : 0u);
        if (c.fetches) {
            EXPECT_EQ(board.mRequests[0].firstRow, c.newStart);
        }
    }
}

TEST_F(LeaderboardTest, ACentreAskedForDuringAReadIsAppliedWhenItEnds) {
    std::unique_ptr<Leaderboard> leaderboard = ReadyWindow(1000, 20, 40);
    // Two rows from the start of rows 40 to 59, so this begins a read from row 32.
    leaderboard->SetWindowCenter(42);
    leaderboard->SetWindowCenter(56);
    ASSERT_EQ(board.mRequests.size(), 1u) << "the second centre waits for the read";
    EXPECT_TRUE(leaderboard->mCenterPending);

    // The window lands on rows 32 to 51, where 56 is near the end again.
    Step(*leaderboard);
    EXPECT_FALSE(leaderboard->mCenterPending);
    ASSERT_EQ(board.mRequests.size(), 2u);
    // The waiting centre is judged against the window that has just arrived, not the one shown
    // when it was asked for: 56 - 10 = 46.
    EXPECT_EQ(board.mRequests[1].firstRow, 46u);
    EXPECT_EQ(leaderboard->mState, Leaderboard::STATE_FURTHER_READ);
}

TEST_F(LeaderboardTest, TheManagerUpdatesTheDriverThenEachLeaderboard) {
    // The application takes the manager over, which is why it is a plain pointer and why the test
    // never deletes it.
    auto* manager = new LeaderboardManager;
    app->mLeaderboardManager = manager;
    // A null leaderboard is refused and not stored; the count of two further down confirms it.
    EXPECT_EQ(manager->AddLeaderboard(nullptr), nullptr);
    std::vector<Leaderboard*> leaderboards;
    for (uint32_t start : {0u, 20u}) {
        // The manager owns the leaderboard and returns a plain pointer, which stays good only as
        // long as the manager does.
        Leaderboard* leaderboard = manager->AddLeaderboard(
            std::make_unique<Leaderboard>(nullptr, "weekly", "", Leaderboard::TYPE_WINDOW, 20));
        leaderboard->FetchMoreData(start);
        leaderboards.push_back(leaderboard);
    }
    ASSERT_EQ(manager->mLeaderboards.size(), 2u);

    // The application's update step updates the manager; the driver finishes
    // the reads in its update, so the leaderboards see them in the same step
    // only when they come after it.
    app->UpdateFrames();
    for (Leaderboard* leaderboard : leaderboards) EXPECT_EQ(leaderboard->mState, Leaderboard::STATE_READY);

    // The application deletes the manager, and with it the reads its
    // leaderboards hold.
    leaderboards[1]->FetchMoreData(60);
    // Two finished reads still hold the rows on show, and the second leaderboard has a third one
    // running. The first leaderboard's read and both of the second's must go with the application.
    ASSERT_EQ(board.mLiveReads.size(), 3u);
    // Reset by hand, before the fixture ends, so that the board is still there to be asked which
    // reads are left.
    app.reset();
    EXPECT_TRUE(board.mLiveReads.empty());
}

} // namespace
} // namespace Vilo
