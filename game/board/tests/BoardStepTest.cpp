/*
 * Steps boards one update at a time and checks in which update a cue, button change or transition
 * happens. Most tests lay out the same resting position, set a countdown or flag directly on the
 * board, and then call its update in a loop while watching the sounds, announcements and button
 * states that follow. Where the application's own handling matters, the board is added to the
 * widget tree or handed to the application instead. Loops that wait for an event carry an upper
 * bound, so a missing event ends in a failed check and not in an endless run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Hyperspace.h"
#include "game/board/HyperspaceFallback.h"
#include "game/services/AdMobController.h"
#include "game/board/tests/BoardSaveKit.h"
#include "game/ui/Qv3Button.h"

namespace gametest {
namespace {

// The limit is a plain member, so a test can turn the same kind of board from untimed (0, the
// default) into a timed one after the layout is loaded.
class ClockBoard : public SavingBoard {
public:
    ClockBoard() : SavingBoard(6) {}
    int GetTimeLimit() override { return mLimit; }
    int mLimit = 0;
};

class BoardStepTest : public BoardSaveTest {
protected:
    BoardStepTest() {
        // Two different ids let the sound counts tell GO from GET READY. The destructor sets both
        // to -1 so that they do not stay behind after the test.
        SOUND_VOICE_GO = 60;
        SOUND_VOICE_GETREADY = 61;
    }
    ~BoardStepTest() override { SOUND_VOICE_GO = SOUND_VOICE_GETREADY = -1; }
    // A resting board with a move, loaded and settled.
    static void Resting(Board& board) { LayOut(board, {kA, kB, kA, kB, kA, kB, "rwpyrwgy", "ppobobob"}); }
};

TEST_F(BoardStepTest, GoComesAfterItsCountAndInATimedGameAfterTheTimeAnnouncement) {
    ClockBoard untimed;
    Resting(untimed);
    untimed.mGoTicks = 25;
    // A count of 25 stays silent for 24 updates and speaks in the 25th.
    for (int i = 0; i < 24; ++i) untimed.Update();
    EXPECT_EQ(app->CountSound(60), 0);
    untimed.Update();
    EXPECT_EQ(app->CountSound(60), 1);
    ASSERT_FALSE(untimed.mAnnouncements.empty());
    EXPECT_EQ(untimed.mAnnouncements.back()->mText, L"GO!");

    // Drops the GO of the untimed board, so the counts below belong to the timed one alone.
    app->sounds.clear();
    ClockBoard timed;
    Resting(timed);
    // A limit of 90 is announced as 1:30, one minute and thirty seconds.
    timed.mLimit = 90;
    timed.mTimeAnnouncePending = 1;
    timed.mGoTicks = 25;
    timed.Update();
    ASSERT_EQ(timed.mAnnouncements.size(), 1u);
    EXPECT_EQ(timed.mAnnouncements.front()->mText, L"1:30");
    // -1 means not seen yet. One update has already run, so step n is update n + 1, and the count
    // of 25 has run out by step 24. A done step above 24 therefore proves that GO was waiting for
    // the announcement and not for its own count.
    int goStep = -1, timeDoneStep = -1;
    for (int step = 1; step < 3000 && goStep < 0; ++step) {
        timed.Update();
        if (timed.mAnnouncementDone1 && timeDoneStep < 0) timeDoneStep = step;
        if (app->CountSound(60) == 1) goStep = step;
    }
    ASSERT_GT(timeDoneStep, 24); // the time announcement outlasts the count
    EXPECT_EQ(goStep, timeDoneStep + 1);
    // Further updates must not say GO again; the count rests at -1 once it has been spoken.
    for (int i = 0; i < 50; ++i) timed.Update();
    EXPECT_EQ(app->CountSound(60), 1);
    EXPECT_EQ(timed.mGoTicks, -1);
}

TEST_F(BoardStepTest, GetReadyIsSaidNineStepsIntoItsCountAndHoldsPlay) {
    ClockBoard board;
    Resting(board);
    board.mLimit = 60;
    board.mGetReadyTicks = 120;
    board.mGoTicks = 120;
    // After nine updates the count of 120 is down to 111 with nothing said; the tenth plays the
    // sound.
    for (int i = 0; i < 9; ++i) board.Update();
    EXPECT_EQ(app->CountSound(61), 0);
    board.Update();
    EXPECT_EQ(app->CountSound(61), 1);
    EXPECT_FALSE(board.CanPlay());
    // Ten updates plus these 110 use up the whole count of 120, and only then is play allowed
    // again.
    for (int i = 0; i < 110; ++i) board.Update();
    EXPECT_EQ(board.mGetReadyTicks, 0);
    EXPECT_TRUE(board.CanPlay());
}

TEST_F(BoardStepTest, ButtonsFollowTheUIGateTheHintCoolDownAndTheScramble) {
    auto board = Fresh(4);
    Resting(*board);
    ASSERT_NE(board->mToolButton, nullptr);
    board->DisableUI(true);
    for (Qv3Button* button : {board->mToolButton, board->mHintButton, board->mSuperToolButton, board->mMenuButton})
        EXPECT_TRUE(button->mDisabled);
    board->DisableUI(false);
    for (Qv3Button* button : {board->mToolButton, board->mHintButton, board->mSuperToolButton, board->mMenuButton})
        EXPECT_FALSE(button->mDisabled);
    // Buttons not made yet are skipped.
    Board bare;
    bare.DisableUI(true);

    // A cool-down of 3 still disables the button after the first update; three more bring it back,
    // four in all.
    board->mHintCooldown = 3;
    board->Update();
    EXPECT_TRUE(board->mHintButton->mDisabled);
    for (int i = 0; i < 3; ++i) board->Update();
    EXPECT_FALSE(board->mHintButton->mDisabled);

    board->Scramble(2);
    board->Update();
    EXPECT_TRUE(board->mToolButton->mDisabled);
    EXPECT_TRUE(board->mSuperToolButton->mDisabled);
    // The tool button returns only when the scramble has finished, so its count must be 0 by then.
    for (int i = 0; i < 400 && board->mToolButton->mDisabled; ++i) board->Update();
    EXPECT_FALSE(board->mToolButton->mDisabled);
    EXPECT_EQ(board->mScrambleTicks, 0);
}

TEST_F(BoardStepTest, TheBannerShowsOnlyWhileThePlayerCanActUndisturbed) {
    app->mAdController = std::make_unique<AdMobController>();
    ClockBoard board;
    Resting(board);
    struct Case {
        bool paused;
        bool inReplay;
        bool gameOver;
        bool shown;
    };
    // The first case has nothing in the way; the others raise one obstacle each, so a failure
    // points to a single condition.
    for (const Case& c : {Case{false, false, false, true}, Case{true, false, false, false},
                          Case{false, true, false, false}, Case{false, false, true, false}}) {
        // All three states are written for each case, so nothing carries over from the case
        // before.
        board.mPaused = c.paused;
        board.mInReplay = c.inReplay;
        board.mGameOverState = c.gameOver ? 1 : 0;
        board.UpdateGame();
        EXPECT_EQ(app->mAdController->mBannerShown, c.shown) << c.paused << c.inReplay << c.gameOver;
    }
    board.mInReplay = false;
    app->mAdController.reset();
}

TEST_F(BoardStepTest, ACompletedComboIsFollowedByANewOneWhenItsAnimationEnds) {
    struct ComboBoard : ClockBoard {
        bool WantColorCombos() override { return true; }
    } board;
    Resting(board);
    board.mComboLength = 3;
    board.NewCombo();
    // The random generator's state stands in for the draw of a new combo: unchanged text means
    // nothing has been drawn since, changed text means the generator was used again.
    const std::string drawn = board.mRand.Serialize();
    // Feeding the three wanted colours in order completes the combo, which puts the count back to
    // 0.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(board.ComboProcess(board.mComboColors[i]));
    EXPECT_EQ(board.mComboCount, 0);
    ASSERT_TRUE(boardapp::IsCurveRunning(board.mComboDisplayCurve));
    EXPECT_EQ(board.mRand.Serialize(), drawn); // not yet: the animation runs first
    for (int i = 0; i < 2000 && boardapp::IsCurveRunning(board.mComboDisplayCurve); ++i) board.Update();
    EXPECT_FALSE(boardapp::IsCurveRunning(board.mComboDisplayCurve));
    EXPECT_NE(board.mRand.Serialize(), drawn);
}

TEST_F(BoardStepTest, AClearedCounterGemBurstsAboveThePiecesWithoutTouchingTheGame) {
    ClockBoard board;
    Resting(board);
    Piece* counter = board.GetPieceAtRowCol(3, 3);
    counter->mFlags = Piece::COUNTER_OVERLAY;
    // Taken after the flag is set, so the comparison at the end covers just what the tally itself
    // changes.
    const std::string before = Digest(board);
    board.TallyPiece(counter, false);
    int fragments = 0, shards = 0;
    for (Effect* effect : board.mPostFXManager->GetEffects()) {
        if (effect->mType == Effect::TYPE_SMOKING_FRAGMENT || effect->mType == Effect::TYPE_SHARD) {
            // Each comparison adds 1 or 0, which sorts the burst into its two kinds; other effects
            // are passed over.
            fragments += effect->mType == Effect::TYPE_SMOKING_FRAGMENT;
            shards += effect->mType == Effect::TYPE_SHARD;
            EXPECT_EQ(effect->mColor.mRed, Board::GemColor(counter->mColor).mRed);
            EXPECT_EQ(effect->mColor.mGreen, Board::GemColor(counter->mColor).mGreen);
        }
    }
    EXPECT_EQ(fragments, 20);
    EXPECT_EQ(shards, 50);
    EXPECT_EQ(Digest(board), before);
}

TEST_F(BoardStepTest, ALevelUpRunsItsTransitionWhichAdvancesTheLevelRearrangesAndSaves) {
    auto board = Fresh(4);
    Resting(*board);
    board->LevelUp();
    board->Update();
    // Without a 3D device the crystal-ball transition runs behind the board.
    auto* transition = dynamic_cast<HyperspaceFallback*>(board->mHyperspace);
    // The cast gives null for a different kind of transition too, so this checks the type as well
    // as the presence.
    ASSERT_NE(transition, nullptr);
    EXPECT_FALSE(board->mLevelUpPending);
    EXPECT_TRUE(app->mOptionsButtonsDisabled);
    EXPECT_FALSE(board->CanPlay());
    ASSERT_EQ(board->mAnnouncements.size(), 1u);
    const Announcement* complete = board->mAnnouncements[0];
    EXPECT_EQ(complete->mText, L"LEVEL\nCOMPLETE");
    EXPECT_EQ(complete->mX, board->GetBoardCenterX());
    EXPECT_EQ(complete->mY, 673);
    EXPECT_FALSE(complete->mUseBoardAlpha);
    // The board, its field and its pieces fade back in over the transition.
    EXPECT_EQ(board->GetAlpha(), 0.0f);
    EXPECT_EQ(board->FieldAlpha(), 0.0f);

    // The level advances at the transition's update 200 and the gems are
    // rearranged (ids kept, places changed) at 250, when it ends.
    std::vector<int> ids;
    for (auto& row : board->mGrid)
        for (Piece* piece : row) ids.push_back(piece->mId);
    // Starts at 1 because the update that created the transition counts as its first. The same
    // counter runs on through both loops, so 200 and 250 are measured from one start.
    int updates = 1;
    for (; board->mLevel == 0 && updates < 1000; ++updates) board->Update();
    EXPECT_EQ(updates, 200);
    EXPECT_EQ(board->GetAlpha(), 1.0f);
    EXPECT_EQ(board->mHyperspace, transition);
    for (; board->mHyperspace != nullptr && updates < 1000; ++updates) board->Update();
    EXPECT_EQ(updates, 250);
    std::vector<int> after;
    for (auto& row : board->mGrid)
        for (Piece* piece : row) after.push_back(piece->mId);
    // Compared unsorted, the lists show that places changed; sorted, they show that no gem was
    // lost, added or given a new id.
    EXPECT_NE(after, ids);
    std::sort(ids.begin(), ids.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, ids);

    EXPECT_EQ(board->mLevel, 1);
    // Levels count from 0 inside the board, so level 1 is announced as LEVEL 2.
    EXPECT_EQ(board->mAnnouncements.back()->mText, L"LEVEL 2");
    EXPECT_FALSE(app->mOptionsButtonsDisabled);
    EXPECT_TRUE(board->HasSavedGame());
    EXPECT_TRUE(board->CanPlay());
    board->DeleteSavedGame();
}

TEST_F(BoardStepTest, ATransitionRunsBehindTheBoardInItsTreeAndNeverOutlivesIt) {
    auto owned = Fresh(4);
    Resting(*owned);
    // Ownership moves into the tree here, so the test goes on with the returned pointer.
    Board* board = Add(std::move(owned), 0, 0, 100, 100);
    board->SetVisible(true);
    // Counts the transitions among the board's siblings, which shows one left in the tree even
    // after the board has dropped its own pointer.
    const auto transitionsInTree = [board] {
        int count = 0;
        for (Widget* widget : board->mParent->mChildren) count += dynamic_cast<Hyperspace*>(widget) != nullptr;
        return count;
    };
    board->LevelUp();
    RunFor(20);
    Widget* transition = board->mHyperspace;
    ASSERT_NE(transition, nullptr);
    ASSERT_EQ(transition->mParent, board->mParent);
    EXPECT_TRUE(board->mParent->IsBelow(transition, board));
    // The tree updates it: the level advances without the board driving it.
    EXPECT_EQ(transitionsInTree(), 1);
    for (int i = 0; i < 400 && board->mHyperspace != nullptr; ++i) RunFor(10);
    EXPECT_EQ(board->mHyperspace, nullptr);
    EXPECT_EQ(board->mLevel, 1);
    EXPECT_EQ(transitionsInTree(), 0);
    board->DeleteSavedGame();

    // A restart takes a running transition down: it never reaches the new game.
    board->LevelUp();
    RunFor(20);
    ASSERT_NE(board->mHyperspace, nullptr);
    board->RestartGame();
    EXPECT_EQ(board->mHyperspace, nullptr);
    EXPECT_EQ(transitionsInTree(), 0);
    // The level was 1 before the restart. Finding 0 after this long run shows that the restart
    // reset it and that the removed transition did not raise it again.
    RunFor(3000);
    EXPECT_EQ(board->mLevel, 0);
    board->DeleteSavedGame();
}

TEST_F(BoardStepTest, TheHintButtonTakesTouchesOnlyWhileTheBoardIsFullyShown) {
    auto board = Fresh(4);
    Resting(*board);
    Qv3Button hint(1, nullptr, Qv3ButtonType{}, false);
    board->mHintButton = &hint;
    board->Update();
    EXPECT_TRUE(hint.mHitTestable);
    // Each of the two alphas is lowered alone while the other is full. Either one is enough to
    // stop touches, even at 0.9.
    board->mElementsAlpha.SetConstant(0.5f);
    board->Update();
    EXPECT_FALSE(hint.mHitTestable);
    board->mElementsAlpha.SetConstant(1);
    board->mBoardAlpha.SetConstant(0.9f);
    board->Update();
    EXPECT_FALSE(hint.mHitTestable);
    board->mBoardAlpha.SetConstant(1);
    board->Update();
    EXPECT_TRUE(hint.mHitTestable);
    // The local button is destroyed before the board, which was declared earlier, so the board
    // must let go of it first.
    board->mHintButton = nullptr;
}

TEST_F(BoardStepTest, LeavingForTheMenuFadesTheBoardOutAndTakesItAway) {
    auto owned = Fresh(4);
    Resting(*owned);
    Board* board = owned.release(); // from here the application deletes it
    app->mBoard = board;
    board->BackToMenu();
    // The application's pointer is tested before each update because the board may be gone once it
    // is null; the local pointer must not be used after that.
    for (int i = 0; i < 500 && app->mBoard != nullptr; ++i) board->Update();
    EXPECT_EQ(app->mBoard, nullptr);
    Step(2);
}

} // namespace
} // namespace gametest
