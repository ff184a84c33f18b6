/*
 * Plays butterfly-catching quests and checks their goal by tallying pieces up to the target, by
 * stepping the goal's shown count, and by saving and loading. A board is built from a line of
 * quest text, then the tests read and write the fields of the board and its goal directly. Slot 28
 * of mGameStats links the two: a tallied butterfly raises it, and the goal's Update brings the
 * shown count up to it.
 */
#include <gtest/gtest.h>

#include "game/board/Piece.h"
#include "game/modes/butterflies/ButterflyGoal.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {
namespace {

class ButterflyGoalTest : public ModeTest {
protected:
    ButterflyGoalTest() : ModeTest(L"Catcher") {}
    // The reference cast throws if the quest text produced another kind of goal, so a wrong goal
    // cannot pass unnoticed.
    static ButterflyGoal& Goal(QuestBoard& board) { return dynamic_cast<ButterflyGoal&>(*board.mQuestGoal); }
    // Frees a butterfly: a piece with the butterfly flag is tallied.
    static void Free(QuestBoard& board) {
        Piece* piece = board.mGrid[0][0];
        piece->SetFlag(Piece::BUTTERFLY);
        board.PieceTallied(piece);
        // The piece stays in the grid, so it is made plain again; repeated calls reuse the same
        // cell and count one butterfly each.
        piece->ClearFlag(Piece::BUTTERFLY);
    }
};

TEST_F(ButterflyGoalTest, AQuestIsWonAtItsButterfliesTarget) {
    auto board = StartQuest<NoLoseBoard>(L"Quest 'B' Goal='Catch Butterflies' Butterflies=3", 5, false, 2);
    RunUntilStill(*board);
    EXPECT_EQ(board->GetLevelPoints(), 3);
    EXPECT_EQ(board->GetSidebarTextY(), 80);
    EXPECT_EQ(board->GetCountdownBarRect().width, 0);
    for (int i = 0; i < 3; ++i) Free(*board);
    EXPECT_EQ(board->mGameStats[28], 3);
    EXPECT_EQ(board->mPoints, 3);
    EXPECT_EQ(board->mLevelPointsTotal, 3);
    // Completion may come some updates after the last catch. The loop stops at the first nonzero
    // tick, and the bound of 400 keeps a failure from hanging.
    for (int i = 0; i < 400 && board->mLevelCompleteTicks == 0; ++i) board->Update();
    EXPECT_GT(board->mLevelCompleteTicks, 0);

    // In the main mode the count is kept but adds nothing and has no target.
    auto main = StartQuest<NoLoseBoard>(L"Quest 'B' Goal='CATCH BUTTERFLIES' Butterflies=3", 1, true, 2);
    RunUntilStill(*main);
    Free(*main);
    EXPECT_EQ(main->GetLevelPoints(), 0);
    EXPECT_EQ(main->mGameStats[28], 1);
    EXPECT_EQ(main->mLevelPointsTotal, 0);
}

TEST_F(ButterflyGoalTest, TheCountPopsOnceForSeveralRises) {
    auto board = StartQuest<NoLoseBoard>(L"Quest 'B' Goal='CATCH BUTTERFLIES' Butterflies=9", 5, false, 2);
    ButterflyGoal& goal = Goal(*board);
    // Four catches at once: the first Update only marks the change as pending, and the shown count
    // later jumps from 0 straight to 4 in a single pop.
    board->mGameStats[28] = 4;
    goal.Update();
    EXPECT_TRUE(goal.mChangePending);
    EXPECT_EQ(goal.mShownCount, 0);
    // The board itself is not updated here, so its update count is moved by hand between the two
    // goal updates.
    ++board->mQuestUpdateCount;
    goal.Update();
    EXPECT_EQ(goal.mShownCount, 4);
    EXPECT_TRUE(goal.mGrowing);
    float highest = goal.mDisplayScale;
    for (int i = 0; i < 100; ++i) {
        goal.Update();
        highest = std::max(highest, goal.mDisplayScale);
    }
    EXPECT_GE(highest, ButterflyGoal::kMaxScale - 0.001f);
    // Exact equality is intended: the scale has to settle on the base value itself, not merely
    // close to it.
    EXPECT_EQ(goal.mDisplayScale, ButterflyGoal::kBaseScale);
}

TEST_F(ButterflyGoalTest, ItsChunksAreWrittenAndReadInOrder) {
    auto board = StartQuest<NoLoseBoard>(L"Quest 'B' Goal='CATCH BUTTERFLIES' Butterflies=7", 1, true, 2);
    RunUntilStill(*board);
    // The two counts differ so that fields swapped between writing and reading would show.
    Goal(*board).mShownCount = 5;
    Goal(*board).mLastCount = 6;
    Serialiser saved;
    ASSERT_TRUE(board->SaveGame(saved));
    // Chunks 4 (12 bytes), 8 and 7 (256 bytes each) follow the board's.
    int format = 0, version = 0, revision = 0;
    GameChunkHeader header;
    unsigned start = 0;
    ASSERT_TRUE(saved.ReadFileHeader(format, version, revision));
    ASSERT_TRUE(saved.CheckReadGameChunkHeader(GAMECHUNK_BOARD, header, start));
    // Chunk start plus header plus data size is the first byte of the next chunk, where the next
    // header is read.
    saved.SeekReadByte(start + Serialiser::kChunkHeaderSize + static_cast<unsigned>(header.mDataSize));
    for (auto [id, size] : {std::pair{GAMECHUNK_BUTTERFLY_GOAL, 12}, {GAMECHUNK_QUEST_GOAL, 256}, {GAMECHUNK_QUEST_BOARD, 256}}) {
        ASSERT_TRUE(saved.CheckReadGameChunkHeader(id, header, start)) << id;
        EXPECT_EQ(header.mDataSize, size) << id;
        saved.SeekReadByte(start + Serialiser::kChunkHeaderSize + static_cast<unsigned>(size));
    }

    // Another seed deals another board, so equal bytes below can only come from the loaded data.
    auto resumed = StartQuest<NoLoseBoard>(L"Quest 'B' Goal='CATCH BUTTERFLIES' Butterflies=7", 1, true, 9);
    ASSERT_TRUE(resumed->LoadGame(saved, true));
    EXPECT_EQ(Goal(*resumed).mTarget, 7);
    EXPECT_EQ(Goal(*resumed).mShownCount, 5);
    EXPECT_EQ(Goal(*resumed).mLastCount, 6);
    Serialiser again;
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(std::vector<uint8_t>(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen()),
              std::vector<uint8_t>(again.GetDataPtr(), again.GetDataPtr() + again.GetDataLen()));

    // A negative count, or a cut chunk, fails the load and deals a new game.
    for (int cut : {0, 30}) {
        std::vector<uint8_t> bytes(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen());
        // The value picks the case and labels a failure: 0 patches the count, 30 takes 300 bytes
        // off the end.
        if (cut == 0) {
            // The shown count inside chunk 4 becomes -1.
            Serialiser probe;
            probe.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
            probe.ReadFileHeader(format, version, revision);
            probe.CheckReadGameChunkHeader(GAMECHUNK_BOARD, header, start);
            // Skips the board chunk and the goal chunk's header, then 4 bytes more, as the shown
            // count is the second field of the 12-byte chunk.
            const size_t at = start + Serialiser::kChunkHeaderSize + static_cast<size_t>(header.mDataSize) +
                              Serialiser::kChunkHeaderSize + 4;
            // Four 0xFF bytes read as a signed 32-bit value are -1 in either byte order.
            for (size_t i = 0; i < 4; ++i) bytes[at + i] = 0xFF;
        } else {
            bytes.resize(bytes.size() - 300);
        }
        Serialiser bad;
        bad.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        auto fresh = StartQuest<NoLoseBoard>(L"Quest 'B' Goal='CATCH BUTTERFLIES' Butterflies=7", 1, true, 9);
        EXPECT_FALSE(fresh->LoadGame(bad, true)) << cut;
        EXPECT_EQ(fresh->mLevel, 0);
        EXPECT_EQ(fresh->mPoints, 0);
    }
}

} // namespace
} // namespace gametest
