// The quest board's rules: its entry's keys, the goal factory, the help step
// before the game starts, quest completion, game over, high scores, points
// and refills, and its saved-game chunks.
#include "game/modes/quest/QuestBoard.h"

#include <algorithm>

#include "framework/app/ButtonWidget.h"
#include "framework/app/WidgetManager.h"
#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/EndLevelDialog.h"
#include "game/menus/QuestMenu.h"
#include "game/modes/butterflies/ButterflyGoal.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/quest/ClearGoal.h"
#include "game/modes/quest/ModeIds.h"
#include "game/modes/quest/ModeParams.h"
#include "game/modes/quest/ModeSave.h"
#include "game/modes/quest/ModeScores.h"
#include "game/player/Profile.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/QuestHelpDialog.h"

namespace Vilo {

namespace {

// The comparison is exact, so the caller passes the word in upper case: "dig" arrives as "DIG" and
// makes a DigGoal. Any other text, such as the number a Poker entry keeps under the same key,
// gives null, and the board then runs on the base rules. The goal receives the board it serves.
std::unique_ptr<QuestGoal> MakeGoal(const std::wstring& word, QuestBoard* board) {
    if (word == L"CLEAR RAZE") return std::make_unique<ClearGoal>(board);
    if (word == L"DIG") return std::make_unique<DigGoal>(board);
    if (word == L"CATCH BUTTERFLIES") return std::make_unique<ButterflyGoal>(board);
    return nullptr;
}

// The cast gives null both when there is no menu and when the object is of another type, so one
// null test is enough for the callers.
QuestMenu* TheQuestMenu() { return gApp != nullptr ? dynamic_cast<QuestMenu*>(gApp->mQuestMenu) : nullptr; }

void QueueMusic(const ViloString& event, const ViloString& value = L"") {
    if (gApp != nullptr && gApp->mCustomMusicInterface != nullptr)
        gApp->mCustomMusicInterface->QueueEvent(event, value, false);
}

// Curve-table entries of the completion announcement: one curve when the
// quest had been completed before, else an alpha and a scale.
constexpr int kAnnounceAgainCurve = 6, kAnnounceAlphaCurve = 7, kAnnounceScaleCurve = 8;
// The board's fade as it leaves through the portal.
constexpr int kPortalExitCurve = 106;

} // namespace

QuestBoard::QuestBoard() = default;

QuestBoard::~QuestBoard() {
    // The goal works on this board's members, so it goes first, while they are all still alive.
    mQuestGoal.reset();
    // The quest menu's panel, hidden while the quest ran, shows again.
    if (QuestMenu* menu = TheQuestMenu(); menu != nullptr && !mIsPerpetual && menu->mContent != nullptr)
        menu->mContent->SetVisible(true);
}

// Returns a copy, so a caller may hold the text while the map changes.
std::wstring QuestBoard::GetParam(const std::string& key) { return mParams[key]; }

int QuestBoard::GetParamInt(const std::string& key) { return ParamInt(mParams, key); }

bool QuestBoard::GetParamSwitch(const std::string& key) { return ParamSwitch(mParams, key); }

void QuestBoard::Init() {
    // The base goes first so that its own initial values cannot replace the quest's settings
    // below.
    Board::Init();
    mAllowPoints = false;
    mWantPointComplements = false;
    mNeverAllowCascades = false;
    mHighScoreFromLevelPoints = true;
    mScoreShowsTarget = true;
    mColorCount = kMaxColors;
    mQuestUpdateCount = 0;
    mAllowLevelUp = true;
    mWantHyperMixers = false;
    mHighScoreBase = 10;
    mHighScoreIncr = 15;
    mEndLevelKind = 1;
    mEndLevelDialog = nullptr;
    // A first value: NewGame sets it again and then lets the entry's own key decide.
    mRecordHighScores = mIsPerpetual;
    // A missing key reads as 0, which GetPowerGemThreshold takes as no wish of the entry's.
    mPowerGemThreshold = GetParamInt("PowerGemThreshold");
    // At 1 the start is not held back. The branches below lower the curve to 0 when help is due,
    // and BoardSettled reads that 0 as the sign to open the help dialog.
    mStartCurve.SetConstant(1);
    mPortalOpened = false;

    Profile* profile = boardapp::CurrentProfile();
    // Without a profile the curve stays at 1 and the game starts without help.
    if (profile == nullptr) return;
    if (!mIsPerpetual) {
        if (profile->WantQuestHelp(mQuestId)) mStartCurve.SetConstant(0);
        return;
    }
    // An entry without help text has nothing to show, so its start is not held.
    if (GetParam("HelpText").empty()) return;
    // One help bit per main-mode entry: entries 1 to 3 their own, any other
    // entry bit 0.
    const int index = GetMainModeIndex();
    // Index 2 gives 1 << 2 = 4, while index 0 or 7 gives 1. Entries outside 1 to 3 therefore share
    // one bit, and help seen in one of them counts for the others.
    const int bit = index >= 1 && index <= 3 ? 1 << index : 1;
    // The bit is set as soon as the help is planned, so the next Init with this profile leaves the
    // curve at 1 and the game starts at once.
    if ((profile->mQuestKindsStarted & bit) == 0) {
        profile->mQuestKindsStarted |= bit;
        mStartCurve.SetConstant(0);
    }
}

void QuestBoard::NewGame(bool keepBackground) {
    mQuestUpdateCount = 0;
    // Perpetual boards give points and record high scores by default, quests do neither. These
    // defaults must come before the keys below, which may replace the second one.
    mAllowPoints = mRecordHighScores = mIsPerpetual;
    mReadyToPlay = false;
    // The colours are settled before Board::NewGame so that they are in place when the board is
    // set up.
    if (HasParam("ColorCount")) SetColorCount(GetParamInt("ColorCount"));
    if (HasParam("RecordHighScores")) mRecordHighScores = GetParamSwitch("RecordHighScores");
    if (HasParam("HighScoreBase")) mHighScoreBase = GetParamInt("HighScoreBase");
    if (HasParam("HighScoreIncr")) mHighScoreIncr = GetParamInt("HighScoreIncr");
    if (HasParam("WantPointComplements")) mWantPointComplements = GetParamSwitch("WantPointComplements");
    if (HasParam("NeverAllowCascades")) mNeverAllowCascades = GetParamSwitch("NeverAllowCascades");
    // On unless the entry says FALSE, so a missing key leaves hints on. GetParamSwitch would read
    // a missing key as off.
    mHintSwitch = UpperCase(GetParam("ShowAutohints")) != L"FALSE";

    // The old goal is destroyed before the new one is made. With the assignment alone, both would
    // exist for a moment and point at the same board.
    mQuestGoal.reset();
    mQuestGoal = MakeGoal(UpperCase(GetParam("Goal")), this);
    // The goal gets two calls, one before the board is set up and one after. It has to exist in
    // between as well, because the overrides in this class, such as FillInBlanks and
    // GetRandSeedOverride, hand their questions to it.
    if (mQuestGoal) mQuestGoal->NewGamePreSetup();

    Board::NewGame(keepBackground);
    if (mQuestGoal) mQuestGoal->NewGame();

    mDescription = GetParam("Description");
    // This key can turn the mixers on but not off; a missing or other value leaves the setting as
    // it was.
    if (GetParamSwitch("HyperMixers")) mWantHyperMixers = true;
}

// Rebuilds the colour list for a count kept within 1 to kMaxColors. An unchanged count returns
// early and leaves the list alone.
void QuestBoard::SetColorCount(int count) {
    count = std::clamp(count, 1, kMaxColors);
    if (count == mColorCount) return;
    mColorCount = count;
    mGemColors.clear();
    for (int i = 0; i < count;) {
        // Colour 5 is left out unless all colours are in play. A count of 6 below the maximum
        // gives 0, 1, 2, 3, 4 and then 6 in place of 5; i becomes 7 and the loop ends with six
        // colours.
        const int color = i == 5 && count < kMaxColors ? 6 : i;
        mGemColors.push_back(color);
        i = color + 1;
    }
}

// ---------------------------------------------------------------------------
// The start-of-game help step

void QuestBoard::MarkReadyToPlay() {
    // The flag is raised before the hook runs, so code called from it already finds the game
    // ready.
    mReadyToPlay = true;
    ReadyToPlay();
}

void QuestBoard::OpenQuestHelp() {
    // A quest is marked as soon as its help opens, not when it closes. Perpetual boards keep their
    // mark as a profile bit set in Init.
    if (Profile* profile = boardapp::CurrentProfile(); profile != nullptr && !mIsPerpetual)
        profile->SetQuestHelpShown(mQuestId, true);
    // The help button and BoardSettled both lead here, so the check keeps a second dialog from
    // opening over the first.
    if (gApp != nullptr && !boardapp::IsDialogOpen(kQuestHelpDialog)) new QuestHelpDialog();
}

// Either starts play at once or opens the help, in which case DialogClosed starts play later. Each
// path ends in MarkReadyToPlay, without which mReadyToPlay would stay false.
void QuestBoard::BoardSettled() {
    if (mStartCurve.GetOutVal() > 0) {
        MarkReadyToPlay();
    } else {
        Profile* profile = boardapp::CurrentProfile();
        // Init lowered the curve because help was due, but for a quest the profile is asked again:
        // if the help has been shown since, play starts without it.
        const bool due = mIsPerpetual || (profile != nullptr && profile->WantQuestHelp(mQuestId));
        if (due) OpenQuestHelp();
        else MarkReadyToPlay();
    }
    Board::BoardSettled();
}

bool QuestBoard::CanPlay() {
    // The help step, the goal and the base rules can each refuse play; the base is asked last.
    if (IsHelpHoldingStart()) return false;
    if (mQuestGoal && !mQuestGoal->CanPlay()) return false;
    return Board::CanPlay();
}

void QuestBoard::DialogClosed(int id) {
    // Help opened with the button during play closes with mReadyToPlay already set, so it does not
    // start the game a second time.
    if (id == kQuestHelpDialog && !mReadyToPlay) {
        MarkReadyToPlay();
        // The start fades in from the help: both start-of-game curves run
        // again from 0.
        if (mStartCurve.GetOutVal() == 0) {
            boardapp::StartTableCurve(mLevelBarGlow, kLevelBarGlowCurve);
            boardapp::StartTableCurve(mStartCurve, kStartCurve);
        }
    }
    Board::DialogClosed(id);
}

void QuestBoard::ButtonDepress(int id) {
    // Once a quest is complete or the game is over, presses are dropped, the base class's buttons
    // included. The help press is also passed on to the base.
    if (!AllowUI()) return;
    if (id == kHelpButtonId) OpenQuestHelp();
    Board::ButtonDepress(id);
}

bool QuestBoard::AllowUI() { return mLevelCompleteTicks <= 0 && mGameOverCount < 1; }

// ---------------------------------------------------------------------------
// Levels and quest completion

int QuestBoard::GetLevelPoints() { return mQuestGoal ? mQuestGoal->GetLevelPoints() : 0; }

// A perpetual board has no win. That also matters to _GameOver and SubmitHighscore, which stop
// when this returns true.
bool QuestBoard::CheckWin() {
    if (mIsPerpetual) return false;
    return mQuestGoal ? mQuestGoal->CheckWin() : Board::CheckWin();
}

void QuestBoard::LevelUp() {
    // A countdown already running makes this return, so a second call cannot restart it or submit
    // the score twice. A bomb about to go off also blocks the level.
    if (mBombExplodePiece != nullptr || !mAllowLevelUp || mLevelCompleteTicks != 0) return;
    if (mIsPerpetual) {
        DoLevelUp();
        return;
    }
    LogGameOver(L"QuestCompleted ");
    mGameOver = true;
    // Starts the countdown that UpdateQuestComplete runs down to the exit. From here on AllowUI
    // refuses input and FillInBlanks allows no new matches.
    mLevelCompleteTicks = mQuestCompleteTicks;
    if (mRecordHighScores) SubmitScore(GetLevelPointsTotal());
    QueueMusic(L"Break");
    // The win piece is named after the board's music, for example "QuestTurnBased_win", so an
    // override of GetMusicName needs a matching win event.
    QueueMusic(L"Play", UTF8StringToViloString(GetMusicName()) + L"_win");
    QueueMusic(L"Wait");
}

void QuestBoard::Update() {
    // The base update runs even while paused; the quest's own steps below stop for a pause, a
    // replay or the holding dialog.
    Board::Update();
    if (mPaused || mInReplay || boardapp::IsDialogOpen(kUpdateHoldDialog)) return;
    boardapp::AdvanceCurve(mStartCurve);
    // A lost quest leaves through the portal once its game-over state reaches 2. DoQuestPortal
    // sets mPortalOpened, so this happens on one update and not on each one after.
    if (!mIsPerpetual && mGameOverState >= 2 && !mPortalOpened) {
        DoQuestPortal(nullptr, false);
        // Has to follow DoQuestPortal, which starts this same curve.
        mBoardAlpha.mInVal = 0.5f; // the exit runs from its middle
    }
    UpdateQuestComplete();
    if (mQuestGoal) mQuestGoal->Update();
    if (mHelpButton != nullptr) {
        // Touches only while the board and its interface are fully shown.
        const float shown = mElementsAlpha.mCurveType == CurvedVal::CurveUnset ? 1.0f : mElementsAlpha.GetOutVal();
        // An interface alpha of 0.5 gives a product of 0.5 and the button ignores touches. An
        // unset curve counts as fully shown, or the button would depend on a curve nobody started.
        mHelpButton->mHitTestable = GetAlpha() * shown == 1.0f;
        mHelpButton->mDisabled = false;
    }
    ++mQuestUpdateCount;
}

// Runs the completion countdown in stages. With a hold value of 200, ticks from 200 up fall only
// while the board is still, 199 falls through the last branch, and 198 waits for the level bar and
// then opens the portal. From 197 the count runs down to 0, where the board exits.
void QuestBoard::UpdateQuestComplete() {
    // A reference, so that each decrement below changes the member itself.
    int& ticks = mLevelCompleteTicks;
    if (ticks <= 0) return;
    if (ticks >= mQuestCompleteHoldTicks) {
        if (IsBoardStill()) --ticks;
    } else if (ticks == mQuestCompleteHoldTicks - 2) {
        // Waits for the level bar to show the goal reached; a board without
        // the level bar has nothing to wait for.
        if (IsBoardStill() && (!WantTopLevelBar() || mLevelBarPct == GetLevelPct())) {
            boardapp::PlaySound(SOUND_VOICE_CHALLENGECOMPLETE);
            // This step leaves the waiting stage, so the voice and the portal come once.
            --ticks;
            if (QuestMenu* menu = TheQuestMenu()) {
                // Owned by this block until DoQuestPortal takes it over.
                auto* announcement = new Announcement(nullptr, Localised(417, L"QUEST\nCOMPLETED"));
                if (menu->IsLastQuestCompleted()) {
                    boardapp::StartTableCurve(announcement->mAlpha, kAnnounceAgainCurve);
                } else {
                    boardapp::StartTableCurve(announcement->mAlpha, kAnnounceAlphaCurve);
                    boardapp::StartTableCurve(announcement->mScale, kAnnounceScaleCurve);
                }
                DoQuestPortal(announcement, true);
            }
        }
    } else {
        const bool hintsQueued = !mDeferredTutorials.empty();
        // Above 50 the countdown ignores waiting tutorials; from 50 down it stands still until the
        // queue is empty, so the board does not exit before they have been shown. The holding
        // dialog stops it at any value.
        if ((ticks > 50 || !hintsQueued) && !boardapp::IsDialogOpen(kCountdownHoldDialog)) --ticks;
        if (ticks == 100) CalcBadgesAsCompleted();
        // At 0 the test at the top of the method returns from then on, so the exit is not
        // requested again.
        if (ticks == 0) GameOverExit();
    }
}

// Calculates the badges as if the current quest were already marked complete in the profile.
void QuestBoard::CalcBadgesAsCompleted() {
    QuestMenu* menu = TheQuestMenu();
    Profile* profile = boardapp::CurrentProfile();
    // Quests are numbered through all sets. If a set held 8 quests, quest 3 of set 2 would be 2 *
    // 8 + 3 = 19. Without a menu the index is -1, and the badges are calculated on the flags as
    // they stand.
    const int index = menu != nullptr ? menu->mCurrentSet * QuestMenu::kQuestsPerSet + menu->mCurrentQuest : -1;
    if (profile == nullptr || index < 0 || index >= static_cast<int>(std::size(profile->mStoredFlags))) {
        CalcBadges();
        return;
    }
    bool& mark = profile->mStoredFlags[index];
    // The old value is kept and put back after the calculation, so this method leaves no
    // completion in the profile; recording one is not its job.
    const bool before = mark;
    mark = true;
    CalcBadges();
    mark = before;
}

// Takes ownership of the announcement, which may be null: it is handed to the quest menu, or
// deleted when there is no application or menu.
void QuestBoard::DoQuestPortal(Announcement* announcement, bool fromCompletion) {
    // Set before the early return, so that Update does not try again when there is no application.
    mPortalOpened = true;
    if (gApp == nullptr) {
        delete announcement;
        return;
    }
    gApp->KillDialog(kQuestHelpDialog);
    // Asked for before the menu is looked up, so that the lookup finds the menu this call brings
    // up.
    gApp->DoQuestMenu(false);
    if (QuestMenu* menu = TheQuestMenu()) menu->SetPortalAnnouncement(announcement, fromCompletion);
    else delete announcement;
    boardapp::StartTableCurve(mBoardAlpha, kPortalExitCurve);
}

void QuestBoard::_GameOver(bool, bool) {
    // The goal may refuse the end of the game, and a board that is already won cannot be lost
    // afterwards.
    if ((mQuestGoal && !mQuestGoal->AllowGameOver()) || CheckWin()) return;
    // Read before the base call, which may move the state on. The music event is meant for the
    // first call, when the state is still 0.
    const int state = mGameOverState;
    // The announcement is always shown.
    Board::_GameOver(true, false);
    if (!mIsPerpetual && state == 0) QueueMusic(L"Wait");
}

void QuestBoard::GameOver(bool announce) { _GameOver(announce, false); }

void QuestBoard::GameOverExit() {
    // The goal hears of the exit even when there is no application to leave to.
    if (mQuestGoal) mQuestGoal->GameOverExit();
    if (gApp == nullptr) return;
    // Recording decides before the board's kind does: a quest whose entry sets RecordHighScores
    // also goes to the end-game menu and not back to the quest menu.
    if (mRecordHighScores) gApp->DoEndGameMenu(gApp->mGameMode);
    else if (mIsPerpetual) gApp->DoSecretMenu();
    else BackToQuestMenu();
}

void QuestBoard::BackToQuestMenu() {
    if (gApp == nullptr) return;
    QuestMenu* menu = TheQuestMenu();
    // Through the portal the quest menu already shows: only the board goes.
    if (menu != nullptr && menu->mVisible) gApp->DoMenu(false);
    else gApp->DoQuestMenu(true);
}

// The heading is also the key of the high-score table in TryGenerateDefaultScores and SubmitScore,
// so another text here would lead to another table.
std::wstring QuestBoard::GetQuestName() { return Qv3App::GetModeHeading(gApp != nullptr ? gApp->mGameMode : 0); }

std::wstring QuestBoard::GetLoggingGameName() {
    const std::wstring title = GetParam("Title");
    return mIsPerpetual ? L"Perpetual " + title : title;
}

// LevelUp builds the name of the win music from this answer.
std::string QuestBoard::GetMusicName() { return GetTimeLimit() != 0 ? "QuestTimeBased" : "QuestTurnBased"; }

void QuestBoard::DoEndLevelDialog() {
    // A goal that returns true has dealt with the end of the level itself, and the standard dialog
    // is left out.
    if ((mQuestGoal && mQuestGoal->DoEndLevelDialog()) || gApp == nullptr) return;
    auto* dialog = new EndLevelDialog(this);
    mEndLevelDialog = dialog;
    dialog->SetQuestName(GetQuestName());
    gApp->AddDialog(EndLevelDialog::kDialogId, dialog);
    if (gApp->mWidgetManager != nullptr) gApp->mWidgetManager->BringToFront(dialog);
}

// ---------------------------------------------------------------------------
// High scores

void QuestBoard::TryGenerateDefaultScores() { GenerateDefaultScores(GetQuestName(), mHighScoreBase, mHighScoreIncr); }

void QuestBoard::SubmitScore(int value) { SubmitModeScore(GetQuestName(), value); }

void QuestBoard::SubmitHighscore() {
    // The same tests as in _GameOver, so a game that is not allowed to end is not scored. A won
    // quest stops here as well; LevelUp has already submitted its total.
    if ((mQuestGoal && !mQuestGoal->AllowGameOver()) || CheckWin() || !mRecordHighScores) return;
    // The defaults go in first, so that the player's value is ranked against a filled table.
    TryGenerateDefaultScores();
    // The same value goes to the local table and to Game Center. The post does not depend on the
    // value placing locally.
    const int value = mHighScoreFromLevelPoints ? GetLevelPointsTotal() : mPoints;
    SubmitScore(value);
    if (gApp != nullptr) PostModeScore(gApp->mGameMode, value);
}

// ---------------------------------------------------------------------------
// Points, refills and the goal's hooks

Points* QuestBoard::AddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress,
                              bool useMultiplier, int moveCreditId, bool force, int breakdown) {
    // Without points allowed the caller gets null, so a result of this method must be tested
    // before use.
    if (!mAllowPoints) return nullptr;
    return Board::AddPoints(x, y, points, color, matchId, levelProgress, useMultiplier, moveCreditId, force,
                            breakdown);
}

void QuestBoard::FillInBlanks(bool allowMatches, bool placeAtTop) {
    if (mGameTicks >= 1) CheckWin();
    // Once the game is over or the quest complete, refills may not form matches. This helps the
    // board come to rest, which UpdateQuestComplete waits for through IsBoardStill.
    const bool allow = mGameOverState == 0 && mLevelCompleteTicks == 0 && allowMatches && !mNeverAllowCascades;
    // With a goal the base refill is not called from here, so the goal has the whole refill in
    // hand.
    if (mQuestGoal) mQuestGoal->FillInBlanks(allow, placeAtTop);
    else Board::FillInBlanks(allow, placeAtTop);
}

int QuestBoard::GetPowerGemThreshold() {
    // The goal's wish comes first, then the entry's, then the base rule, and a value of 0 or less
    // passes the question on. With a goal answering 0 and an entry of 5 the threshold is 5.
    if (mQuestGoal && mQuestGoal->GetPowerGemThreshold() > 0) return mQuestGoal->GetPowerGemThreshold();
    return mPowerGemThreshold > 0 ? mPowerGemThreshold : Board::GetPowerGemThreshold();
}

void QuestBoard::KeyChar(wchar_t ch) {
    if (mQuestGoal) mQuestGoal->KeyChar(ch);
    Board::KeyChar(ch);
}

// With a goal, its rectangle replaces the base one; the two are not combined.
TRect<int> QuestBoard::GetCountdownBarRect() {
    return mQuestGoal ? mQuestGoal->GetCountdownBarRect() : Board::GetCountdownBarRect();
}

bool QuestBoard::WantsBackground() { return mQuestGoal ? mQuestGoal->WantsBackground() : true; }

bool QuestBoard::IsGameSuspended() { return mQuestGoal ? mQuestGoal->IsGameSuspended() : Board::IsGameSuspended(); }

int QuestBoard::GetTimeDrawX() { return mQuestGoal ? mQuestGoal->GetTimeDrawX() : Board::GetTimeDrawX(); }

bool QuestBoard::WantDrawTimer() { return mQuestGoal ? mQuestGoal->WantDrawTimer() : true; }

void QuestBoard::TallyPiece(Piece* piece, bool count) {
    if (mQuestGoal) mQuestGoal->TallyPiece(piece, count);
    Board::TallyPiece(piece, count);
}

void QuestBoard::PieceTallied(Piece* piece) {
    // The goal counts before the base does: ClearGoal, for one, raises the points here, so the
    // base already sees the new totals.
    if (mQuestGoal) mQuestGoal->PieceTallied(piece);
    Board::PieceTallied(piece);
}

void QuestBoard::SetupBackground(int step) {
    if (mQuestGoal) mQuestGoal->SetupBackground(step);
    else Board::SetupBackground(step);
}

bool QuestBoard::IsHypermixerCancelledBy(Piece* piece) {
    return mQuestGoal ? mQuestGoal->IsHypermixerCancelledBy(piece) : Board::IsHypermixerCancelledBy(piece);
}

int QuestBoard::GetBoardX() {
    // A goal answers 0 to leave the place to the base, so it cannot ask for 0 itself.
    const int x = mQuestGoal ? mQuestGoal->GetBoardX() : 0;
    return x > 0 ? x : Board::GetBoardX();
}

int QuestBoard::GetBoardY() {
    // Every quest board adds the dig layout's offset to the goal's answer.
    const int y = (mQuestGoal ? mQuestGoal->GetBoardY() : 0) + DIG_BOARD_BOARD_Y_OFFSET;
    // The test is on the sum: with a goal answer of 0 and an offset of 40 the board stands at 40.
    // The base position is used when the sum is 0 or less.
    return y > 0 ? y : Board::GetBoardY();
}

int QuestBoard::GetSidebarTextY() {
    const int y = mQuestGoal ? mQuestGoal->GetSidebarTextY() : 0;
    return y > 0 ? y : Board::GetSidebarTextY();
}

int QuestBoard::GetUICenterX() { return mQuestGoal ? mQuestGoal->GetUICenterX() : Board::GetUICenterX(); }

void QuestBoard::DeletePiece(Piece* piece, bool tally) {
    // A goal returning false keeps the piece: the base neither deletes nor tallies it.
    if (mQuestGoal && !mQuestGoal->DeletePiece(piece)) return;
    Board::DeletePiece(piece, tally);
}

void QuestBoard::DoHypercube(Piece* piece, int color) {
    // The form with a colour goes to the goal's DoHypergem, while the form with a second piece
    // goes to its DoHypercube. A goal that reacts to both has to override both.
    if (mQuestGoal) mQuestGoal->DoHypergem(piece, color);
    Board::DoHypercube(piece, color);
}

void QuestBoard::DoHypercube(Piece* piece, Piece* other) {
    if (mQuestGoal) mQuestGoal->DoHypercube(piece, other);
    Board::DoHypercube(piece, other);
}

void QuestBoard::ExamineBoard() {
    if (mQuestGoal) mQuestGoal->ExamineBoard();
    Board::ExamineBoard();
}

bool QuestBoard::WantSpecialPiece(std::vector<Piece*>& pieces) {
    return mQuestGoal && mQuestGoal->WantSpecialPiece(pieces);
}

bool QuestBoard::DropSpecialPiece(std::vector<Piece*>& pieces) {
    return mQuestGoal && mQuestGoal->DropSpecialPiece(pieces);
}

bool QuestBoard::PiecesDropped(std::vector<Piece*>& pieces) {
    // A false from the goal ends the step before the base has seen the pieces.
    if (mQuestGoal && !mQuestGoal->PiecesDropped(pieces)) return false;
    return Board::PiecesDropped(pieces);
}

void QuestBoard::SwapSucceeded(SwapData* swap) {
    if (mQuestGoal) mQuestGoal->SwapSucceeded(swap);
    Board::SwapSucceeded(swap);
}

// The goal has the whole decision on a swap. For the plain rules it can call CallBaseTrySwap.
bool QuestBoard::TrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) {
    if (mQuestGoal) return mQuestGoal->TrySwap(piece, row, col, forced, playerMove, destroyTarget);
    return Board::TrySwap(piece, row, col, forced, playerMove, destroyTarget);
}

bool QuestBoard::CallBaseTrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) {
    // Names the base class so as to bypass the override above; calling TrySwap from the goal would
    // come straight back to the goal and recurse without end.
    return Board::TrySwap(piece, row, col, forced, playerMove, destroyTarget);
}

void QuestBoard::PieceDestroyedInSwap(Piece* piece) {
    if (mQuestGoal) mQuestGoal->PieceDestroyedInSwap(piece);
}

void QuestBoard::CelDestroyedBySpecial(int col, int row) {
    if (mQuestGoal) mQuestGoal->CelDestroyedBySpecial(col, row);
}

bool QuestBoard::TriggerSpecial(Piece* piece, Piece* by) {
    // A goal returning true has used up the trigger, and the base effect does not run.
    if (mQuestGoal && mQuestGoal->TriggerSpecial(piece, by)) return true;
    return Board::TriggerSpecial(piece, by);
}

void QuestBoard::BlanksFilled(bool specialDropped) {
    if (mQuestGoal) mQuestGoal->BlanksFilled(specialDropped);
}

bool QuestBoard::CreateMatchPowerup(int kind, Piece* piece, PieceSet& pieces) {
    return mQuestGoal ? mQuestGoal->CreateMatchPowerup(kind, piece, pieces)
                      : Board::CreateMatchPowerup(kind, piece, pieces);
}

void QuestBoard::ProcessMatches(std::vector<MatchSet>& sets, PieceSet& pieces, bool flag) {
    // The goal sees the match sets before the base works on them.
    if (mQuestGoal) mQuestGoal->ProcessMatches(sets, pieces, flag);
    Board::ProcessMatches(sets, pieces, flag);
}

bool QuestBoard::WantWarningGlow(bool) {
    // No warning shows while a completed quest counts down, even if the goal would want one.
    if (mLevelCompleteTicks > 0) return false;
    return mQuestGoal ? mQuestGoal->WantWarningGlow() : Board::WantWarningGlow(false);
}

bool QuestBoard::WantTopLevelBar() { return mQuestGoal ? mQuestGoal->WantTopLevelBar() : Board::WantTopLevelBar(); }

bool QuestBoard::WantTopFrame() { return mQuestGoal ? mQuestGoal->WantTopFrame() : true; }

bool QuestBoard::WantBottomFrame() { return mQuestGoal ? mQuestGoal->WantBottomFrame() : true; }

int QuestBoard::GetRandSeedOverride() {
    return mQuestGoal ? mQuestGoal->GetRandSeedOverride() : Board::GetRandSeedOverride();
}

bool QuestBoard::GetTooltipText(Piece* piece, std::wstring& title, std::wstring& text) {
    // The goal's texts win when it returns true; otherwise the base fills them in.
    if (mQuestGoal && mQuestGoal->GetTooltipText(piece, title, text)) return true;
    return Board::GetTooltipText(piece, title, text);
}

void QuestBoard::DoUpdate() {
    if (mQuestGoal) mQuestGoal->DoUpdate();
    Board::DoUpdate();
}

void QuestBoard::DoQuestBonus(float fraction) {
    if (mQuestGoal) mQuestGoal->DoQuestBonus(fraction);
}

void QuestBoard::DoQuestPenalty(float fraction) {
    if (mQuestGoal) mQuestGoal->DoQuestPenalty(fraction);
}

// ---------------------------------------------------------------------------
// Saved games

std::wstring QuestBoard::GetSavedGameName(bool) {
    // The order must match the main mode indexes: 0 Poker, 1 Butterflies, 2 Ice Storm, 3 Diamond
    // Mine. Any other index gets an empty name.
    static const char* const kNames[] = {kSavePoker, kSaveButterfly, kSaveIceStorm, kSaveDiamondMine};
    const int index = GetMainModeIndex();
    if (index < 0 || index > 3) return L"";
    return ToWString(kNames[index]);
}

bool QuestBoard::ExtraSaveGameInfo() { return mQuestGoal && mQuestGoal->ExtraSaveGameInfo(); }

bool QuestBoard::SaveGameExtra(Serialiser& s, int version) {
    // Having nothing extra to save counts as success. A true answer also proves that there is a
    // goal, so the code below uses it without a null test.
    if (!ExtraSaveGameInfo()) return true;
    // The goal's data is written first and the board's chunk after it; LoadGameExtra reads in the
    // same order. When the goal fails, the board's chunk is not written.
    if (!mQuestGoal->SaveGameExtra(s, version)) return false;
    SaveReservedChunk(s, GAMECHUNK_QUEST_BOARD, mQuestSaveData);
    return true;
}

bool QuestBoard::LoadGame(const Serialiser& s, bool closeReplayOffer) {
    // LoadGameExtra returns nothing, so a refused chunk is known only through the serialiser,
    // which KeepLoadedGame asks once the base load has succeeded.
    return Board::LoadGame(s, closeReplayOffer) && KeepLoadedGame(*this, s);
}

void QuestBoard::LoadGameExtra(const Serialiser& s, int version) {
    // The same question as when saving, so the goal must already exist and answer as it did then,
    // or its data is skipped.
    if (!ExtraSaveGameInfo()) return;
    mQuestGoal->LoadGameExtra(s, version);
    LoadReservedChunk(s, GAMECHUNK_QUEST_BOARD, mQuestSaveData);
}

} // namespace Vilo
