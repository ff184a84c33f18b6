/*
 * Checks what follows when a board's game ends: the score and finished-game count in the profile,
 * the announcement with its voice, log line and music, and the counted wait that leads to new
 * badges and then to the exit. Boards without a move are laid out by hand and ended either by a
 * direct GameOver call or by an Update that finds no move. A continue has to revive the board
 * without turning it into a second game. What a test exchanges in the app, and the voice ids
 * outside it, is put back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/player/Profile.h"
#include "game/services/AdMobController.h"

namespace gametest {
namespace {

// Switches continues on. The test exchanges it for the app's own behaviour control and returns
// that one at its end.
class DiamondContinues : public Qv3BehaviorControl {
public:
    int IsDMContinuesEnabled() override { return 1; }
};

// The advertising controller's answer to whether the player may be offered a continue.
class ContinueEligibility : public AdMobController {
public:
    // Public, so the test can change the answer after the app has taken ownership of the
    // controller.
    bool eligible = true;
    bool IsEligibleForContinue() override { return eligible; }
};

class GameOverTest : public BoardTest {
protected:
    GameOverTest() {
        profile.mName = L"Ender";
        app->mProfile = &profile;
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    }
    // The board goes first, while the app still points at a live profile. The profile is a member
    // of this fixture, so the app's pointer is cleared before the member is destroyed.
    ~GameOverTest() override {
        board.reset();
        app->mProfile = nullptr;
        app->mGameMode = 0;
    }
    Profile profile;
};

TEST_F(GameOverTest, TheEndedGameEntersTheScoreRingOnceAndCountsAFinishedGame) {
    // Starting at slot 2 also shows the ring's wrap: 1234 goes into slot 2 and the index moves on
    // to 0.
    profile.mRecentScoreIdx = 2;
    board->mGameStats[1] = 1234;
    board->mCursorCol = board->mCursorRow = 3;
    board->GameOver(false);
    EXPECT_EQ(profile.mRecentScores[2], 1234);
    EXPECT_EQ(profile.mRecentScoreIdx, 0);
    EXPECT_EQ(profile.mGamesFinished, 1);
    EXPECT_EQ(board->mGameOverState, 1);
    EXPECT_EQ(board->mCursorCol, -1);
    // Over already: nothing more is counted.
    board->GameOver(false);
    EXPECT_EQ(profile.mGamesFinished, 1);
    EXPECT_EQ(profile.mRecentScoreIdx, 0);
    // A continue revives it; its next end is the same game's: its slot of
    // the ring takes the score it has now, and it is still one game.
    board->ContinueReset();
    EXPECT_FALSE(app->mOptionsButtonsDisabled);
    board->mGameStats[1] = 2000;
    board->GameOver(false);
    EXPECT_EQ(profile.mRecentScores[2], 2000);
    // The index points at slot 0 by now. A zero there shows that the second end went back to slot
    // 2 and used up no new slot.
    EXPECT_EQ(profile.mRecentScores[0], 0);
    EXPECT_EQ(profile.mRecentScoreIdx, 0);
    EXPECT_EQ(profile.mGamesFinished, 1);
}

TEST_F(GameOverTest, ADiamondMineGameThatMayBeContinuedKeepsItsScoreOutOfTheRing) {
    app->mGameMode = 2;
    auto saved = std::move(app->mBehaviorControl);
    app->mBehaviorControl = std::make_unique<DiamondContinues>();
    auto ads = std::make_unique<ContinueEligibility>();
    // The reference stays valid after the move below, since moving a unique_ptr hands over the
    // same object.
    ContinueEligibility& eligibility = *ads;
    app->mAdController = std::move(ads);
    board->mGameStats[1] = 99;
    board->GameOver(false);
    // With the offer still open the 99 points are held back, yet the game already counts as
    // finished.
    EXPECT_EQ(profile.mRecentScores[0], 0);
    EXPECT_EQ(profile.mRecentScoreIdx, 0);
    EXPECT_EQ(profile.mGamesFinished, 1);
    // Once the offer is used up (or no longer eligible) the score counts,
    // in one slot however often the continued game ends.
    for (auto [rounds, eligible] : {std::pair{1, true}, std::pair{0, false}}) {
        // In the first pass the offer is used up and 99 + 100 = 199 goes into slot 0. In the
        // second the round count is back at 0 but the controller refuses, and 199 + 100 = 299
        // replaces it in the same slot. Either condition alone is thus enough to let the score in.
        app->mContinueRounds = rounds;
        eligibility.eligible = eligible;
        board->ContinueReset();
        board->mGameStats[1] += 100;
        board->GameOver(false);
    }
    EXPECT_EQ(profile.mRecentScores[0], 299);
    EXPECT_EQ(profile.mRecentScores[1], 0);
    EXPECT_EQ(profile.mRecentScoreIdx, 1);
    EXPECT_EQ(profile.mGamesFinished, 1);
    app->mContinueRounds = 0;
    app->mAdController.reset();
    app->mBehaviorControl = std::move(saved);
}

} // namespace
} // namespace gametest

#include <string>
#include <vector>

#include "game/board/Announcement.h"
#include "game/board/tests/BoardSaveKit.h"
#include "game/menus/RankUpDialog.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/player/Qv3MusicInterface.h"

namespace gametest {
namespace {

// The event music interface, keeping each event as "name=value".
class RecordingMusic : public CustomBassMusicInterface {
public:
    // The flag is dropped, so tests compare names and values alone. An event without a value keeps
    // its equals sign, as in "Break=".
    void QueueEvent(const ViloString& event, const ViloString& value, bool) override {
        events.push_back(event + L"=" + value);
    }
    std::vector<std::wstring> events;
};

// A board whose time limit the test sets and whose exit is only counted. GameOverExit does not
// call the base, so the board can be stepped on to see whether a second exit follows.
class TimedSavingBoard : public SavingBoard {
public:
    TimedSavingBoard() : SavingBoard(3) {}
    int GetTimeLimit() override { return mLimit; }
    void GameOverExit() override { ++mExits; }
    int mLimit = 0;
    int mExits = 0;
};

class GameEndTest : public BoardSaveTest {
protected:
    GameEndTest() {
        // Distinct numbers let CountSound tell the three voices apart; the destructor sets them
        // all back to -1.
        SOUND_VOICE_TIMEUP = 50;
        SOUND_VOICE_GAMEOVER = 51;
        SOUND_VOICE_NOMOREMOVES = 52;
        *profile.ToolCounter(0) = 0; // no scramble to offer: a board without moves ends its game
        auto music = std::make_unique<RecordingMusic>();
        // A plain pointer for reading the events, taken before the app becomes the owner. It is
        // valid until the destructor resets the app's interface.
        recorded = music.get();
        app->mCustomMusicInterface = std::move(music);
    }
    ~GameEndTest() override {
        SOUND_VOICE_TIMEUP = SOUND_VOICE_GAMEOVER = SOUND_VOICE_NOMOREMOVES = -1;
        app->mCustomMusicInterface.reset();
        app->mGameMode = 0;
        app->mInterfaceState = 1;
        app->mBadgeScores.clear();
    }
    // A resting board without a move: its next step ends the game.
    static void NoMoves(Board& board) { LayOut(board, {kA, kB, kA, kB, kA, kB, kA, kB}); }
    std::string StatLog() const { return {app->mStatLog.mData.begin(), app->mStatLog.mData.end()}; }

    RecordingMusic* recorded = nullptr;
};

TEST_F(GameEndTest, TheEndAnnouncementSaysTimeUpOnlyWhenTheTimeRanOut) {
    struct Case {
        int limit;
        int gameTicks;
        bool force;
        int mode;
        const wchar_t* text;
        int voice;
        // How far above the board's centre the text stands. It is subtracted, as y grows
        // downwards.
        int raised;
    };
    const Case cases[] = {
        {60, 6050, false, 0, L"TIME UP", 50, 0},  // no time left
        {60, 6050, true, 0, L"GAME OVER", 51, 0}, // the caller forces the board's text
        {60, 100, false, 0, L"GAME OVER", 51, 0}, // ended with time left
        {0, 6050, false, 0, L"GAME OVER", 51, 0}, // no time limit
        {0, 0, false, 6, L"GAME OVER", 51, 150},  // Poker's text stands higher
    };
    // Each case needs a fresh board, because an ended game does not end again. The app is shared
    // by the cases, so its sounds are cleared every time.
    for (const Case& c : cases) {
        TimedSavingBoard timed;
        NoMoves(timed);
        timed.mLimit = c.limit;
        timed.mGameTicks = c.gameTicks;
        app->mGameMode = c.mode;
        app->sounds.clear();
        timed._GameOver(true, c.force);
        ASSERT_EQ(timed.mAnnouncements.size(), 1u) << c.text;
        EXPECT_EQ(timed.mAnnouncements.back()->mText, c.text);
        EXPECT_EQ(timed.mAnnouncements.back()->mY, timed.GetBoardCenterY() - c.raised);
        EXPECT_EQ(app->CountSound(c.voice), 1) << c.text;
        EXPECT_EQ(app->sounds.size(), 1u) << c.text;
    }
}

TEST_F(GameEndTest, AGameEndsOnceWithItsLogLineAndTheModesLosingTrack) {
    TimedSavingBoard board;
    NoMoves(board);
    // The quotes and the percent sign must reach the log as they are, neither escaped nor taken as
    // a format.
    board.mParams["Title"] = L"Round \"%s\"";
    board.mGameStats[0] = 12;
    board.mPoints = 345;
    board.mPointMultiplier = 3;
    board.GameOver(true);
    // The second call must add nothing: one log line, one announcement and one pair of music
    // events are expected below.
    board.GameOver(true);
    const std::string log = StatLog();
    EXPECT_NE(log.find("GameOver Title=\"Round \"%s\"\" Seconds=12 Points=345 Level=1 PointMult=3\r\n"),
              std::string::npos)
        << log;
    // Searches again from one character past the first hit, so a second entry would be found.
    EXPECT_EQ(log.find("GameOver", log.find("GameOver") + 1), std::string::npos); // once
    EXPECT_EQ(board.mAnnouncements.size(), 1u);
    EXPECT_EQ(recorded->events, (std::vector<std::wstring>{L"Break=", L"Play=Classic_lose"}));
    // A quest's extra text follows after a space.
    board.LogGameOver(L"QuestCompleted 7");
    EXPECT_NE(StatLog().find("PointMult=3 QuestCompleted 7\r\n"), std::string::npos);
    // A board without a title logs an empty one.
    Board untitled;
    EXPECT_EQ(untitled.GetLoggingGameName(), L"");
    EXPECT_EQ(untitled.GetContinueCost(), 1);
    EXPECT_TRUE(untitled.ContinueCheck());
}

TEST_F(GameEndTest, AContinuePlaysOnAndSavesTheGameAgain) {
    TimedSavingBoard board;
    NoMoves(board);
    // A save has to exist first, or the check after GameOver would pass without the end having
    // deleted anything.
    ASSERT_TRUE(board.SaveGame(false));
    board.GameOver(false);
    EXPECT_FALSE(board.HasSavedGame());
    board.Continue();
    EXPECT_FALSE(board.mGameOver);
    EXPECT_EQ(board.mGameOverState, 0);
    EXPECT_EQ(board.mContinueCount, 1);
    EXPECT_TRUE(board.HasSavedGame());
}

TEST_F(GameEndTest, TheCountRunsInTheGameAndShowsNewBadgesBeforeTheExit) {
    TimedSavingBoard board;
    NoMoves(board);
    // Stops at the wanted count, at an exit or after 2000 updates, so a count that never moves
    // fails the checks below instead of hanging the test.
    const auto stepUntilCount = [&](int count) {
        for (int i = 0; i < 2000 && board.mGameOverCount < count && board.mExits == 0; ++i) board.Update();
    };
    app->mBadgeScores.assign(Badge::kNumBadges, {});
    // 1500 points pass the first threshold of 1000 and miss the second of 5000, so level 1 is
    // expected.
    app->mBadgeScores[4] = {1000, 5000};
    board.mParams["Title"] = L"Classic";
    board.mPoints = board.mGameStats[1] = 1500;
    // Outside the game's interface state the count stands.
    app->mInterfaceState = 3;
    // This step finds no move and ends the game. The 50 that follow must leave the count at 0.
    board.Update();
    ASSERT_EQ(board.mGameOverState, 1);
    for (int i = 0; i < 50; ++i) board.Update();
    EXPECT_EQ(board.mGameOverCount, 0);

    // The Classic score badge's first level, reached by the game's points,
    // is awarded at its end for the ceremony.
    EXPECT_EQ(profile.mBadgeLevels[4], 1);
    EXPECT_EQ(profile.mUnannouncedBadges, std::vector<int>{4});
    app->mInterfaceState = Board::kInGameInterfaceState;
    // Reaching 300 of the 400 changes nothing yet; the step after it moves the app to state 4 and
    // empties the list of unannounced badges.
    stepUntilCount(300);
    EXPECT_EQ(app->mInterfaceState, Board::kInGameInterfaceState);
    board.Update(); // three quarters of the count: the badges come first
    EXPECT_EQ(app->mInterfaceState, 4);
    EXPECT_TRUE(profile.mUnannouncedBadges.empty());
    // Back in the game the count goes on to its exit, once.
    app->mInterfaceState = Board::kInGameInterfaceState;
    stepUntilCount(400);
    EXPECT_EQ(board.mGameOverState, 2);
    for (int i = 0; i < 20; ++i) board.Update();
    EXPECT_EQ(board.mExits, 1);
}

TEST_F(GameEndTest, APendingRankUpOpensItsDialogAndHoldsTheGame) {
    TimedSavingBoard board;
    // Unlike NoMoves this board has a move, so the step does not end the game: the p in the third
    // column of the seventh row can go down beside the two p of the last row.
    LayOut(board, {kA, kB, kA, kB, kA, kB, "rwpyrwgy", "ppobobob"});
    board.mGameStats[1] = 500;
    board.mRankUpPending = true;
    board.Update();
    auto* dialog = dynamic_cast<RankUpDialog*>(app->GetDialog(DIALOG_RANK_UP));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mBoard, &board);
    EXPECT_FALSE(board.mRankUpPending);
    EXPECT_EQ(board.mGameStats[1], 0);
    const int ticks = board.mGameTicks;
    for (int i = 0; i < 10; ++i) board.Update();
    EXPECT_EQ(board.mGameTicks, ticks); // the game stands while the dialog is open
    // The dialog points at the local board, so it is closed before that board goes out of scope.
    app->KillDialog(DIALOG_RANK_UP);
}

TEST_F(GameEndTest, AnAutoplayOfModeThreeNeverLeavesTheEndedGame) {
    for (int mode : {3, 0}) {
        TimedSavingBoard board;
        NoMoves(board);
        app->mAutoplayMode = mode;
        app->mInterfaceState = Board::kInGameInterfaceState;
        // Mode 0 leaves the loop at its exit, in state 1 + 1 = 2. Mode 3 uses up all 1000 steps
        // and must still be in state 1.
        for (int i = 0; i < 1000 && board.mExits == 0; ++i) board.Update();
        EXPECT_EQ(board.mGameOverState, 1 + (mode != 3)) << mode;
        EXPECT_EQ(board.mExits, mode != 3 ? 1 : 0) << mode;
        // Removes this round's save so that it is not there for the next board.
        board.DeleteSavedGame();
    }
    app->mAutoplayMode = 0;
}

TEST_F(GameEndTest, AClassicPlayerWithScramblesIsAskedBeforeTheEnd) {
    TimedSavingBoard board;
    NoMoves(board);
    *profile.ToolCounter(0) = 2;
    for (int i = 0; i < 5; ++i) board.Update();
    ASSERT_NE(app->GetDialog(70), nullptr);
    EXPECT_EQ(board.mGameOverState, 0);
    board.DialogButtonDepress(70, 1001); // no: the game ends
    EXPECT_EQ(board.mGameOverState, 1);
    // Declining the offer spends no scramble.
    EXPECT_EQ(*profile.ToolCounter(0), 2);
}

TEST_F(GameEndTest, TheClassicBoardSaysNoMoreMoves) {
    Seeded<ClassicBoard> classic(4);
    NoMoves(classic);
    classic.Update();
    ASSERT_EQ(classic.mGameOverState, 1);
    ASSERT_FALSE(classic.mAnnouncements.empty());
    const Announcement* said = classic.mAnnouncements.back();
    // Classic has its own text, place and voice for this end; the general game over voice must
    // stay silent.
    EXPECT_EQ(said->mText, L"NO MORE\nMOVES");
    EXPECT_EQ(said->mX, 1000);
    EXPECT_EQ(said->mY, 650);
    EXPECT_EQ(app->CountSound(SOUND_VOICE_NOMOREMOVES), 1);
    EXPECT_EQ(app->CountSound(SOUND_VOICE_GAMEOVER), 0);
}

class ModeGameEndTest : public ModeTest {};

TEST_F(ModeGameEndTest, ThePokerBoardsGameOverStandsHigher) {
    // This fixture does not derive from GameEndTest and so lacks its voice ids. The one needed is
    // set here and put back at the end.
    SOUND_VOICE_GAMEOVER = 51;
    app->mGameMode = 6;
    auto poker = StartQuest<PokerBoard>(
        L"Quest 'Poker' Challenge=POKER StartingMoney=100 HandValues='10,20,30,40,50,60,70'", 0, true, 8);
    // The quest's start may leave announcements of its own, so the check is for one more than
    // before.
    const size_t before = poker->mAnnouncements.size();
    poker->GameOver(true);
    ASSERT_EQ(poker->mGameOverState, 1);
    ASSERT_EQ(poker->mAnnouncements.size(), before + 1);
    EXPECT_EQ(poker->mAnnouncements.back()->mY, poker->GetBoardCenterY() - 150);
    EXPECT_EQ(app->CountSound(51), 1);
    SOUND_VOICE_GAMEOVER = -1;
    app->mGameMode = 0;
}

} // namespace
} // namespace gametest
