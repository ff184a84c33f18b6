/*
 * Sets up board states by hand and runs single bonus rules on them: counters and bombs, mystery
 * gems, complements, the gem sun, speed chains, colour combos and the level bar. Tests plant
 * flags, counters or totals, call the board's own method or its updates in a bounded loop, and
 * read the result back. Where a rule hangs on a virtual answer, a small local board type overrides
 * it. Some tests reuse one board for several cases and reset its state at the start of a pass.
 */
#include "game/board/Effect.h"
#include "game/board/Points.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

class BoardBonusTest : public BoardTest {
protected:
    void LayOutPlain() { LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, "obobobob"}); }
    // Hands out the board's own piece, or null once the cell is empty, so look it up again after
    // anything that can clear gems.
    Piece* At(int row, int col) { return board->GetPieceAtRowCol(row, col); }
};

TEST_F(BoardBonusTest, CountersFallPerMoveExceptDoomAndTimeBombs) {
    LayOutPlain();
    At(0, 0)->mFlags = Piece::DOOM;
    At(0, 1)->mFlags = Piece::TIME_BOMB;
    At(0, 2)->mFlags = Piece::MOVE_BOMB;
    At(0, 3)->mFlags = Piece::COUNTER_OVERLAY;
    for (int col = 0; col < 4; ++col) At(0, col)->mCounter = 5;
    board->DecrementAllCounterRaze(true, false);
    EXPECT_EQ(At(0, 0)->mCounter, 5);
    EXPECT_EQ(At(0, 1)->mCounter, 5);
    EXPECT_EQ(At(0, 2)->mCounter, 4);
    EXPECT_EQ(At(0, 3)->mCounter, 4);
    // With true as second argument the call leaves these counters alone: they stay at 4.
    board->DecrementAllCounterRaze(true, true);
    EXPECT_EQ(At(0, 2)->mCounter, 4);
    board->DecrementAllDoomRaze(true);
    EXPECT_EQ(At(0, 0)->mCounter, 4);
    // Without a move the overlay gem flips, and its number falls mid-flip.
    board->DecrementCounterGem(At(0, 3), false);
    EXPECT_EQ(At(0, 3)->mCounter, 4);
    int steps = 0;
    // The limit of 100 ends the loop if the number does not fall. More than 10 steps must pass,
    // which shows that the change comes during the flip and not at its start.
    while (At(0, 3)->mCounter == 4 && steps < 100) {
        board->UpdatePieceTimers();
        ++steps;
    }
    EXPECT_EQ(At(0, 3)->mCounter, 3);
    EXPECT_GT(steps, 10);
}

TEST_F(BoardBonusTest, ABombExplodesOnceAndNotDuringAWinCountdown) {
    LayOutPlain();
    Piece* first = At(3, 3);
    Piece* second = At(5, 5);
    board->mLevelCompleteTicks = 10;
    board->BombExploded(first);
    EXPECT_EQ(board->mBombExplodePiece, nullptr);
    board->mLevelCompleteTicks = 0;
    board->BombExploded(first);
    EXPECT_EQ(board->mBombExplodePiece, first);
    EXPECT_EQ(board->mGameOverState, 1);
    board->BombExploded(second);
    EXPECT_EQ(board->mBombExplodePiece, first);
    // The id is kept instead of the pointer, which would dangle if the blast deleted the piece.
    const int farId = At(0, 0)->mId;
    for (int step = 0; step < 400; ++step) board->UpdateBombExplode();
    // The blast reaches 280 units from the bomb's centre: two cells along a line, not the far corner.
    EXPECT_EQ(At(3, 4), nullptr);
    // Cells are 128 units wide, so this diagonal neighbour is about 181 away and the cell two
    // along the row 256, both under 280. The corner at 0, 0 is about 543 away.
    EXPECT_EQ(At(4, 4), nullptr);
    EXPECT_EQ(At(3, 5), nullptr);
    EXPECT_NE(board->GetPieceById(farId), nullptr);
    EXPECT_EQ(At(3, 3), first);
    EXPECT_EQ(first->mFlags, 0);
}

TEST_F(BoardBonusTest, OnlyTheLeftMysteryGemOfARowResolves) {
    LayOutPlain();
    At(2, 1)->mFlags = Piece::MYSTERY;
    At(2, 5)->mFlags = Piece::MYSTERY;
    board->ResolveMysteryGem();
    EXPECT_FALSE(At(2, 1)->IsFlagSet(Piece::MYSTERY));
    EXPECT_TRUE(At(2, 1)->IsFlagSet(Piece::FLAME | Piece::HYPERCUBE | Piece::STAR));
    EXPECT_EQ(At(2, 5)->mFlags, Piece::MYSTERY);
}

TEST_F(BoardBonusTest, ComplementLevelsFollowTheMovesAwesomeness) {
    struct ReplayBoard : Board {
        bool SupportsReplays() override { return true; }
    } replays;
    struct Case {
        int stat24, stat17, level;
    };
    for (const Case& c : {Case{10, 5, 5}, Case{0, 12, 2}, Case{0, 3, 0}, Case{0, 2, -1}}) {
        // The cases share this board. Without the reset, a level left by one case could pass for
        // the answer of the next, above all for -1, where nothing starts.
        replays.mMoveDataVector.clear();
        replays.mLastComplementShown = -1;
        replays.mComplementPlaying = -1;
        replays.mReplayCapturePending = false;
        MoveData move;
        move.mMoveId = 7;
        move.mStats[24] = c.stat24;
        move.mStats[17] = c.stat17;
        replays.mMoveDataVector.push_back(move);
        replays.UpdateComplements();
        EXPECT_EQ(replays.mComplementPlaying, c.level) << c.stat24 << "," << c.stat17;
        // "Good" never captures a move for the replay offer.
        EXPECT_EQ(replays.mReplayCapturePending, c.level >= 1);
    }
}

TEST_F(BoardBonusTest, AComplementsTextWaitsForItsVoiceAndDrivesItsSecondCurve) {
    SOUND_VOICE_AWESOME = 70;
    board->DoComplement(2);
    // The scale takes its input from the alpha curve, so holding or advancing alpha moves both.
    EXPECT_EQ(board->mComplementScale.mDriver, &board->mComplementAlpha);
    EXPECT_NE(board->mComplementScale.mCurveType, CurvedVal::CurveUnset);
    const float start = board->mComplementAlpha.mInVal;
    app->mVoiceId = 71; // another voice is still spoken
    // The text holds still while another voice is spoken. Id 70 starts it, and after that the
    // voice no longer matters.
    for (int i = 0; i < 5; ++i) board->UpdateComplements();
    EXPECT_EQ(board->mComplementAlpha.mInVal, start);
    app->mVoiceId = 70;
    board->UpdateComplements();
    const float started = board->mComplementAlpha.mInVal;
    EXPECT_GT(started, start);
    app->mVoiceId = 71; // once started the text runs on
    board->UpdateComplements();
    EXPECT_GT(board->mComplementAlpha.mInVal, started);
    app->mVoiceId = -1;
    SOUND_VOICE_AWESOME = -1;
}

TEST_F(BoardBonusTest, ATimeGemCarriesItsGrowingMarkerOnItsCentre) {
    LayOutPlain();
    Piece* gem = At(3, 3);
    gem->mFlags = Piece::TIME_GEM;
    board->StartPieceEffect(gem);
    int markers = 0;
    for (Effect* effect : board->mPostFXManager->GetEffects()) {
        if (effect->mType != Effect::TYPE_TIME_BONUS) continue;
        ++markers;
        EXPECT_EQ(effect->mPieceRel, gem);
        // The position is relative to the piece: 64 is half of a 128-unit cell.
        EXPECT_EQ(effect->mX, 64);
        EXPECT_EQ(effect->mY, 64);
        EXPECT_FLOAT_EQ(effect->mDScale, 0.08f);
    }
    EXPECT_EQ(markers, 1);
}

TEST_F(BoardBonusTest, TheGemSunSweepsNowAndThenAtRestAndNeverMovesTheGame) {
    struct SunBoard : SeededBoard {
        SunBoard() : SeededBoard(3) {}
        bool WantsSunEffect() override { return sun; }
        bool sun = true;
    };
    for (bool sun : {true, false}) {
        SunBoard resting;
        resting.sun = sun;
        LayOut(resting, {kA, kB, kA, kB, kA, kB, kA, "obobobob"});
        const std::string before = Digest(resting);
        int started = -1;
        // With the sun off the loop runs through all 20000 steps, as nothing may start; with it
        // on, it stops at the first step that sets the curve.
        for (int step = 0; step < 20000 && started < 0; ++step) {
            resting.MaybeStartSunSweep();
            if (resting.mSunPosition.mCurveType != CurvedVal::CurveUnset) started = step;
        }
        EXPECT_EQ(started >= 0, sun);
        EXPECT_EQ(Digest(resting), before);
        if (!sun) continue;
        // It sweeps from before the first gem to past the last one, then ends.
        EXPECT_NEAR(resting.mSunPosition.GetOutVal(), -200.0f, 1.0f);
        for (int step = 0; step < 300 && !resting.mSunPosition.HasBeenTriggered(); ++step) resting.MaybeStartSunSweep();
        EXPECT_TRUE(resting.mSunPosition.HasBeenTriggered());
        EXPECT_NEAR(resting.mSunPosition.GetOutVal(), 1700.0f, 1.0f);
    }
}

TEST_F(BoardBonusTest, AChainBonusGrowsTwentyALinkUpToTwoHundred) {
    // The bonus is 20 * (chain + 2) up to 200: chain 0 gives 40, chain 1 gives 60 and chain 8
    // reaches 200. The last case sits just under kMaxCount, where the count must still go up by
    // one and the bonus stay capped.
    for (auto [chain, bonus] : {std::pair{0, 40}, {1, 60}, {8, 200}, {20, 200}, {Board::kMaxCount - 1, 200}}) {
        board->mPoints = 0;
        board->mPointsManager->Clear();
        board->mSpeedChain = chain;
        board->mLastMatchGap = 0;
        board->AddPoints(500, 500, 50, Color(), 3, true, true, -1, false, 0);
        const int before = board->mPoints;
        board->AdvanceSpeedChain(10);
        EXPECT_EQ(board->mPoints - before, bonus) << chain;
        EXPECT_EQ(board->mSpeedChain, chain + 1);
    }
    // After the chain ends, the next match starts none however fast it comes.
    board->EndSpeedBonus();
    board->AdvanceSpeedChain(1);
    EXPECT_EQ(board->mSpeedChain, 0);
    // Nor does a quick match after a loaded last gap of the largest int.
    board->mLastMatchGap = Board::kMaxInt;
    // Adding 10 to the largest int would overflow; such a gap has to count as slow.
    board->AdvanceSpeedChain(10);
    EXPECT_EQ(board->mSpeedChain, 0);
}

TEST_F(BoardBonusTest, BlazingSpeedRunsOutAfterEightHundredStormlessSteps) {
    LayOutPlain();
    board->mBlazingSpeedPct = 1;
    board->mSpeedBonusLevel = 1;
    // 790 steps stay below the limit and the 20 after them pass it, so the test does not depend on
    // the exact step.
    for (int step = 0; step < 790; ++step) board->Update();
    EXPECT_GT(board->mBlazingSpeedPct, 0);
    EXPECT_EQ(board->mSpeedBonusLevel, 1);
    for (int step = 0; step < 20; ++step) board->Update();
    EXPECT_EQ(board->mBlazingSpeedPct, 0);
    EXPECT_EQ(board->mSpeedBonusLevel, 0);
}

TEST_F(BoardBonusTest, AComboNeverHoldsAColourThreeTimes) {
    struct ComboBoard : Board {
        bool WantColorCombos() override { return true; }
    } combo;
    combo.mComboLength = 5;
    for (int round = 0; round < 50; ++round) {
        combo.NewCombo();
        int counts[7] = {};
        // Counts grow as the colours are read, so a third of one colour fails at the place where
        // it appears.
        for (int i = 0; i < 5; ++i) EXPECT_LE(++counts[combo.mComboColors[i]], 2);
    }
    EXPECT_TRUE(combo.ComboProcess(combo.mComboColors[0]));
    EXPECT_EQ(combo.mComboCount, 1);
    combo.ComboFailed();
    // A second failure at 0 must not take the count below it.
    combo.ComboFailed();
    EXPECT_EQ(combo.mComboCount, 0);

    // A length past the five colours kept (from a saved game) uses five: the
    // refill draws them and the fifth match completes the combo.
    combo.mComboLength = 9;
    combo.NewCombo();
    // The length of 9 is cut to the five colours held, so the refill list is the board's gem
    // colours plus five.
    EXPECT_EQ(combo.GetNewGemColors().size(), combo.mGemColors.size() + Board::kComboColors);
    for (int i = 0; i < Board::kComboColors; ++i) EXPECT_TRUE(combo.ComboProcess(combo.mComboColors[i])) << i;
    EXPECT_EQ(combo.mComboCount, 0); // completed and started again
    // A count outside the combo matches nothing and reads no colour past the five.
    for (int count : {-4, 5, 8}) {
        combo.mComboCount = count;
        EXPECT_FALSE(combo.ComboProcess(combo.mComboColors[0])) << count;
    }
}

// The level bar's part stays within the bar for any goal a configuration gives.
TEST_F(BoardBonusTest, TheLevelPartStaysWithinTheBar) {
    struct GoalBoard : Board {
        int GetLevelPoints() override { return goal; }
        int goal = 0;
    } board;
    const struct {
        int goal, total;
        float part;
    } cases[] = {{0, 50, 0}, {200, 50, 0.25f}, {200, 500, 1}, {-200, 50, 0}, {200, -50, 0}};
    for (const auto& c : cases) {
        board.goal = c.goal;
        board.mLevelPointsTotal = c.total;
        // 50 of 200 gives 0.25, while 500 of 200 would be 2.5 and is cut to 1. A goal of 0 or
        // below and a negative total give 0, so a goal of 0 must not lead to a division by it.
        EXPECT_EQ(board.GetLevelPct(), c.part) << c.goal << " " << c.total;
    }
}

} // namespace
} // namespace gametest
