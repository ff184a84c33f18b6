// The end of a game: what ending it does, its announcement and log line, the
// end-of-game badge and rank-up screens, the count to the exit, and the
// continue that revives it.
#include <string>

#include "framework/app/WidgetManager.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/RankUpDialog.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/AdMobController.h"
#include "game/ui/Qv3Dialog.h"

namespace Vilo {

namespace {

constexpr int kDiamondMineMode = 2;
constexpr int kZenMode = 1;
constexpr int kPokerMode = 6;
constexpr int kBadgeMenuDialog = 34;
constexpr int kBadgeMenuOverBoard = 1;
constexpr int kNoMovesDialog = 70;

// A Diamond Mine game that may still be continued keeps its score out of the
// ring of last scores until the continue is declined. Eligibility is asked,
// not the continue count: counting here would use up the game's one continue
// before the end-game flow asks for it.
bool DiamondMineContinueOffered() {
    if (gApp == nullptr || gApp->mGameMode != kDiamondMineMode || gApp->mBehaviorControl == nullptr) return false;
    const bool eligible = gApp->mAdController != nullptr && gApp->mAdController->IsEligibleForContinue();
    return eligible && gApp->mBehaviorControl->IsDMContinuesEnabled() > 0 &&
           gApp->mContinueRounds < gApp->mBehaviorControl->GetDMContinueRounds();
}

void StopRecording() {
    if (gGR != nullptr) gGR->mRecording = false;
}

} // namespace

void Board::GameOver(bool announce) { _GameOver(announce, false); }

void Board::_GameOver(bool announce, bool forceGameOverText) {
    if (gApp != nullptr) gApp->mGameCompleted = true;
    mCursorCol = mCursorRow = -1;
    if (mGameOver || (mGameOverState != 0 && mGameOverState != 3) || mLevelCompleteTicks >= 1 || mLevelUpPending ||
        mHyperspace != nullptr)
        return;
    ReportGameEnd(GAME_STATUS_COMPLETED, false);
    Profile* profile = boardapp::CurrentProfile();
    // A game that ends again after a continue keeps its one slot of the ring.
    if (profile != nullptr && !DiamondMineContinueOffered()) {
        if (mEndCounted.recentScoreSlot < 0) {
            mEndCounted.recentScoreSlot = ((profile->mRecentScoreIdx % 3) + 3) % 3;
            profile->mRecentScoreIdx = (mEndCounted.recentScoreSlot + 1) % 3;
        }
        profile->mRecentScores[mEndCounted.recentScoreSlot] = mGameStats[1];
    }
    LogGameOver(L"");
    mGameOver = true;
    if (gApp != nullptr) gApp->mGameOver = true;
    DeleteSavedGame();
    // The mode's own announcement, unless the board's "GAME OVER" is forced.
    if (announce) {
        if (forceGameOverText) _GameOverAnnounce(true);
        else GameOverAnnounce();
    }
    HideReplayWidget();
    mReplayOffered = false;
    mGameOverCount = 0;
    mGameOverState = 1;
    if (gApp != nullptr && gApp->mCustomMusicInterface != nullptr) {
        gApp->mCustomMusicInterface->QueueEvent(L"Break", L"", false);
        gApp->mCustomMusicInterface->QueueEvent(L"Play", UTF8StringToViloString(GetMusicName()) + L"_lose", false);
    }
    CalcBadges();
    if (profile != nullptr) {
        // The rank points an earlier end of this game banked give way to
        // the points it has now; it is one game finished however often it
        // ended.
        profile->mBankedRankPoints -= mEndCounted.bankedRankPoints;
        const int64_t banked = profile->mBankedRankPoints;
        profile->UpdateRank(this, true);
        mEndCounted.bankedRankPoints = profile->mBankedRankPoints - banked;
        if (!mEndCounted.finished) ++profile->mGamesFinished;
        mEndCounted.finished = true;
        // The finished game's statistics become the stored record: a later
        // game left while busy goes back to here, never to before this game.
        profile->SnapshotStats();
        profile->WriteProfile();
    }
}

void Board::ReportGameEnd(GameStatus status, bool leaving) {
    if (gApp == nullptr || gApp->mMetrics == nullptr || mEndCounted.reported) return;
    mEndCounted.reported = true;
    gApp->mMetrics->CalculateGameModeMetrics(gApp->mGameMode, status, this);
    gApp->mMetrics->PostGameModeMetrics(gApp->mGameMode, false, leaving);
}

void Board::NoMoreMoves() {
    Profile* profile = boardapp::CurrentProfile();
    if (gApp == nullptr || boardapp::CurrentMode() != kClassicMode || profile == nullptr || profile->GetToolCharges() <= 0) {
        GameOver(true);
        return;
    }
    // A Classic player with scrambles left is asked first; the answer ends
    // the game or scrambles (DialogButtonDepress).
    if (boardapp::IsDialogOpen(kNoMovesDialog)) return;
    auto* dialog = dynamic_cast<Qv3Dialog*>(gApp->DoDialog(
        kNoMovesDialog, true, Localised(3672, L"GAME OVER"),
        Localised(2019, L"There are no more moves! Do you want to use a scramble tool and continue playing?"), L"", 2));
    if (dialog == nullptr) return;
    dialog->mListener = this;
    gApp->mWidgetManager->SetFocus(dialog);
}

void Board::GameOverAnnounce() { _GameOverAnnounce(false); }

void Board::_GameOverAnnounce(bool forceGameOverText) {
    if (GetTicksLeft() == 0 && GetTimeLimit() > 0 && !forceGameOverText) {
        new Announcement(this, Localised(94, L"TIME UP"));
        boardapp::PlaySound(SOUND_VOICE_TIMEUP, 0, 1.0);
        return;
    }
    auto* announcement = new Announcement(this, Localised(95, L"GAME OVER"));
    if (boardapp::CurrentMode() == kPokerMode) announcement->mY -= POKER_ANNOUNCEMENT_Y_OFFSET;
    boardapp::PlaySound(SOUND_VOICE_GAMEOVER, 0, 1.0);
}

std::wstring Board::GetLoggingGameName() { return mParams["Title"]; }

void Board::LogGameOver(std::wstring extra) {
    if (gApp == nullptr) return;
    // Built by concatenation: the title is data, never part of a format.
    std::wstring line = L"GameOver Title=\"" + GetLoggingGameName() + L"\" Seconds=" + std::to_wstring(mGameStats[0]) +
                        L" Points=" + std::to_wstring(mPoints) + L" Level=" + std::to_wstring(int64_t{mLevel} + 1) +
                        L" PointMult=" + std::to_wstring(mPointMultiplier);
    if (!extra.empty()) line += L" " + extra;
    gApp->LogStatString(line);
}

void Board::CalcBadges() {
    if (Profile* profile = boardapp::CurrentProfile()) SyncUnAwardedBadges(profile->mUnannouncedBadges);
}

void Board::ContinueReset() {
    mGameOverState = 0;
    mGameOver = false;
    mGameOverCount = 0;
    mTimeUp = false;
    mWarningGlowHold = 0;
    ++mContinueCount;
    mMatchesSinceContinue = 0;
    DisableUI(false);
    if (gApp != nullptr) gApp->DisableOptionsButtons(false);
    PlayMenuMusic();
}

void Board::Continue() {
    ContinueReset();
    SaveGame(false);
}

bool Board::HasNewBadges() {
    const Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr && !profile->mUnannouncedBadges.empty();
}

bool Board::IsBadgeMenuOverBoard() {
    const auto* badges = gApp != nullptr ? dynamic_cast<BadgeMenu*>(gApp->mInterfaceWidgets[kBadgeMenuSlot]) : nullptr;
    return badges != nullptr && badges->GetState() == kBadgeMenuOverBoard;
}

bool Board::UpdateEndOfGameScreens() {
    if (gApp == nullptr) return false;
    const bool badges = HasNewBadges() && (mGameOver || (boardapp::CurrentMode() == kZenMode && mBadgesPending));
    if (!badges && !mRankUpPending) return false;
    if (mGameOverState != 0 && mGameOverCount < 0.75 * GetGameOverCountTreshold()) return false;
    StopRecording();
    const bool rankUpToOpen = mRankUpPending && !boardapp::IsDialogOpen(DIALOG_RANK_UP);
    if (!rankUpToOpen) {
        if (badges && !boardapp::IsDialogOpen(kBadgeMenuDialog) && mHyperspace == nullptr &&
            gApp->mInterfaceState == kInGameInterfaceState) {
            Profile* profile = boardapp::CurrentProfile();
            gApp->DoBadgeMenu(kBadgeMenuOverBoard, &profile->mUnannouncedBadges);
            profile->mUnannouncedBadges.clear();
            mBadgesPending = false;
        }
        return true;
    }
    // The dialog makes the current menu slide out as it opens.
    gApp->AddDialog(DIALOG_RANK_UP, new RankUpDialog(this));
    mGameStats[1] = 0;
    mRankUpPending = false;
    return true;
}

void Board::UpdateGameOverCount() {
    if (mGameOverState != 1 || gApp == nullptr || gApp->mInterfaceState != kInGameInterfaceState) return;
    mDeferredTutorials.clear();
    ++mGameOverCount;
    if (mGameOverCount >= GetGameOverCountTreshold() && gApp->mAutoplayMode != 3 && !HasNewBadges()) {
        mGameOverState = 2;
        GameOverExit();
    }
}

} // namespace Vilo
