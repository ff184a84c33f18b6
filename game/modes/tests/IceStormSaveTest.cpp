/*
 * Tests that Ice Storm games repeat from their seeds, resume from a save with the same state and
 * bytes, and reject bad data as a whole. The fixture plays scripted moves up to a moment that may
 * be saved, and condenses a board into text by which two runs are compared. Some tests take the
 * full path through SaveGame and the file, which a main-mode StartIce picks up by itself. The
 * others hand a Serialiser straight from SaveGameExtra to LoadGameExtra, so that the mode's own
 * chunk is checked alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "framework/foundation/MTRand.h"
#include "game/modes/tests/IceStormKit.h"

namespace gametest {
namespace {

class IceSaveTest : public IceStormTest {
protected:
    // Plays the main mode by script from the seeds until the board may be
    // saved at a moment whose meter needs no catching up.
    std::unique_ptr<Seeded<InfernoBoard>> Play(int seed, int steps) {
        // Both global generators are reset before the board is built, or draws left over from an
        // earlier run in the same process would carry into this one.
        SRand(static_cast<unsigned long>(seed));
        std::srand(static_cast<unsigned>(seed));
        auto board = StartIce(L"", true, seed);
        MoveScript moves;
        for (int i = 0; i < steps; ++i) moves.Step(*board);
        Serialiser probe;
        // The save is tried last, so the probe is written to only when the meter and lightning
        // conditions hold. After 3000 further steps the board is returned even if it still can't
        // be saved, so callers must check their own SaveGame.
        for (int i = 0; i < 3000 && !(board->mPrevIceCleared == board->mIceCleared && board->mLightningStorms.empty() &&
                                      board->SaveGameExtra(probe, Serialiser::kFormat));
             ++i) {
            moves.Step(*board);
            probe.Clear();
        }
        // A script that made hardly any moves would let two runs agree without proving much.
        EXPECT_GT(moves.moves, 5);
        return board;
    }
    // The state of the mode beside the board core's digest.
    static std::string IceDigest(InfernoBoard& board) {
        // std::to_string keeps six decimals, so a strength of 2.05f reads 2.050000 and smaller
        // differences don't show here. Comparing the saved bytes is the stricter check.
        std::string text = Digest(board) + "|" + std::to_string(board.mLevel) + "|" + std::to_string(board.mIceCleared) +
                           "|" + std::to_string(board.mMaxCombo) + "|";
        for (const ColData& col : board.mCols)
            text += std::to_string(col.mStrength) + "," + std::to_string(col.mActive) + "," +
                    std::to_string(col.mOwner) + "," + std::to_string(col.mCrackTicks) + ";";
        return text;
    }
};

TEST_F(IceSaveTest, TwoRunsOfOneSeedPlayAndSaveTheSameGame) {
    auto run = [&](Serialiser& saved) {
        auto board = Play(21, 2500);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void and this lambda returns the digest.
        EXPECT_TRUE(board->SaveGame(saved));
        int columns = 0;
        for (const ColData& col : board->mCols) columns += col.mActive ? 1 : 0;
        EXPECT_GT(columns, 0);
        return IceDigest(*board);
    };
    Serialiser a, b;
    // The two calls may be evaluated in either order, which doesn't matter since each one reseeds.
    // The bytes must be compared in a later statement, once both runs have filled their buffers.
    EXPECT_EQ(run(a), run(b));
    EXPECT_EQ(BytesOf(a), BytesOf(b));
}

TEST_F(IceSaveTest, TwoRunsOfOneSurvivalQuestPlayTheSameGame) {
    auto run = [&] {
        SRand(31);
        std::srand(31);
        auto board = StartIce(L"Goal=SURVIVAL LevelDurationSec=40 FireSpeed=0.01", false, 31);
        MoveScript moves;
        for (int i = 0; i < 3000; ++i) moves.Step(*board);
        EXPECT_GT(moves.moves, 5);
        // At 100 ticks a second the 40 seconds make a goal of 4000 ticks, so this asks for a run
        // past half way.
        EXPECT_GT(board->mGoalProgress, 2000);
        return IceDigest(*board) + "|" + std::to_string(board->mGoalProgress);
    };
    EXPECT_EQ(run(), run());
}

TEST_F(IceSaveTest, ASavedGameResumesWithTheSameColumnsAndBytes) {
    auto board = Play(22, 2000);
    // Set by hand so that the save holds values other than the defaults. 12.5 is exact in binary,
    // and the comparisons below allow no rounding.
    board->mCols[2].mFreezeTicks = 12.5;
    board->mMaxCombo = 4;
    ASSERT_TRUE(board->SaveGame(false));
    Serialiser saved;
    ASSERT_TRUE(app->ReadBufferFromFile(board->GetSavedGamePath(false), &saved));

    // The seed differs from the first board's 22, so matching columns must come from the file and
    // not from an equal deal.
    auto resumed = StartIce(L"", true, 99);
    ASSERT_TRUE(resumed->mGameLoaded);
    EXPECT_EQ(resumed->mMaxCombo, 4);
    for (int i = 0; i < InfernoBoard::kCols; ++i) {
        const ColData& a = board->mCols[i];
        const ColData& b = resumed->mCols[i];
        EXPECT_EQ(a.mSize, b.mSize) << i;
        EXPECT_EQ(a.mOwner, b.mOwner) << i;
        EXPECT_EQ(a.mActive, b.mActive) << i;
        EXPECT_EQ(a.mStrength, b.mStrength) << i;
        EXPECT_EQ(a.mFreezeTicks, b.mFreezeTicks) << i;
        EXPECT_EQ(a.mCrackTicks, b.mCrackTicks) << i;
        EXPECT_EQ(b.mAnimLabel, "") << i; // set afresh by the next update
    }
    // Saved before any update, which would move the counters on and change the bytes.
    Serialiser again;
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(BytesOf(saved), BytesOf(again));
    board->DeleteSavedGame();
}

TEST_F(IceSaveTest, NothingIsSavedWhileAColumnIsCrushedOrTheReprieveRuns) {
    auto board = StartIce();
    RunUntilStill(*board);
    Raise(*board, 7, 1, 2.0f);
    ASSERT_TRUE(board->TryClearCol(7, 3));
    Serialiser s;
    EXPECT_FALSE(board->SaveGameExtra(s, Serialiser::kFormat));
    EXPECT_EQ(s.GetDataLen(), 0);
    // Only the flag is cleared, while the crush's pending ice stays. The save that succeeds at the
    // end thus shows that the two flags alone held it back.
    board->mCols[7].mCrushing = false;
    board->mReprieveActive = true;
    EXPECT_FALSE(board->SaveGameExtra(s, Serialiser::kFormat));
    EXPECT_EQ(s.GetDataLen(), 0);
    board->mReprieveActive = false;
    EXPECT_TRUE(board->SaveGameExtra(s, Serialiser::kFormat));
    EXPECT_GT(s.GetDataLen(), 0);
}

TEST_F(IceSaveTest, AGameWhoseLevelTimeRanOutMovesOnWhenLoaded) {
    auto board = StartIce();
    RunUntilStill(*board);
    // The first level lasts 3000 ticks, so a start at -3000 has run out at any update count from 0
    // up, whatever count the loading board has reached. The load then has to step to the second
    // level, with its 6 columns.
    board->mLevelStartTick = -board->mLevelDuration;
    Serialiser s;
    ASSERT_TRUE(board->SaveGameExtra(s, Serialiser::kFormat));
    auto loaded = StartIce(L"", true, 6);
    loaded->LoadGameExtra(s, Serialiser::kFormat);
    ASSERT_FALSE(s.ReadFailed()) << s.GetReadError();
    EXPECT_EQ(loaded->mLevel, 1);
    EXPECT_EQ(loaded->mMaxActiveColCount, 6);
}

TEST_F(IceSaveTest, HostileChunksFailTheLoadAndChangeNothing) {
    // Each entry spoils one field of a freshly started board, so a failed load can be put down to
    // that field. The index in the messages is the entry's place, counted from 0.
    const std::function<void(InfernoBoard&)> changes[] = {
        [](InfernoBoard& b) { b.mLevel = InfernoBoard::kMaxLevel + 1; },
        [](InfernoBoard& b) { b.mCols[2].mSize = 3; },
        [](InfernoBoard& b) { b.mCols[5].mOwner = 9; },
        [](InfernoBoard& b) { b.mCols[4].mOwner = 2; }, // not the column on its left
        [](InfernoBoard& b) { b.mCols[1].mMaster = 6; },
        [](InfernoBoard& b) { b.mCols[0].mStrength = std::numeric_limits<float>::quiet_NaN(); },
        [](InfernoBoard& b) { b.mCols[3].mFreezeTicks = std::numeric_limits<double>::infinity(); },
        [](InfernoBoard& b) { b.mCrackJitterTicks = 0; },
        [](InfernoBoard& b) { b.mDangerCol = 12; },
        [](InfernoBoard& b) { b.mNextColTick = INT_MAX; }, // counting on would overflow
        [](InfernoBoard& b) { b.mLevelStartTick = INT_MIN; },
        [](InfernoBoard& b) { b.mCols[3].mCrackTicks = INT_MAX; },
        [](InfernoBoard& b) { b.mQuestUpdateCount = INT_MAX; },
    };
    int index = 0;
    for (const auto& change : changes) {
        auto board = StartIce();
        change(*board);
        Serialiser s;
        // Saving doesn't check the values and succeeds, so the rejection has to come from the
        // load.
        ASSERT_TRUE(board->SaveGameExtra(s, Serialiser::kFormat)) << index;
        auto loaded = StartIce(L"", true, 6);
        // A marker: a load that stored fields before finding the bad one could overwrite this 3.
        loaded->mMaxCombo = 3;
        loaded->LoadGameExtra(s, Serialiser::kFormat);
        EXPECT_TRUE(s.ReadFailed()) << index;
        EXPECT_EQ(loaded->mMaxCombo, 3) << index;
        EXPECT_EQ(loaded->mLevel, 0) << index;
        ++index;
    }

    // A chunk cut short, or none at all: the same.
    auto board = StartIce();
    Serialiser whole;
    ASSERT_TRUE(board->SaveGameExtra(whole, Serialiser::kFormat));
    // Cuts at different depths, each into a new board, check that running out of data late leaves
    // as little behind as having none.
    for (int cut : {whole.GetDataLen() / 2, 30, 0}) {
        Serialiser part;
        part.WriteBytes(whole.GetDataPtr(), cut);
        auto loaded = StartIce(L"", true, 6);
        loaded->mMaxCombo = 3;
        loaded->LoadGameExtra(part, Serialiser::kFormat);
        EXPECT_TRUE(part.ReadFailed()) << cut;
        EXPECT_EQ(loaded->mMaxCombo, 3) << cut;
    }

    // Through the file: a bad chunk deals a new game and keeps the file.
    board->mCols[6].mSize = 0;
    // The width of 0 is saved as it stands. The next board must turn it down during its own start
    // and keep the width of 1 it dealt itself.
    ASSERT_TRUE(board->SaveGame(false));
    auto fresh = StartIce(L"", true, 7);
    EXPECT_FALSE(fresh->mGameLoaded);
    EXPECT_TRUE(fresh->HasSavedGame());
    EXPECT_EQ(fresh->mCols[6].mSize, 1);
    board->DeleteSavedGame();
}

} // namespace
} // namespace gametest
