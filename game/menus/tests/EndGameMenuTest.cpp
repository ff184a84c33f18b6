/*
 * Checks the end-of-game menu against boards whose result fields are mostly written by hand
 * instead of earned by play. A typical test makes a finished board, sets its counters, runs the
 * game-over flow and then reads the text of the menu's labels. The counters have to be set before
 * that flow, because the menu takes its figures from the running board at that moment. One test
 * plays a seeded mine for real, and the last ones call the scale, share and leaderboard functions
 * or use a statistics container without the menu around it.
 */
#include <algorithm>
#include <iterator>

#include "game/app/tests/ShellTestKit.h"
#include "game/board/Utils.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/EndGameMenuContainer.h"
#include "game/menus/EndGameMenuPages.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/ui/PageScroller.h"
#include "game/ui/PageWidget.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/services/Qv3InterstitialController.h"

namespace gametest {
namespace {

class EndGameMenuTest : public ShellTest {
protected:
    // The menu goes into widget slot 6, and bit 6 of the mask for interface state 3 names that
    // slot, so entering state 3 in EndGame concerns this menu.
    EndGameMenuTest() {
        menu = new EndGameMenu();
        app->mInterfaceWidgets[6] = menu;
        manager()->AddWidget(menu);
        app->mInterfaceStateTable[3].mShownSlots = 1u << 6;
    }
    // The widget manager and the slot table both hold the raw pointer, so both let go of it before
    // the delete; otherwise the base class would tear down an app that still points at freed
    // memory.
    ~EndGameMenuTest() override {
        manager()->RemoveWidget(menu);
        app->mInterfaceWidgets[6] = nullptr;
        delete menu;
    }
    // A finished board of the mode, made the running board.
    Board* FinishedBoard(int mode, Board* board = new Board()) {
        // The board is handed over here and no test deletes it. Tests that need several games in a
        // row call RemoveBoard between them.
        StartBoard(mode, board);
        board->mGameOver = true;
        return board;
    }
    // The game-over flow of the shell for a finished board.
    void EndGame(int mode) {
        // The mode is set first and the statistics are read last, from app->mBoard and not from a
        // parameter, so a test must have started its board before calling this.
        menu->SetMode(mode);
        app->GoToInterfaceState(3, false);
        menu->GetStatsFromBoard(app->mBoard);
    }
    std::wstring Row(int row) { return menu->mStatsContainer->mStatValueLabels[row]->mText; }
    std::wstring RowName(int row) { return menu->mStatsContainer->mStatNameLabels[row]->mText; }
    Widget* ModeContent() {
        // Null stands for an empty mode page, which is what a mode without a breakdown gives.
        return menu->mModePage->mChildren.empty() ? nullptr : menu->mModePage->mChildren.front();
    }

    EndGameMenu* menu;
};

TEST_F(EndGameMenuTest, StatisticRowsFollowTheMode) {
    // Columns value1 and value4 are the texts of rows 0 and 3. Row 3 holds the time in every case
    // but mode 2, where the time is in row 1 and is checked separately.
    const struct {
        int mode;
        int seconds;
        const wchar_t* name1;
        std::wstring value1, value4;
    } cases[] = {
        {0, 75, L"Level Achieved:", L"1", Utils::GetTimeString(75)},
        {5, 61, L"Level Achieved:", L"1", Utils::GetTimeString(61)},
        {3, 10, L"Butterflies Freed:", L"7", Utils::GetTimeString(10)},
        {4, 3, L"Highest Multiplier:", L"3", Utils::GetTimeString(0)}, // 3 - 2.5 truncated
        {2, 1, L"Max Depth:", L"0 m", L"0"},                          // the time clamps at 0
    };
    for (const auto& c : cases) {
        Board* board = FinishedBoard(c.mode);
        board->mGameStats[0] = c.seconds;
        // Every case gets the same 7 and 3, yet only mode 3 shows the 7 and only mode 4 the 3, so
        // a row wired to the wrong mode's figure fails.
        board->mGameStats[28] = 7;
        board->mPointMultiplier = 3;
        EndGame(c.mode);
        EXPECT_EQ(RowName(0), c.name1) << c.mode;
        EXPECT_EQ(Row(0), c.value1) << c.mode;
        EXPECT_EQ(Row(3), c.value4) << c.mode;
        if (c.mode == 2) {
            EXPECT_EQ(Row(1), Utils::GetTimeString(0));
        }
        app->RemoveBoard();
    }
}

TEST_F(EndGameMenuTest, SpecialRazeAndBonusTimeFillTheInlay) {
    auto* speed = new SpeedBoard();
    FinishedBoard(4, speed);
    speed->mGameStats[12] = 4;
    speed->mGameStats[13] = 1234;
    speed->mGameStats[14] = 0;
    // 75 seconds are 1 * 60 + 15, shown as 01:15 with two-digit minutes. The raze counts, in
    // contrast, are plain numbers: 1234 gets no thousands comma.
    speed->mTotalBonusSeconds = 75;
    EndGame(4);
    EXPECT_EQ(menu->mStatsContainer->mInlayTexts[0], L"x 4");
    EXPECT_EQ(menu->mStatsContainer->mInlayTexts[1], L"x 1234");
    EXPECT_EQ(menu->mStatsContainer->mInlayTexts[3], L"01:15");
    EXPECT_EQ(menu->mStatsContainer->mInlayHeadingLabel->mText, L"SPECIAL RAZE");
}

TEST_F(EndGameMenuTest, TreasureSharesAddUpToAHundred) {
    // Shares are whole percentages corrected to total 100. Three equal parts round to 33 each, 99
    // together, and the first takes the missing point. For 0, 3, 5 the exact shares are 37.5 and
    // 62.5; rounding both up would give 101, so the last drops to 62. Totals of 0.5 each count as
    // nothing, even though they sum to 1.5.
    const struct {
        double totals[3];
        int shares[3];
    } cases[] = {{{1, 1, 1}, {34, 33, 33}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 7, 0}, {0, 100, 0}},
                 {{0.5, 0.5, 0.5}, {0, 0, 0}}, {{1, 2, 0}, {33, 67, 0}},
                 // no gold, and raze and treasure both rounding up
                 {{0, 3, 5}, {0, 38, 62}}, {{0, 750, 1250}, {0, 38, 62}}, {{0, 101, 99}, {0, 51, 49}}};
    for (const auto& c : cases) {
        // Starting from -1 exposes a share that is never written, which a start from 0 would hide
        // in the cases that expect zeros.
        int shares[3] = {-1, -1, -1};
        TreasureShares(c.totals, shares);
        EXPECT_EQ(std::vector<int>(shares, shares + 3), std::vector<int>(c.shares, c.shares + 3)) << c.totals[0];
    }
}

TEST_F(EndGameMenuTest, TheBreakdownPageFollowsTheModeAndTheTitleThePage) {
    FinishedBoard(4);
    EndGame(4);
    // With a breakdown the pages are 0 for high scores, 1 for statistics and 2 for the breakdown.
    // The title is read only after a Step that follows the page change.
    EXPECT_EQ(menu->mPageScroller->GetNumberOfPages(), 3);
    EXPECT_EQ(ModeContent(), menu->mLightningStatsWidget);
    Step(2);
    EXPECT_EQ(menu->mPageTitleLabel->mText, L"STATS"); // page 1 after Show
    menu->mPageScroller->GoToPage(2, false);
    Step();
    EXPECT_EQ(menu->mPageTitleLabel->mText, L"BREAKDOWN");
    menu->mPageScroller->GoToPage(0, false);
    Step();
    EXPECT_EQ(menu->mPageTitleLabel->mText, L"HIGHSCORES");
    app->RemoveBoard();

    // The same menu goes from mode 4 to 6 and back, so each switch has to take out the content the
    // previous mode left behind. The null parent below shows that the chart was really detached,
    // not merely covered.
    FinishedBoard(6);
    EndGame(6);
    EXPECT_EQ(ModeContent(), menu->mPokerStatsContainer);
    app->RemoveBoard();
    FinishedBoard(4);
    EndGame(4);
    EXPECT_EQ(ModeContent(), menu->mLightningStatsWidget); // the Poker chart left the page
    EXPECT_EQ(menu->mPokerStatsContainer->mParent, nullptr);
    app->RemoveBoard();

    FinishedBoard(0);
    EndGame(0);
    EXPECT_EQ(menu->mPageScroller->GetNumberOfPages(), 2);
    EXPECT_EQ(ModeContent(), nullptr);
    Step(2);
    EXPECT_EQ(menu->mPageTitleLabel->mText, L"STATS");
}

TEST_F(EndGameMenuTest, TheFinalScoreIsTheLevelTotalInDiamondMine) {
    Board* board = FinishedBoard(2);
    // A decoy: if the menu took the ordinary points in this mode, the label would read 999.
    board->mPoints = 999;
    board->mLevelPointsTotal = 12345;
    EndGame(2);
    EXPECT_EQ(menu->mScoreLabel->mText, L"12,345");
    app->RemoveBoard();
    board = FinishedBoard(0);
    board->mPoints = 1500;
    EndGame(0);
    EXPECT_EQ(menu->mScoreLabel->mText, L"1,500");
}

TEST_F(EndGameMenuTest, MainMenuAndTheBackCommandLeaveAlikeAndPlayAgainKeepsTheMode) {
    for (int id : {1, 10001}) {
        FinishedBoard(0);
        EndGame(0);
        // Cleared on each pass so that the second id cannot succeed on the placement the first one
        // left. The timer is started for the same reason: -1 only proves a stop if something was
        // running.
        app->mAdController->mPlacement.clear();
        app->mAdController->StartTimer(0, 180);
        menu->ButtonDepress(id);
        EXPECT_EQ(app->mInterfaceState, 1) << id;
        EXPECT_EQ(Vilo::gInterstitialController->currentTimerId, -1) << id; // the interstitial timer stopped
        EXPECT_EQ(app->mAdController->mPlacement, "GameStart_IronSource") << id;
        EXPECT_EQ(menu->mTransition, Qv3Widget::TRANSITION_OUT) << id;
        app->ProcessSafeDeleteList();
    }
    profile.SetTutorialCleared(19, true); // no help before the game
    FinishedBoard(0);
    EndGame(0);
    // Id 0 is the play-again button. The board found afterwards must be a fresh one, in the same
    // mode and fully faded in, with the starting flag already reset.
    menu->ButtonDepress(0);
    ASSERT_NE(app->mBoard, nullptr);
    EXPECT_FALSE(app->mBoard->mGameOver); // a new game
    EXPECT_EQ(app->mGameMode, 0);
    EXPECT_EQ(menu->mMode, 0);
    EXPECT_FALSE(menu->mStartingNewGame);
    EXPECT_EQ(app->mBoard->GetCurveAlpha(), 1.0f);
    EXPECT_EQ(app->mInterfaceState, 21);
}

// The Poker rows and chart show the finished board's own hand statistics.
TEST_F(EndGameMenuTest, PokerStatisticsComeFromThePokerBoard) {
    auto* poker = new PokerBoard();
    FinishedBoard(6, poker);
    poker->mBestHandPoints = 1500;
    poker->mHandsPlayed = 12;
    poker->mSkullsBusted = 2;
    // The eight counts map to the chart from index 1 on, so the leading 3 is left out of it and
    // the chart's first bar is 5, also the largest.
    const int counts[] = {3, 5, 1, 4, 0, 2, 0, 1};
    std::copy(std::begin(counts), std::end(counts), poker->mHandCounts);
    EndGame(6);
    EXPECT_EQ(Row(0), L"1,500");
    EXPECT_EQ(Row(1), L"12");
    EXPECT_EQ(Row(2), L"2");
    EXPECT_EQ(Row(3), L"3"); // the coin flips of the run
    menu->mPokerStatsContainer->GetStatsFromBoard(poker);
    EXPECT_TRUE(std::equal(std::begin(counts) + 1, std::end(counts), menu->mPokerStatsContainer->mChartCounts));
    EXPECT_EQ(menu->mPokerStatsContainer->mMaxCount, 5);
}

// A mine dug two rows deep, a crown found and carried to the chest, then the
// game's end: the page reads the depth, the best treasure and the treasure's
// shares off the finished mine.
TEST_F(EndGameMenuTest, DiamondMineRowsComeFromTheMineDug) {
    profile.SetTutorialCleared(19, true);
    for (bool& shown : profile.mQuestHelpShown) shown = true;
    app->mInterfaceState = Board::kInGameInterfaceState;
    // The fixed seed makes the dug mine the same on every run, which the exact depth and cell used
    // below rely on.
    auto* board = new Seeded<DigBoard>(5);
    StartBoard(2, board);
    DealQuest(*board,
              L"Quest 'Diamond Mine' Challenge=DIG Goal=DIG TimeLimit=90 DigCountPerScroll=2"
              L" ArtifactBaseValue=100 Artifact1='CROWN, 0, 3, Golden Crown'"
              L" Grids='00000000 00000000 00000000 00000000 00000000 00000000 11111111 22222222"
              L" 11111111 11111111 11111111 11111111'",
              3, true);
    auto& goal = dynamic_cast<DigGoal&>(*board->mQuestGoal);
    MoveScript script;
    // Gives up after 4000 steps and then asks the condition once more, so a mine that never gets
    // there fails the assertion instead of hanging.
    auto playUntil = [&](auto done) {
        for (int step = 0; step < 4000 && !done(); ++step) script.Step(*board);
        return done();
    };
    ASSERT_TRUE(playUntil([&] { return goal.IsScrolling(); })); // the clear upper rows are dug away
    ASSERT_TRUE(playUntil([&] { return !goal.IsScrolling(); }));
    ASSERT_EQ(goal.mDepth, 2);

    // An ordinary gem is turned into the artifact by hand, so the test need not dig until one
    // turns up.
    Piece* crown = board->mGrid[4][4];
    crown->SetFlag(Piece::DIG_TILE);
    goal.GetTile(crown->mId).SetAs(DigGoal::DigPiece_Artifact, 0, crown, &goal);
    goal.MakeDigPiece(crown);
    goal.TriggerDigPiece(nullptr, crown, false, true, false, true);
    // The value is checked once the collecting effects have run out. 300 is the base value 100
    // times the 3 in the crown's entry.
    for (int i = 0; i < 3000 && !goal.mCollectEffects.empty(); ++i) goal.Update();
    ASSERT_EQ(goal.mCollectedCounts[2], 300);

    board->mGameOver = true;
    EndGame(2);
    // Depth 2 reads as 20 m, ten metres for each row.
    EXPECT_EQ(Row(0), L"20 m");
    EXPECT_EQ(Row(3), L"300");
    // No gold or diamonds: all the treasure is the crown's.
    EXPECT_EQ(menu->mStatsContainer->mInlayTexts[2], L"100%");
}

TEST_F(EndGameMenuTest, LeaderboardsByMode) {
    // Indexed by mode; modes 1 and 7 both give 0.
    const int expected[] = {1, 0, 2, 3, 4, 7, 5, 0};
    for (int mode = 0; mode < 8; ++mode) EXPECT_EQ(LeaderboardOfMode(mode), expected[mode]) << mode;
}

TEST_F(EndGameMenuTest, PokerChartScale) {
    // The step keeps the chart to nine lines or fewer: 25 / 2 would give 12, so the step is 3 and
    // 25 / 3 gives 8. It is 1 even for a maximum of 0, which keeps the division below valid.
    const struct {
        int max, step, lines;
    } cases[] = {{25, 3, 8}, {9, 1, 9}, {0, 1, 0}, {10, 2, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(PokerChartScaleStep(c.max), c.step) << c.max;
        EXPECT_EQ(c.max / PokerChartScaleStep(c.max), c.lines) << c.max;
    }
    EndGameMenuPokerStatsContainer poker;
    poker.GetStatsFromBoard(nullptr);
    EXPECT_EQ(poker.mMaxCount, 0);
    Board board;
    poker.GetStatsFromBoard(&board); // no hands counted: the scale of one
    EXPECT_EQ(poker.mMaxCount, 1);
    EXPECT_EQ(poker.mScaleStep, 1);
    poker.LinkUpAssets();
    EXPECT_EQ(poker.mHandLabels[6]->mText, L"Flush:");
}

TEST_F(EndGameMenuTest, TheLightningListHasARowPerSectionTheLastNamedLH) {
    EndGameMenuLightningContainer list;
    list.Resize(0, 0, 300, 100);
    Board board;
    board.mPointBreakdown = {{10, 5, 5, 0, 0}, {100, 0, 0, 0, 0}};
    list.GetStatsFromBoard(&board);
    ASSERT_EQ(list.mRoundCount, 2);
    EXPECT_EQ(list.mRoundLabels[0]->mText, L"x1");
    EXPECT_EQ(list.mRoundLabels[1]->mText, L"LH");
    EXPECT_EQ(list.mTotalLabels[1]->mText, L"100");
    EXPECT_EQ(list.mMaxTotal, 100);
    // One section leaves one row of two child widgets. The maximum falls from 100 to 1, so it is
    // worked out anew and not carried over from the earlier game.
    board.mPointBreakdown = {{1, 0, 0}};
    list.GetStatsFromBoard(&board); // a second game replaces every row
    EXPECT_EQ(list.mRoundLabels.size(), 1u);
    EXPECT_EQ(list.mChildren.size(), 2u);
    EXPECT_EQ(list.mMaxTotal, 1);
    list.GetStatsFromBoard(nullptr);
    EXPECT_TRUE(list.mChildren.empty());
}

} // namespace
} // namespace gametest
