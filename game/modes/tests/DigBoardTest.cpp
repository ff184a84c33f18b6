#include <gtest/gtest.h>

#include "framework/foundation/MTRand.h"
#include "game/board/Piece.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {
namespace {

constexpr const wchar_t* kEndless =
    L"Quest 'Diamond Mine' Challenge=DIG Goal=DIG TimeLimit=90 TimeBonus=10 MegaTimeBonus=15 DigCountPerScroll=2"
    L" GoldValue=50 DiamondValue=200 ArtifactBaseValue=100 TreasureRange='1,2,2,3,3,4,4,5' ArtifactMinTiles=4"
    L" ArtifactMaxTiles=9 Artifact1='CROWN, 0, 2, Golden Crown' Artifact2='IDOL, 0, 3, Jade Idol'"
    L" Grids='00000000 00000000 00000000 00000000 00000000 00000000 33333333 44444444' MaxBrickStrPerLevel=1";

class DigBoardTest : public ModeTest {
protected:
    DigBoardTest() : ModeTest(L"Driller") {
        // Endless generation from constant curves: some treasure, blocks of 1 to 5, some dark rock.
        auto& table = app->mCurveTable->mCurvedVals;
        const float values[] = {0.3f, 1, 5, 1, 1, 5, 0.25f}; // 126..132
        for (int i = 0; i < 7; ++i) table[126 + i].SetConstant(values[i]);
        table[118].SetConstant(2);
        for (int i = 160; i <= 162; ++i) table[i].SetCurve("b+0,1,0,1,~###         ~#####", nullptr);
    }
    std::unique_ptr<Seeded<DigBoard>> Start(const std::wstring& line, bool mainMode = true, int seed = 5) {
        SRand(1234);
        EXPECT_FALSE(ParseEntry(line).mParams.empty()) << "the entry does not parse";
        return StartQuest<DigBoard>(line, 3, mainMode, seed);
    }
    static DigGoal& Goal(QuestBoard& board) { return dynamic_cast<DigGoal&>(*board.mQuestGoal); }
    static std::vector<uint8_t> Bytes(const Serialiser& s) {
        return std::vector<uint8_t>(s.GetDataPtr(), s.GetDataPtr() + s.GetDataLen());
    }
    // Plays until a save is accepted; the saved bytes.
    std::vector<uint8_t> PlayAndSave(DigBoard& board, int steps) {
        for (int i = 0; i < steps; ++i) script.Step(board);
        Serialiser saved;
        for (int i = 0; i < 5000 && !board.SaveGame(saved); ++i) script.Step(board);
        return Bytes(saved);
    }
};

TEST_F(DigBoardTest, TheClockRunsOnElapsedTimeAndBonusesRebaseIt) {
    auto board = Start(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90 TimeBonus=10");
    DigGoal& goal = Goal(*board);
    goal.mTimerNotStarted = false;
    struct Case {
        int limit;
        float elapsed;
        int seconds;
        int left, newLimit;
        float newElapsed;
    };
    const Case cases[] = {
        {90, 3000, 20, 8000, 90, 1000},      // the 20-second tool: 80 s left of a 90 s clock
        {90, 11500, 20, 2000, 90, 7000},     // the tool at 0:00, the clock run on 25 s past it: 20 s all the same
        {90, 1000, 30, 11000, 110, 0},       // a 30-second continue with 80 s left
        {90, 9000, 90, 9000, 90, 0},         // exactly 9000 ticks keep the 90 s clock
        {90, 8999, 90, 9001, 91, 0},         // 9001 ticks give 91 s
        {90, 9000, 0, 1000, 90, 8000},       // a plain dig bonus: TimeBonus 10
    };
    for (const Case& c : cases) {
        board->mTimeLimit = c.limit;
        goal.mTimeBonus = c.elapsed;
        testing::internal::CaptureStderr();
        board->DoTimeBonus(false, c.seconds, false);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a bonus is shown, not printed";
        EXPECT_EQ(board->mMaxTicksLeft, c.left) << c.seconds;
        EXPECT_EQ(board->mTimeLimit, c.newLimit) << c.seconds;
        EXPECT_EQ(goal.mTimeBonus, c.newElapsed) << c.seconds;
        // The rebase rounds up to whole seconds: up to 99 ticks more than before.
        EXPECT_EQ(board->GetTicksLeft(), c.newLimit * 100 - static_cast<int>(c.newElapsed)) << c.seconds;
    }
    // The one-shot grace forgives 250 ticks in the next reading only.
    board->mTimeLimit = 90;
    goal.mTimeBonus = 300;
    goal.mTimerNotStarted = true;
    EXPECT_EQ(board->GetTicksLeft(), 9000 - 50);
    EXPECT_EQ(board->GetTicksLeft(), 9000 - 300);
    board->mTimeLimit = 0;
    EXPECT_EQ(board->GetTicksLeft(), -1);
    // A clock of more ticks than an int holds (a loaded time limit) reads
    // the largest, and its bar stays within the whole.
    board->mTimeLimit = 1819570000;
    goal.mTimeBonus = 0;
    EXPECT_EQ(board->GetTicksLeft(), Board::kMaxInt);
    EXPECT_GT(board->GetCountdownPct(), 0.0f);
    EXPECT_LE(board->GetCountdownPct(), 1.0f);

    // One tick of elapsed time per update, however many game ticks ran.
    board->mTimeLimit = 90;
    goal.mTimeBonus = 0;
    RunUntilStill(*board);
    const float before = goal.mTimeBonus;
    const int ticks = board->mGameTicks;
    board->Update();
    EXPECT_EQ(goal.mTimeBonus - before, board->mGameTicks != ticks ? 1.0f : 0.0f);
}

TEST_F(DigBoardTest, PushedOffGemsComeBackFromTheTop) {
    auto board = Start(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90");
    DigGoal& goal = Goal(*board);
    goal.mScrolledRowInfo[1][2] = {0, 3};                 // a plain gem of colour 3, most recent
    goal.mScrolledRowInfo[0][2] = {Piece::FLAME, 5};      // a flame gem before it
    goal.mScrolledRowInfo[1][4] = {Piece::HYPERCUBE, -1}; // a hypercube
    std::vector<std::unique_ptr<Piece>> owned;
    const auto proposal = [&](std::vector<int> cols) {
        owned.clear();
        std::vector<Piece*> pieces;
        for (int col : cols) {
            owned.push_back(std::make_unique<Piece>(board.get()));
            owned.back()->mCol = col;
            owned.back()->mColor = 0;
            pieces.push_back(owned.back().get());
        }
        return pieces;
    };
    std::vector<Piece*> pieces = proposal({2, 2, 4});
    board->TryingDroppedPieces(pieces, 0);
    EXPECT_EQ(pieces[0]->mColor, 3);
    EXPECT_EQ(pieces[1]->mFlags, Piece::FLAME);
    EXPECT_EQ(pieces[1]->mColor, 5);
    EXPECT_EQ(pieces[2]->mFlags, Piece::HYPERCUBE);
    EXPECT_EQ(pieces[2]->mColor, -1);
    // At attempt 2 the plain gems before index 2 are no longer forced; specials are.
    pieces = proposal({2, 2, 4});
    board->TryingDroppedPieces(pieces, 2);
    EXPECT_EQ(pieces[0]->mColor, 0);
    EXPECT_EQ(pieces[1]->mFlags, Piece::FLAME);
    EXPECT_EQ(pieces[2]->mFlags, Piece::HYPERCUBE);
    // From attempt 100 nothing is imposed.
    pieces = proposal({2, 2, 4});
    board->TryingDroppedPieces(pieces, 100);
    for (Piece* piece : pieces) EXPECT_EQ(piece->mFlags, 0);
    // Dropping consumes the table, one entry per dropped piece of the column.
    pieces = proposal({2, 4});
    board->PiecesDropped(pieces);
    EXPECT_EQ(goal.mScrolledRowInfo[1][2].mFlags, Piece::FLAME);
    EXPECT_EQ(goal.mScrolledRowInfo[0][2].mFlags, -1);
    EXPECT_EQ(goal.mScrolledRowInfo[1][4].mFlags, -1);
}

TEST_F(DigBoardTest, HypermixersColoursAndTheDrillsDeath) {
    auto board = Start(kEndless);
    DigGoal& goal = Goal(*board);
    EXPECT_EQ(board->mColorCount, 5); // four colours, five from the first refill on
    board->HypermixerDropped();
    for (int swap = 0; swap < 10; ++swap) {
        EXPECT_FALSE(board->WantHypermixerBottomCheck()) << swap;
        board->SwapSucceeded(nullptr);
    }
    EXPECT_TRUE(board->WantHypermixerBottomCheck());
    EXPECT_EQ(goal.mHypermixerCount, 0);
    EXPECT_EQ(board->mPowerGemThreshold, goal.mPowerGemThresholdDepth0);
    EXPECT_EQ(board->mMegaTimeBonus, 15);

    // Game over with the drill missing (content not loaded) and with items in flight waits.
    board->mTimeLimit = 1;
    goal.mTimeBonus = 100000;
    ASSERT_TRUE(PlayUntil(*board, [&] { return board->mGameOverState != 0; }, 5000));
    // In a dig quest nothing of the drill runs and the colours stay the quest's.
    auto quest = Start(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", false);
    EXPECT_EQ(quest->mColorCount, 7);
    EXPECT_EQ(quest->mBarFillOffset, 0);
}

TEST_F(DigBoardTest, TheDiggerBoostDigsTheBottomRow) {
    auto board = Start(kEndless);
    DigGoal& goal = Goal(*board);
    RunUntilStill(*board);
    int bottomTiles = 0;
    for (int col = 0; col < 8; ++col) bottomTiles += goal.IsTileAt(7, col) ? 1 : 0;
    ASSERT_GT(bottomTiles, 0);
    Piece* empty = board->mGrid[7][0];
    board->DeletePiece(empty, false); // an empty cell of row 7 is skipped
    board->UseSuperTool();
    for (int col = 1; col < 8; ++col) {
        Piece* piece = board->mGrid[7][col];
        // Each tile was hit once (broken or weakened); gems went.
        if (piece != nullptr) {
            EXPECT_TRUE(piece->IsFlagSet(Piece::DIG_TILE)) << col;
        }
    }
}

TEST_F(DigBoardTest, AScriptedGameReplaysBitForBit) {
    std::vector<uint8_t> runs[2];
    std::string digests[2];
    for (int run = 0; run < 2; ++run) {
        auto board = Start(kEndless, true, 31);
        script = MoveScript();
        runs[run] = PlayAndSave(*board, 1500);
        digests[run] = Digest(*board);
        EXPECT_GT(script.moves, 5);
        EXPECT_GT(Goal(*board).mRowsGenerated, 8);
    }
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(digests[0], digests[1]);
}

TEST_F(DigBoardTest, ChunkTwoRoundTripsAndHostileChunksFail) {
    auto board = Start(kEndless, true, 31);
    const std::vector<uint8_t> saved = PlayAndSave(*board, 600);
    ASSERT_FALSE(saved.empty());
    const DigGoal& goal = Goal(*board);

    Serialiser in;
    in.WriteBytes(saved.data(), static_cast<int>(saved.size()));
    auto resumed = Start(kEndless, true, 9);
    ASSERT_TRUE(resumed->LoadGame(in, true));
    const DigGoal& loaded = Goal(*resumed);
    EXPECT_EQ(loaded.mTiles.size(), goal.mTiles.size());
    EXPECT_EQ(loaded.mDepth, goal.mDepth);
    EXPECT_EQ(loaded.mRowsGenerated, goal.mRowsGenerated);
    EXPECT_EQ(loaded.mTimeBonus, goal.mTimeBonus);
    EXPECT_EQ(resumed->mTimeLimit, board->mTimeLimit);
    Serialiser again;
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(Bytes(again), saved);

    // Where chunk 2 starts, and a fresh board that must refuse a doctored copy.
    int format = 0, version = 0, revision = 0;
    GameChunkHeader header;
    unsigned start = 0;
    Serialiser probe;
    probe.WriteBytes(saved.data(), static_cast<int>(saved.size()));
    ASSERT_TRUE(probe.ReadFileHeader(format, version, revision));
    ASSERT_TRUE(probe.CheckReadGameChunkHeader(GAMECHUNK_BOARD, header, start));
    const size_t chunk2 = start + Serialiser::kChunkHeaderSize + static_cast<size_t>(header.mDataSize);
    const size_t tileCount = chunk2 + Serialiser::kChunkHeaderSize + 4; // after the pair id word
    const auto refused = [&](std::vector<uint8_t> bytes, const char* what) {
        Serialiser bad;
        bad.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        auto fresh = Start(kEndless, true, 9);
        EXPECT_FALSE(fresh->LoadGame(bad, true)) << what;
        EXPECT_EQ(Goal(*fresh).mDepth, 0) << what;
    };
    std::vector<uint8_t> bytes = saved;
    bytes[tileCount] = 65; // more tiles than a board holds
    refused(bytes, "tile count");
    bytes = saved;
    bytes[tileCount + 3] = 0x7F; // a count past the bytes left
    refused(bytes, "huge count");
    bytes = saved;
    bytes.resize(chunk2 + 40);
    refused(bytes, "cut chunk");
    if (!goal.mTiles.empty()) {
        bytes = saved;
        bytes[tileCount + 4 + 4 + 2 + 2] = 9; // tile type 9
        refused(bytes, "tile type");
    }
    if (goal.mTiles.size() >= 2) {
        // A second record of one piece replaces the first.
        bytes = saved;
        const auto firstId = saved.begin() + static_cast<long>(tileCount + 4);
        std::copy_n(firstId, 4, bytes.begin() + static_cast<long>(tileCount + 4 + 15));
        Serialiser twice;
        twice.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        auto fresh = Start(kEndless, true, 9);
        ASSERT_TRUE(fresh->LoadGame(twice, true));
        EXPECT_EQ(Goal(*fresh).mTiles.size(), goal.mTiles.size() - 1);
        const auto first = goal.mTiles.begin(), second = std::next(first);
        EXPECT_EQ(Goal(*fresh).mTiles.at(first->first).mType, second->second.mType);
    }
}

TEST_F(DigBoardTest, ASavedFileResumesAndACutFileDealsANewGame) {
    auto board = Start(kEndless, true, 31);
    for (int i = 0; i < 800; ++i) script.Step(*board);
    for (int i = 0; i < 5000; ++i) {
        Serialiser probe;
        if (board->SaveGame(probe)) break;
        script.Step(*board);
    }
    ASSERT_TRUE(board->SaveGame(false));
    Serialiser saved;
    ASSERT_TRUE(app->ReadBufferFromFile(board->GetSavedGamePath(false), &saved));

    // A new Diamond Mine game finds the file and resumes it.
    auto resumed = Start(kEndless, true, 9);
    EXPECT_TRUE(resumed->mGameLoaded);
    EXPECT_EQ(Goal(*resumed).mDepth, Goal(*board).mDepth);
    EXPECT_EQ(Goal(*resumed).mTiles.size(), Goal(*board).mTiles.size());
    EXPECT_EQ(Digest(*resumed), Digest(*board));

    // A cut file starts a new game and stays where it is.
    Serialiser cut;
    cut.WriteBytes(saved.GetDataPtr(), saved.GetDataLen() - 30);
    ASSERT_TRUE(app->WriteBufferToFile(board->GetSavedGamePath(false), &cut));
    auto fresh = Start(kEndless, true, 9);
    EXPECT_FALSE(fresh->mGameLoaded);
    EXPECT_EQ(Goal(*fresh).mDepth, 0);
    EXPECT_TRUE(fresh->HasSavedGame());
    board->DeleteSavedGame();
}

} // namespace
} // namespace gametest
