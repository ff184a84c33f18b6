/*
 * Plays quest boards from their entry text to the end of the completion countdown and checks the
 * state left behind. The board tests pass an entry string, an index, a main-mode flag and a seed
 * to StartQuest, then step the board with Update, PlayUntil or RunUntilStill and read its fields
 * directly. The fixture puts a recorder in place of the app's music interface, so the order of
 * music events can be checked. Where a test points a global or the app at something of its own,
 * that outlives the board unless it is set back.
 */
#include <gtest/gtest.h>

#include "framework/app/ButtonWidget.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/menus/EndLevelDialog.h"
#include "game/menus/QuestMenu.h"
#include "game/modes/quest/ClearGoal.h"
#include "game/modes/quest/TextNotifyEffect.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Qv3MusicInterface.h"

namespace gametest {
namespace {

// The event music interface, keeping each event as "name=value".
class RecordingMusic : public CustomBassMusicInterface {
public:
    // An empty value still leaves the equals sign, so a plain break is kept as "Break=". The bool
    // argument is not recorded.
    void QueueEvent(const ViloString& event, const ViloString& value, bool) override {
        events.push_back(event + L"=" + value);
    }
    // In the order queued and never cleared here, so several boards in one test share the list.
    std::vector<std::wstring> events;
};

// Hands the app a RecordingMusic and keeps a plain pointer to it for reading the events. The app
// owns the object, so the pointer is good only until the destructor resets the interface.
class QuestBoardTest : public ModeTest {
protected:
    QuestBoardTest() {
        auto recording = std::make_unique<RecordingMusic>();
        // Taken before the move, which leaves the unique_ptr null.
        music = recording.get();
        app->mCustomMusicInterface = std::move(recording);
    }
    // Runs before the ModeTest destructor, so the recorder is gone before the base fixture is torn
    // down.
    ~QuestBoardTest() override { app->mCustomMusicInterface.reset(); }

    RecordingMusic* music = nullptr;
};

// Quotes let a title or value hold spaces. More keys can be appended after a space, as the colour
// test does with ColorCount.
constexpr const wchar_t* kClearQuest = L"Quest 'Clear forty' Challenge='NO LOSE' Goal='clear raze' Raze=40";

// The file mixes both line endings, blank lines, comments and a lower-case "quest" to show that
// none of them disturbs the count. The third entry has a key without a value, which ends the load.
TEST_F(QuestBoardTest, AQuestFileCountsOnlyItsEntriesAndStopsAtABadLine) {
    roots.WriteContent("properties/quest.cfg",
                       "# the quests\r\n\r\nQuest 'One' Raze=1\n  # indented comment\n\nquest 'Two' Raze=2\r\n"
                       "Quest 'Three' Raze\nQuest 'Four' Raze=4\n");
    QuestDataParser parser;
    // Entries parsed before the bad line are kept: One and Two remain, while Four, which is valid
    // but comes later, is never added.
    EXPECT_FALSE(parser.LoadDescriptor("properties\\quest.cfg"));
    EXPECT_NE(parser.errorText.find(L"Raze"), std::wstring::npos);
    ASSERT_EQ(parser.mQuestDataVector.size(), 2u);
    EXPECT_EQ(parser.mQuestDataVector[1].mTitle, L"Two");
    EXPECT_EQ(parser.mQuestDataVector[1].mParams.at("Raze"), L"2");
}

// Checks the colour list and also the gems really on the grid, since a correct list would not
// prove that the first fill used it. Six colours leave out number 5, not the last one.
TEST_F(QuestBoardTest, ColorCountPicksTheColoursOfNewGems) {
    const struct {
        int count;
        std::vector<int> colors;
    } cases[] = {
        {6, {0, 1, 2, 3, 4, 6}}, {3, {0, 1, 2}}, {1, {0}},
        {0, {0}},                                       // clamped up to one colour
        {-4, {0}}, {9, {0, 1, 2, 3, 4, 5, 6}},           // and down to the seven that exist
    };
    for (const auto& c : cases) {
        auto board = StartQuest<NoLoseBoard>(std::wstring(kClearQuest) + L" ColorCount=" + std::to_wstring(c.count), 2,
                                             false, 4);
        EXPECT_EQ(board->mGemColors, c.colors) << c.count;
        for (auto& row : board->mGrid)
            for (Piece* piece : row) {
                // Every cell must be filled once the quest has started; the check also guards the
                // read of mColor below.
                ASSERT_NE(piece, nullptr);
                EXPECT_NE(std::find(c.colors.begin(), c.colors.end(), piece->mColor), c.colors.end()) << c.count;
            }
    }
    // Seven after Init: asking for seven changes nothing.
    auto board = StartQuest<NoLoseBoard>(kClearQuest, 2, false, 4);
    // A one-colour list that seven would visibly replace, so an unchanged list proves that the
    // call did nothing.
    board->mGemColors = {3};
    board->SetColorCount(7);
    EXPECT_EQ(board->mGemColors, std::vector<int>{3});
}

// Shows how loosely values are read: the word true counts in any of the letter cases used here,
// and numbers take their leading digits.
TEST_F(QuestBoardTest, EntryKeysSetTheBoardsRules) {
    auto board = StartQuest<NoLoseBoard>(
        L"Quest 'Keys' Goal=none RecordHighScores=True HighScoreBase=12abc HighScoreIncr=x WantPointComplements=1 "
        L"NeverAllowCascades=TRUE ShowAutohints=false HyperMixers=true PowerGemThreshold=4 Description='Go'",
        0, false, 3);
    EXPECT_EQ(board->mQuestGoal, nullptr); // an unknown goal word makes no goal
    EXPECT_TRUE(board->mRecordHighScores);
    // "12abc" gives 12 from its leading digits, and "x" below has none, so it gives 0.
    EXPECT_EQ(board->mHighScoreBase, 12);
    EXPECT_EQ(board->mHighScoreIncr, 0);
    // The entry says 1, but this switch does not take 1 for true.
    EXPECT_FALSE(board->mWantPointComplements);
    EXPECT_TRUE(board->mNeverAllowCascades);
    EXPECT_FALSE(board->mHintSwitch);
    EXPECT_TRUE(board->WantHyperMixers());
    EXPECT_EQ(board->GetPowerGemThreshold(), 4);
    EXPECT_EQ(board->mDescription, L"Go");
    EXPECT_FALSE(board->mAllowPoints);
    EXPECT_EQ(board->GetLevelPoints(), 0); // no goal: the win rule never fires

    // The value "no" does not turn hints off, whereas "false" did above.
    auto hints = StartQuest<NoLoseBoard>(L"Quest 'Hints' ShowAutohints=no", 0, false, 3);
    EXPECT_TRUE(hints->mHintSwitch);
    EXPECT_EQ(hints->GetPowerGemThreshold(), 5); // the board's own
    EXPECT_EQ(hints->GetMusicName(), "QuestTurnBased");
}

// The goal word is matched without regard to case. The target is Raze plus RazePerLevel for each
// level, held at RazeMax.
TEST_F(QuestBoardTest, ClearRazeTargetsGrowByLevelUpToTheCap) {
    auto board = StartQuest<NoLoseBoard>(L"Quest 'T' Goal='CLEAR RAZE' Raze=10 RazePerLevel=5 RazeMax=20", 1, false, 2);
    ASSERT_NE(dynamic_cast<ClearGoal*>(board->mQuestGoal.get()), nullptr);
    // Level 3 would be 10 + 3 * 5 = 25, which the cap brings down to 20.
    const int targets[] = {10, 15, 20, 20};
    for (int level = 0; level < 4; ++level) {
        board->mLevel = level;
        EXPECT_EQ(board->GetLevelPoints(), targets[level]) << level;
    }
    // With a RazeMax of 0 there is no cap, so level 3 asks for 10 + 3 * 2000000000, far beyond an
    // int, and the target must stop at kMaxInt. NewGame is called after the parameters change and
    // before the target is read.
    board->mParams["RazePerLevel"] = L"2000000000";
    board->mParams["RazeMax"] = L"0";
    board->mQuestGoal->NewGame();
    board->mLevel = 3;
    EXPECT_EQ(board->GetLevelPoints(), Board::kMaxInt); // no overflow
    // Totals loaded at the largest int stay there as gems are cleared.
    board->mPoints = board->mLevelPointsTotal = Board::kMaxInt;
    board->mQuestGoal->PieceTallied(board->mGrid[7][0]);
    EXPECT_EQ(board->mPoints, Board::kMaxInt);
    EXPECT_EQ(board->mLevelPointsTotal, Board::kMaxInt);
}

// Plays a CLEAR RAZE quest to its end and checks the completion countdown.
template <class B>
void PlayClearQuest(ModeTest& test, std::unique_ptr<Seeded<B>>& board, TestQv3App& app, RecordingMusic& music) {
    // Must equal the Raze value in the callers' entries. The helper returns void because the
    // ASSERT macros need that.
    const int target = 25;
    ASSERT_EQ(board->GetLevelPoints(), target);
    // The quest menu the quest was started from waits hidden.
    if (app.mQuestMenu == nullptr) app.DoQuestMenu(false);
    // Hidden first, so that finding it visible later proves the completion showed it.
    app.mQuestMenu->SetVisible(false);
    ASSERT_TRUE(test.PlayUntil(*board, [&] { return board->mLevelCompleteTicks > 0; }));
    // One move can clear several gems at once, so the score may pass the target.
    EXPECT_GE(board->mPoints, target);
    EXPECT_EQ(board->mPoints, board->mLevelPointsTotal); // the score counts cleared gems only
    EXPECT_EQ(board->mLevel, 0);
    EXPECT_TRUE(board->mGameOver);
    EXPECT_FALSE(board->AllowUI());
    // The winning music follows the quest's own.
    const std::string name = board->GetMusicName();
    const std::wstring track(name.begin(), name.end());
    // Only the last three events are compared, because the list also holds those from the start of
    // the quest and from earlier boards.
    EXPECT_EQ(std::vector<std::wstring>(music.events.end() - 3, music.events.end()),
              (std::vector<std::wstring>{L"Break=", L"Play=" + track + L"_win", L"Wait="}));
    const int voice = SOUND_VOICE_CHALLENGECOMPLETE;
    EXPECT_EQ(app.CountSound(voice), 0);
    // Held at 200 until the board is still, then the voice at 198.
    int steps = 0;
    while (board->mLevelCompleteTicks > 197 && steps++ < 5000) board->Update();
    // The loop above leaves at 197, one step past the voice. Its step limit is shared with the
    // second loop, so a countdown that sticks fails the checks instead of hanging the test.
    EXPECT_TRUE(board->IsBoardStill());
    EXPECT_EQ(app.CountSound(voice), 1);
    // With the voice the portal opens: the quest menu shows the announcement
    // and the board fades out.
    auto* menu = dynamic_cast<QuestMenu*>(app.mQuestMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->mVisible);
    ASSERT_NE(menu->mPortalAnnouncement, nullptr);
    EXPECT_EQ(menu->mPortalAnnouncement->mText, L"QUEST\nCOMPLETED");
    while (board->mLevelCompleteTicks > 0 && steps++ < 5000) board->Update();
    EXPECT_EQ(board->mLevelCompleteTicks, 0);
    EXPECT_EQ(app.CountSound(voice), 1);
}

TEST_F(QuestBoardTest, AClearRazeQuestIsWonThroughTheLevelRule) {
    // Gives the voice an id of its own, so CountSound can tell it from other sounds.
    SOUND_VOICE_CHALLENGECOMPLETE = 41;
    auto noLose = StartQuest<NoLoseBoard>(L"Quest 'Q' Goal='CLEAR RAZE' Raze=25", 3, false, 11);
    PlayClearQuest(*this, noLose, *app, *music);
    EXPECT_GE(noLose->mLevelBarPct, 1.0f); // without a clock the bar had to fill first

    auto timed = StartQuest<TimeLimitBoard>(L"Quest 'Q' Challenge='TIME LIMIT' Goal='CLEAR RAZE' Raze=25 TimeLimit=90", 3,
                                            false, 11);
    EXPECT_EQ(timed->GetMusicName(), "QuestTimeBased");
    // A limit of 90 seconds is 9000 ticks, so the clock runs at 100 ticks a second.
    EXPECT_EQ(timed->GetTicksLeft(), 9000);
    // The first quest already played the voice, and the helper expects a count of 0 when its
    // countdown begins.
    app->sounds.clear();
    PlayClearQuest(*this, timed, *app, *music);
    SOUND_VOICE_CHALLENGECOMPLETE = -1;
}

// Any source of chance outside the seed, or state carried over from one board to the next, would
// make the two results differ.
TEST_F(QuestBoardTest, TwoRunsOfOneSeedAndScriptPlayTheSameQuest) {
    // The board and the move script are both new in each run, and the first board is destroyed
    // before the second starts.
    auto run = [&] {
        MoveScript moves;
        auto board = StartQuest<TimeLimitBoard>(L"Quest 'Q' Goal='CLEAR RAZE' Raze=60 TimeLimit=60 ColorCount=5", 3,
                                                false, 23);
        for (int i = 0; i < 3000; ++i) moves.Step(*board);
        // The countdown is added to the digest so that a difference in when the quest was won
        // shows too.
        return Digest(*board) + "|" + std::to_string(board->mLevelCompleteTicks);
    };
    const std::string first = run();
    EXPECT_EQ(first, run());
}

// The same CLEAR RAZE goal that ends a quest only feeds the level here, because the main-mode flag
// is set.
TEST_F(QuestBoardTest, AMainModeEntryLevelsUpAndNeverCompletes) {
    auto board = StartQuest<NoLoseBoard>(L"Quest 'Main' Goal='CLEAR RAZE' Raze=5", 1, true, 8);
    EXPECT_TRUE(board->mAllowPoints);
    EXPECT_TRUE(board->mRecordHighScores);
    EXPECT_EQ(board->GetLoggingGameName(), L"Perpetual Main");
    EXPECT_EQ(board->GetSavedGameName(false), L"butterfly.sav");
    // Waits for stillness as well as the target, so that CheckWin is not refused merely because
    // gems are still moving.
    ASSERT_TRUE(PlayUntil(*board, [&] { return board->mLevelPointsTotal >= 5 && board->IsBoardStill(); }, 20000));
    EXPECT_FALSE(board->CheckWin()); // its target reached, a main mode still never completes
    EXPECT_EQ(board->mLevelCompleteTicks, 0);
    EXPECT_FALSE(board->mGameOver);
    // Its level-ups are the board's own.
    board->LevelUp();
    RunUntilStill(*board);
    EXPECT_EQ(board->mLevel, 1);
    EXPECT_EQ(board->mLevelCompleteTicks, 0);
}

// In main mode the index alone picks the file name, and index 4 has none. The bool argument makes
// no difference to the name.
TEST_F(QuestBoardTest, SavedGameNamesFollowTheEntry) {
    const wchar_t* names[] = {L"poker.sav", L"butterfly.sav", L"ice_storm.sav", L"diamond_mine.sav", L""};
    for (int index = 0; index < 5; ++index) {
        auto board = StartQuest<NoLoseBoard>(L"Quest 'M' X=1", index, true, 1);
        EXPECT_EQ(board->GetSavedGameName(false), names[index]) << index;
        EXPECT_EQ(board->GetSavedGameName(true), names[index]) << index;
    }
    // A quest keeps no saved game: nothing is written.
    auto quest = StartQuest<NoLoseBoard>(L"Quest 'Q' X=1", 1, false, 1);
    // Index 1 would give butterfly.sav in main mode; with the flag off the name is empty.
    EXPECT_EQ(quest->GetSavedGameName(false), L"");
    EXPECT_FALSE(quest->SaveGame(false));
    EXPECT_FALSE(quest->HasSavedGame());
}

TEST_F(QuestBoardTest, RecordHighScoresOnAQuestSubmitsItsLevelPoints) {
    HighScoreMgr scores;
    // The app only borrows this local manager, so the pointer has to be cleared before the test
    // returns.
    app->mHighScoreMgr = &scores;
    SOUND_VOICE_CHALLENGECOMPLETE = 41;
    auto board = StartQuest<NoLoseBoard>(L"Quest 'Q' Goal='CLEAR RAZE' Raze=20 RecordHighScores=TRUE", 4, false, 5);
    ASSERT_TRUE(PlayUntil(*board, [&] { return board->mLevelCompleteTicks > 0; }));
    // Read while the countdown is still running: the score is submitted when the quest is won, not
    // when the countdown ends.
    HighScoreTable* table = scores.GetOrCreateTable(board->GetQuestName());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mEntries[0].mScore, board->mLevelPointsTotal);
    EXPECT_EQ(table->mEntries[0].mName, L"Moder");
    // It ends on the end-game menu, not the quest menu.
    for (int i = 0; i < 5000 && board->mLevelCompleteTicks > 0; ++i) board->Update();
    EXPECT_EQ(app->mInterfaceState, 3);
    app->mHighScoreMgr = nullptr;
    SOUND_VOICE_CHALLENGECOMPLETE = -1;
}

// Follows the hold from start to release: the dialog opens by itself, play stays locked while it
// is up, and closing it restarts the opening curves.
TEST_F(QuestBoardTest, TheQuestHelpHoldsTheStartUntilItCloses) {
    profile.SetQuestHelpShown(6, false);
    ASSERT_TRUE(profile.WantQuestHelp(6));
    auto board = StartQuest<NoLoseBoard>(L"Quest 'Helped' Goal='CLEAR RAZE' Raze=9 HelpText='Clear them'", 6, false, 3);
    app->mBoard = board.get(); // the help dialog reads the running board
    EXPECT_TRUE(board->IsHelpHoldingStart());
    for (int i = 0; i < 400; ++i) board->Update();
    EXPECT_TRUE(board->IsBoardStill());
    EXPECT_TRUE(boardapp::IsDialogOpen(QuestBoard::kQuestHelpDialog));
    // The mark is set when the dialog opens, not when it closes.
    EXPECT_FALSE(profile.WantQuestHelp(6));
    EXPECT_FALSE(board->mReadyToPlay);
    EXPECT_FALSE(board->CanPlay());
    app->KillDialog(QuestBoard::kQuestHelpDialog);
    // The test reports the closing to the board itself; this call is what releases the start.
    board->DialogClosed(QuestBoard::kQuestHelpDialog);
    EXPECT_TRUE(board->mReadyToPlay);
    EXPECT_TRUE(board->CanPlay());
    // Both start-of-game curves run again from 0 (table entries 72 and 73)
    // and reach 1.
    EXPECT_TRUE(boardapp::IsCurveRunning(board->mLevelBarGlow));
    EXPECT_TRUE(boardapp::IsCurveRunning(board->mStartCurve));
    EXPECT_EQ(board->mStartCurve.GetOutVal(), 0);
    for (int i = 0; i < 100; ++i) board->Update();
    EXPECT_FLOAT_EQ(board->mStartCurve.GetOutVal(), 1);
    EXPECT_FLOAT_EQ(board->mLevelBarGlow.GetOutVal(), 1);

    // Seen once, the help does not hold the next game of that quest.
    auto again = StartQuest<NoLoseBoard>(L"Quest 'Helped' Goal='CLEAR RAZE' Raze=9", 6, false, 3);
    EXPECT_FALSE(again->IsHelpHoldingStart());
    EXPECT_EQ(again->mStartCurve.GetOutVal(), 1);
}

// The board's alpha decides whether the button can be touched, and Update carries that over to the
// button.
TEST_F(QuestBoardTest, TheHelpButtonTakesTouchesOnlyOnAFullyShownBoard) {
    auto board = StartQuest<NoLoseBoard>(L"Quest 'Helped' Goal='CLEAR RAZE' Raze=9", 6, false, 3);
    app->mBoard = board.get();
    ASSERT_NE(board->mHelpButton, nullptr);
    board->RefreshUI();
    const int h = app->mHeight;
    // Positions are laid out for a height of 1200 and scaled to the real one. The button is 250
    // wide, hence 125 left of the centre; at a height of 600 its width would be 125.
    EXPECT_EQ(board->mHelpButton->mX, (board->GetUICenterX() - 125) * h / 1200);
    EXPECT_EQ(board->mHelpButton->mWidth, 250 * h / 1200);
    RunUntilStill(*board);
    board->mBoardAlpha.SetConstant(0.5f);
    board->Update();
    EXPECT_FALSE(board->mHelpButton->mHitTestable);
    board->mBoardAlpha.SetConstant(1);
    board->Update();
    EXPECT_TRUE(board->mHelpButton->mHitTestable);
    board->ButtonDepress(QuestBoard::kHelpButtonId);
    EXPECT_TRUE(boardapp::IsDialogOpen(QuestBoard::kQuestHelpDialog));
    app->KillDialog(QuestBoard::kQuestHelpDialog);
}

// Indexes 0 to 3 each have a bit of their own, 1 shifted left by the index, and index 7 falls back
// to the bit of index 0.
TEST_F(QuestBoardTest, MainModeHelpBitsComeFromTheEntryIndex) {
    const struct {
        int index;
        int bit;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {7, 1}};
    // With every quest mark set, a quest would not want help, so a hold in the loop can only come
    // from the main-mode bits.
    for (bool& shown : profile.mQuestHelpShown) shown = true;
    for (const auto& c : cases) {
        profile.mQuestKindsStarted = 0;
        auto board = StartQuest<NoLoseBoard>(L"Quest 'M' HelpText='Read me'", c.index, true, 1);
        EXPECT_EQ(profile.mQuestKindsStarted, c.bit) << c.index;
        EXPECT_TRUE(board->IsHelpHoldingStart());
        EXPECT_FALSE(profile.WantQuestHelp(c.index)); // main modes never touch the quest marks
        // The bit set by the first start is still there, so this one does not hold.
        auto second = StartQuest<NoLoseBoard>(L"Quest 'M' HelpText='Read me'", c.index, true, 1);
        EXPECT_FALSE(second->IsHelpHoldingStart()) << c.index;
    }
}

TEST_F(QuestBoardTest, TheEndLevelDialogNamesTheMode) {
    auto board = StartQuest<NoLoseBoard>(L"Quest 'Q' X=1", 2, false, 1);
    board->DoEndLevelDialog();
    auto* dialog = dynamic_cast<EndLevelDialog*>(app->GetDialog(EndLevelDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(board->mEndLevelDialog, dialog);
    EXPECT_EQ(dialog->mQuestName, board->GetQuestName());
    EXPECT_EQ(dialog->mBoard, board.get());
    // Closed while the board it points to still exists.
    app->KillDialog(EndLevelDialog::kDialogId);
}

// The fraction scales the entry's bonus or penalty, and the result is cut to whole seconds before
// it changes the limit.
TEST_F(QuestBoardTest, QuestBonusAndPenaltyChangeTheClock) {
    BindFont(FONT_HUGE);
    auto board = StartQuest<TimeLimitBoard>(L"Quest 'T' TimeLimit=60 TimePenalty=20", 1, false, 1);
    // The entry gives no bonus, so this is the board's default.
    EXPECT_EQ(board->mTimeBonus, 10);
    const struct {
        bool bonus;
        float fraction;
        int limit;
    } cases[] = {{true, 0.5f, 65}, {true, 0.19f, 66}, {false, 0.5f, 56}, {false, 1.0f, 36}};
    // The cases build on each other, so their order matters. From 60: half of 10 adds 5, 0.19 of
    // 10 is 1.9 and adds 1, half of 20 takes off 10, and the full 20 leaves 36.
    for (const auto& c : cases) {
        if (c.bonus) board->DoQuestBonus(c.fraction);
        else board->DoQuestPenalty(c.fraction);
        EXPECT_EQ(board->GetTimeLimit(), c.limit) << c.fraction;
    }
    board->DoQuestBonus(0.5f);
    const auto& effects = board->mPostFXManager->mEffectLists[Effect::TYPE_SELF_DRAWN];
    ASSERT_FALSE(effects.empty());
    auto* text = dynamic_cast<TextNotifyEffect*>(effects.back());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->mText, L"+5 SECOND BONUS");
    EXPECT_EQ(text->mY, 1050);
    // No Update has run since the notices were made, so none has expired and the one before the
    // last is the full penalty from the final case.
    auto* penalty = dynamic_cast<TextNotifyEffect*>(effects[effects.size() - 2]);
    ASSERT_NE(penalty, nullptr);
    EXPECT_EQ(penalty->mText, L"-20 SECONDS PENALTY");
    EXPECT_EQ(penalty->mY, 620);
}

TEST_F(QuestBoardTest, TheTextEffectAppearsAfterItsFirstUpdateAndEndsAtItsLifetime) {
    BindFont(FONT_HUGE);
    TextNotifyEffect effect(L"HELLO");
    EXPECT_EQ(effect.mTextImage, nullptr); // nothing to draw before the first update
    effect.Update();
    ASSERT_NE(effect.mTextImage, nullptr);
    EXPECT_GT(effect.mTextImage->GetWidth(), 0);
    EXPECT_LT(effect.GetDrawScale(), 0.5f); // popping in
    // With the update above this makes 199, one short of the lifetime; the next one ends the
    // effect.
    for (int i = 1; i < 199; ++i) effect.Update();
    EXPECT_FALSE(effect.mDead);
    effect.Update();
    EXPECT_EQ(effect.mCount, 200);
    EXPECT_TRUE(effect.mDead);

    // Empty text still gets an image, of zero width, so the pointer is set after the first update
    // whatever the text.
    TextNotifyEffect empty(L"");
    empty.Update();
    ASSERT_NE(empty.mTextImage, nullptr);
    EXPECT_EQ(empty.mTextImage->GetWidth(), 0);
}

} // namespace
} // namespace gametest
