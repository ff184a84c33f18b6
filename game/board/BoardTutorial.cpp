// Tutorials: the first special gem of a kind is explained once, in a dialog
// that points at the gem, after the board has come to rest. The kinds seen
// are bits in the player's profile; bit 19 switches all tutorials off.
#include <algorithm>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/Piece.h"
#include "game/player/Profile.h"
#include "game/ui/HintDialog.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// These are dialog ids, apart from kTutorialsOff, which is a tutorial kind in the profile and has
// nothing to do with the dialog id 19 tested in CheckForTutorialDialogs.
constexpr int kTutorialDialog = 18;
constexpr int kQuestHelpDialog = 40;
constexpr int kTutorialsOff = 19;
constexpr int kIrisCurve = 82;
constexpr int kLightningMode = 4;

struct TutorialText {
    int kind;
    int titleId;
    const wchar_t* title;
    int textId;
    const wchar_t* text;
};

// CheckForTutorialDialogs looks a kind up here by value, so the order is free and gaps are
// allowed. A kind without an entry still gets its dialog, with empty title and body.
const TutorialText kTexts[] = {
    {1, 3651, L"FLAME GEM", 3652,
     L"^9B1062^You made a ^F48D07^FLAME GEM^9B1062^ by matching 4 Raze in a row. Match it for an explosion!"},
    {2, 3653, L"STAR GEM", 3654, L"^9B1062^You made a ^F48D07^STAR GEM^9B1062^ by creating two intersecting matches!"},
    {3, 3655, L"HYPERCUBE", 3656,
     L"^9B1062^You made a ^F48D07^HYPERCUBE^9B1062^ by matching 5 Raze in a row. Swap it to trigger!"},
    {4, 3659, L"MULTIPLIER GEM", 3660,
     L"^9B1062^You have received a ^F48D07^MULTIPLIER GEM^9B1062^! Match it to multiply your score for the rest of "
     L"the game."},
    {6, 3657, L"SUPERNOVA GEM", 3658,
     L"^9B1062^You made a ^F48D07^SUPERNOVA GEM^9B1062^ by matching 6+ Raze in a row. Match it to release the force "
     L"of a million suns. "},
    {9, 3663, L"TIME BONUS", 3664,
     L"^9B1062^You have received a ^F48D07^TIME GEM^9B1062^! Collect them to extend your game after the timer bar "
     L"empties!"},
    {13, 3665, L"VERTICAL MATCH", 3666,
     L"^9B1062^Making a ^F48D07^VERTICAL MATCH^9B1062^ will destroy an ice column. Destroy more ice columns to "
     L"increase your multiplier bonus!"},
    {14, 3669, L"Poker skull", 3670, L"^9B1062^Destroy the skull by filling the skull bar!"},
    {16, 3667, L"DARK ROCK", 3668,
     L"^9B1062^Dark rocks can't be destroyed by normal matching. Use special Raze to destroy them!"},
    {24, 3754, L"SCORE MULTIPLIER", 3755,
     L"^9B1062^You have increased the ^F48D07^SCORE MULTIPLIER^9B1062^ by extending your game! Keep increasing the "
     L"^F48D07^MULTIPLIER^9B1062^ to score big points!"},
};

// Disables or enables the pause menu's top button while tutorials wait.
void DisablePauseTopButton(Board& board, bool disable) {
    Qv3Widget* pause = board.PauseMenu();
    if (pause != nullptr && pause->mTopButton != nullptr) pause->mTopButton->SetDisabled(disable);
}

} // namespace

// Without a profile every kind counts as cleared, so nothing is explained when there is nowhere to
// record it.
bool Board::HasClearedTutorial(int kind) {
    const Profile* profile = boardapp::CurrentProfile();
    return profile == nullptr || profile->HasClearedTutorial(kind) || profile->HasClearedTutorial(kTutorialsOff);
}

// A kind already waiting in the queue is refused, because its cleared bit is set only once its
// dialog goes up and could not stop a second request before then.
bool Board::WantsTutorial(int kind) {
    for (const DeferredTutorial& tutorial : mDeferredTutorials)
        if (tutorial.mKind == kind) return false;
    return !HasClearedTutorial(kind) && mBlazingSpeedPct == 0 && !mTimeUp;
}

// Keeps the board's own bits and the profile in step; the board's bits are what a stored replay
// carries. The mask keeps the shift within 0 to 31, so kind 24 sets bit 24, while a kind of 33
// would share bit 1.
void Board::SetTutorialCleared(int kind, bool cleared) {
    const int bit = 1 << (kind & 31);
    mTutorialBits = cleared ? (mTutorialBits | bit) : (mTutorialBits & ~bit);
    if (Profile* profile = boardapp::CurrentProfile()) profile->SetTutorialCleared(kind, cleared);
}

// Queues a tutorial and locks the UI until CheckForTutorialDialogs or TutorialDialogButton takes
// the entry off again. If replays are wanted, the oldest recorded move becomes the replay move,
// and the graphics recorder is cleared up to the tick before it.
void Board::DeferTutorialDialog(int kind, Piece* piece) {
    if (WantsTutorialReplays(kind) && !mMoveDataVector.empty()) {
        mReplayMove = mMoveDataVector.front();
        mReplayMove.mReplayReady = true;
        if (gGR != nullptr) gGR->ClearOperationsTo(mReplayMove.mUpdateTick - 1);
        mMovesSinceOffer = 0;
    }
    DeferredTutorial tutorial;
    tutorial.mKind = kind;
    // The id is kept rather than the pointer, since the gem may be gone by the time the dialog is
    // due. -1 stands for no gem.
    tutorial.mPieceId = piece != nullptr ? piece->mId : -1;
    if (mReplayMove.mSnapshot.GetDataLen() > 0) {
        tutorial.mReplay.mState = mReplayMove.mSnapshot;
        tutorial.mReplay.mQueuedMoves = mQueuedMoves;
        tutorial.mReplay.mTutorialBits = mTutorialBits;
    }
    mDeferredTutorials.push_back(std::move(tutorial));
    DisablePauseTopButton(*this, true);
    if (!HasClearedTutorial(kind)) DisableUI(true);
    HideReplayWidget();
}

// Works through the queue from the front until one dialog is up or nothing is left. The entry
// shown stays at the front while its dialog is open, because the iris and the replay button read
// it there; TutorialDialogButton deals with it afterwards.
void Board::CheckForTutorialDialogs() {
    // One dialog at a time: a tip waits for the one shown and for the mode's
    // help that opens a game.
    if (boardapp::IsDialogOpen(kTutorialDialog) || boardapp::IsDialogOpen(19) ||
        boardapp::IsDialogOpen(kQuestHelpDialog))
        return;
    // Tips still waiting are thrown away once the level or game ends. The UI they had locked is
    // released, except in game over state 1, where it stays disabled.
    if (mLevelCompleteTicks != 0 || mGameOverState != 0 || HasClearedTutorial(kTutorialsOff)) {
        if (!mDeferredTutorials.empty()) {
            mDeferredTutorials.clear();
            DisableUI(mGameOverState == 1);
        }
        return;
    }
    while (!mDeferredTutorials.empty()) {
        DeferredTutorial& tutorial = mDeferredTutorials.front();
        if (mTimeUp) {
            mDeferredTutorials.clear();
            if (gApp != nullptr && gApp->mGameMode == kLightningMode) DisableUITimeExpired();
            return;
        }
        if (tutorial.mPieceId == -2) {
            mDeferredTutorials.erase(mDeferredTutorials.begin());
            return;
        }
        Piece* piece = GetPieceById(tutorial.mPieceId);
        // Copied out because erasing the front entry below leaves the reference dangling.
        const int kind = tutorial.mKind;
        // With a gem present, kind 9 also needs its time flag still set, and other kinds need
        // nothing more. Without a gem only kinds 14 and 24 can be shown, as they explain something
        // other than a single gem.
        const bool shown = piece != nullptr ? kind != 9 || piece->IsFlagSet(Piece::TIME_GEM) : kind == 14 || kind == 24;
        if (!shown) {
            // Its gem went before it could be shown: the kind stays new.
            SetTutorialCleared(kind, false);
            mDeferredTutorials.erase(mDeferredTutorials.begin());
            // The UI stays locked while further tips are waiting behind the dropped one.
            if (mDeferredTutorials.empty()) {
                DisablePauseTopButton(*this, false);
                DisableUI(false);
            }
            continue;
        }
        if (mReplayOffered) {
            HideReplayWidget();
            mReplayOffered = false;
        }
        if (HasClearedTutorial(kind)) {
            mDeferredTutorials.erase(mDeferredTutorials.begin());
            DisablePauseTopButton(*this, false);
            DisableUI(false);
            continue;
        }
        const auto* text = std::find_if(std::begin(kTexts), std::end(kTexts),
                                        [kind](const TutorialText& entry) { return entry.kind == kind; });
        const std::wstring title = text != std::end(kTexts) ? Localised(text->titleId, text->title) : L"";
        const std::wstring body = text != std::end(kTexts) ? Localised(text->textId, text->text) : L"";
        // Asked again here, as the wish for replays may have changed since the entry was queued
        // with its snapshot.
        const bool withReplay = tutorial.mReplay.mState.GetDataLen() > 0 && WantsTutorialReplays(kind);
        Qv3Widget* pause = PauseMenu();
        if (pause != nullptr) Qv3Widget::mCurrentSlidingMenu = pause;
        if (gApp != nullptr) {
            auto* dialog = new HintDialog(title, body, withReplay, true, piece, this);
            gApp->AddDialog(kTutorialDialog, dialog);
            dialog->mOverlayPriority = 1;
            if (pause != nullptr) pause->SlideForDialog(true, dialog, 0);
        }
        // Marked as seen when the dialog opens, not when it closes; choosing the replay takes the
        // mark back.
        SetTutorialCleared(kind, true);
        boardapp::StartTableCurve(mTutorialIrisCurve, kIrisCurve);
        // Without a table curve the iris is held at 1, since GetTutorialIrisPiece returns no gem
        // while the value is 0.
        if (mTutorialIrisCurve.mCurveType == CurvedVal::CurveUnset) mTutorialIrisCurve.SetConstant(1);
        return;
    }
}

Piece* Board::GetTutorialIrisPiece() {
    if (mTutorialIrisCurve.GetOutVal() == 0 || mDeferredTutorials.empty()) return nullptr;
    return GetPieceById(mDeferredTutorials.front().mPieceId);
}

// Button 1000 accepts the tip and removes it. Any other button rewinds to the stored state and
// makes the kind new again, so it can be explained once more after the replay.
void Board::TutorialDialogButton(int buttonId) {
    if (mDeferredTutorials.empty()) return;
    if (buttonId == 1000) {
        mDeferredTutorials.erase(mDeferredTutorials.begin());
    } else {
        mTutorialReplay = true;
        // A copy, so that the kind is still readable after the rewind whatever happens to the
        // queue.
        const DeferredTutorial tutorial = mDeferredTutorials.front();
        RewindToReplay(tutorial.mReplay);
        mMovesSinceOffer = 0;
        SetTutorialCleared(tutorial.mKind, false);
        if (gApp != nullptr) gApp->DisableOptionsButtons(true);
    }
    mTutorialIrisCurve.SetConstant(0);
    DisableUI(false);
}

} // namespace Vilo
