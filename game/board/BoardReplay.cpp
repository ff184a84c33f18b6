// Move replays: a move that set off a fine cascade is offered again; the
// rewind shows the recorded drawing backwards, then the board reloads the
// state from before the move and plays it once more from its queued moves.
#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// These are entries for StartTableCurve. Where an entry leaves the button's curve unset, the code
// sets a constant end value instead.
constexpr int kLabelPulseCurve = 56;
constexpr int kButtonInCurve = 57;
constexpr int kButtonOutCurve = 58;
constexpr int kEndFadeOutCurve = 59;
constexpr int kEndFadeInCurve = 60;
constexpr int kMaxRewindTime = 2000; // steps of play kept for the rewind
constexpr int kReplayOffsetY = 0;    // extra drop of the replay button, board units

// Board units to pixels of the current screen.
int Pixels(int units) { return units * boardapp::ScreenHeight() / 1200; }

void SetReplayStatus(int status) {
    Profile* profile = boardapp::CurrentProfile();
    const int mode = gApp != nullptr ? gApp->mGameMode : 0;
    // The mode indexes a fixed array, so one outside its range is ignored, as is a missing
    // profile.
    if (profile != nullptr && mode >= 0 && mode < Profile::kNumModes) profile->mReplayStates[mode] = status;
}

// An image's draw offset from the resource manifest, in board units.
TPoint<int> ImageOffset(int id) { return {static_cast<int>(ImgXOfs(id)), static_cast<int>(ImgYOfs(id))}; }

} // namespace

void Board::DoReplaySetup() {
    // The request is cleared before any early return, so a setup that cannot go ahead is not tried
    // again by itself.
    mReplayCapturePending = false;
    if (!SupportsReplays() || mReplayMove.mReplayReady) return;
    if (boardapp::CurveOut(mReplayButtonCurve) > 0) HideReplayWidget();
    if (mReplayMove.mSnapshot.GetDataLen() == 0) return;
    // The offer gets its own copy of the start state, queued moves and tutorial bits.
    mMoveReplay.mState = mReplayMove.mSnapshot;
    mMoveReplay.mQueuedMoves = mQueuedMoves;
    mMoveReplay.mTutorialBits = mTutorialBits;
    mMoveReplay.mReserved = 0;
    mReplayMove.mReplayReady = true;
    // Drawing from before the move is dropped, so the rewind stops where the move began. A move at
    // tick 500 clears up to 499.
    if (gGR != nullptr) gGR->ClearOperationsTo(mReplayMove.mUpdateTick - 1);
    mReplayOffered = true;
    // During a replay these stay untouched, because UpdateReplay reads mMovesSinceOffer afterwards
    // to decide whether the later game must be restored.
    if (!mInReplay) {
        mReplayButtonPressed = false;
        mMovesSinceOffer = 0;
    }
    // With a level-up pending the button waits, and UpdateReplay shows it once the replay has
    // ended.
    if (!mLevelUpPending && mHyperspace == nullptr) ShowReplayWidget();
}

void Board::ShowReplayWidget() {
    boardapp::StartTableCurve(mReplayButtonCurve, kButtonInCurve);
    // Without a table entry the button appears at once, fully in, rather than never.
    if (mReplayButtonCurve.mCurveType == CurvedVal::CurveUnset) mReplayButtonCurve.SetConstant(1);
    boardapp::PlaySound(SOUND_REPLAY_POPUP);
}

void Board::HideReplayWidget() {
    if (boardapp::CurveOut(mReplayButtonCurve) <= 0) return;
    // The button stops answering before it starts to slide out, so it cannot be pressed on its
    // way.
    if (mReplayButton != nullptr) mReplayButton->SetDisabled(true);
    boardapp::StartTableCurve(mReplayButtonCurve, kButtonOutCurve);
    if (mReplayButtonCurve.mCurveType == CurvedVal::CurveUnset) mReplayButtonCurve.SetConstant(0);
}

void Board::ReleaseRewindSound() {
    // Releasing stops the loop and hands its channel back to the manager.
    if (mRewindSound != nullptr) mRewindSound->Release();
    // Clearing the pointer makes a second release harmless and lets the next rewind fetch a new
    // instance.
    mRewindSound = nullptr;
}

void Board::RewindToReplay(const ReplayData& data) {
    // The status is set before the save, and both come before the load below replaces the board.
    SetReplayStatus(1);
    SaveGame(true);
    if (mRewindSound == nullptr && gApp != nullptr && gApp->mSoundManager != nullptr && SOUND_REWIND >= 0) {
        mRewindSound = gApp->mSoundManager->GetSoundInstance(SOUND_REWIND);
        if (mRewindSound != nullptr) mRewindSound->Play(true, false);
    }
    mInReplay = true;
    mRewinding = true;
    mPiecesShowWhileHidden = true;
    // The rewind starts at the newest recorded drawing. Without a recorder it is -1, which
    // UpdateReplay takes as already finished.
    mRewindTimestamp = gGR != nullptr ? gGR->GetLastOperationTimestamp() : -1;
    DisableUI(true);
    // A start state that cannot be loaded leaves the board as it is; the
    // moves still run on it.
    data.mState.SeekReadByte(0);
    LoadGame(data.mState, true);
    // These follow the load, so that the replay's own moves and tutorial bits have the last word
    // over whatever loading left in them.
    mQueuedMoves = data.mQueuedMoves;
    mTutorialBits = data.mTutorialBits;
    mStateInfos = data.mStateInfos;
}

void Board::UpdateReplay() {
    if (gGR != nullptr) {
        // Both flags start each update switched off, and only the branches below switch one on for
        // this step.
        gGR->mSkipDrawing = false;
        gGR->mRecording = false;
    }
    const int appTicks = gApp != nullptr ? gApp->mUpdateCount : 0;
    if (mRewinding) {
        // The seed changes once in three ticks, so the noise lines hold still for that long
        // instead of flickering on every frame.
        mFxRand.SRand(static_cast<unsigned long>(appTicks / 3));
        const int first = gGR != nullptr ? gGR->GetFirstOperationTimestamp() : -1;
        const int last = gGR != nullptr ? gGR->GetLastOperationTimestamp() : -1;
        const int c = mRewindTimestamp - first;
        // The step shrinks near the start of the record: 1000 ticks left give min(12, 50) = 12,
        // 100 give 3, and 10 give 0, which the next line raises to 1 so that the rewind always
        // ends.
        const int step = std::min(c / 100 + 2, c / 20);
        mRewindTimestamp -= step + (step < 1 ? 1 : 0);
        // The rewind is over when nothing is recorded or the start is reached. The used record is
        // then dropped and the replay label begins to pulse.
        if (last < 0 || c <= 0) {
            ReleaseRewindSound();
            mRewinding = false;
            mRewindTimestamp = mUpdateCount;
            if (gGR != nullptr) gGR->ClearOperationsFrom(0);
            boardapp::StartTableCurve(mReplayLabelCurve, kLabelPulseCurve);
            mReplayLabelCurve.mMode = CurvedVal::Wrap;
        } else if (gGR != nullptr) {
            // The normal drawing is skipped because DrawReplayOverlay shows the recorded one in
            // its place.
            gGR->mSkipDrawing = true;
        }
        return;
    }
    if (mInReplay) mFxRand.SRand(static_cast<unsigned long>(appTicks / 7));

    // Recording needs a board in motion that is fully shown and not in hyperspace, so idle time
    // takes no room in the record.
    if (gGR != nullptr && mHyperspace == nullptr && boardapp::CurveOut(mCurve) >= 1 && !IsBoardStill()) {
        const int first = gGR->GetFirstOperationTimestamp();
        // A standing offer freezes the record after another move or 500 ticks: one that began at
        // 1000 is held from 1500 on. Otherwise later play would push out the drawing it needs.
        const bool held = mReplayOffered && (mMovesSinceOffer != 0 || (first >= 0 && mUpdateCount - first > 499));
        if (!held) {
            gGR->mRecording = true;
            gGR->SetTimestamp(mUpdateCount);
            gGR->ClearOperationsTo(mUpdateCount - kMaxRewindTime);
        }
    }
    if (gGR != nullptr && mReplayMove.mReplayReady && !mReplayOffered)
        gGR->ClearOperationsTo(mReplayMove.mUpdateTick - 1);

    // The replay has ended only when its queued moves are used up and the board has come to rest.
    if (!mInReplay || !mQueuedMoves.empty() || !IsBoardStill()) return;
    if (mLevelUpPending && !mTutorialReplay) mReplayLevelUp = true;
    if (mMovesSinceOffer > 0 || mReplayLevelUp) {
        // The game went on after the replayed move: fade, then restore it.
        boardapp::AdvanceCurve(mReplayEndCurve);
        // This spans several updates: the first starts the fade-out, the following ones wait for
        // it, and the last loads the saved game while the screen is covered.
        if (!mReplayFading) {
            boardapp::StartTableCurve(mReplayEndCurve, kEndFadeOutCurve);
            mReplayFading = true;
            return;
        }
        if (boardapp::IsCurveRunning(mReplayEndCurve)) return;
        mReplayFading = false;
        // The buffer may have been read before, so reading starts again from its first byte.
        mPreReplayState.SeekReadByte(0);
        LoadGame(mPreReplayState, false);
        boardapp::StartTableCurve(mReplayEndCurve, kEndFadeInCurve);
        SetReplayStatus(0);
        mInReplay = false;
        DisableUI(false);
        if (gApp != nullptr) gApp->DisableOptionsButtons(false);
        mReplayLabelCurve.SetConstant(-1);
        if (mReplayLevelUp) {
            mReplayLevelUp = false;
            mLevelUpPending = false;
            // This is the offer that DoReplaySetup held back because of the level-up.
            if (mReplayOffered) ShowReplayWidget();
        }
        return;
    }
    // No move followed the replayed one, so the board already stands where the game left off and
    // nothing is reloaded.
    SetReplayStatus(0);
    mInReplay = false;
    DisableUI(false);
    if (gApp != nullptr) gApp->DisableOptionsButtons(false);
    // A negative value tells DrawReplayWidget to leave the label out.
    mReplayLabelCurve.SetConstant(-1);
}

void Board::UpdateReplayPopup() {
    // The offer lasts through two further moves and is withdrawn at the third.
    if (mMovesSinceOffer > 2 && mReplayOffered) {
        mReplayOffered = false;
        HideReplayWidget();
    }
    boardapp::AdvanceCurve(mReplayButtonCurve);
    if (mReplayButton == nullptr || IMAGE_INGAMEUI_REPLAY_BUTTON == nullptr || IMAGE_INGAMEUI_REPLAY_WIDGET == nullptr)
        return;
    const TPoint<int> button = ImageOffset(IMAGE_INGAMEUI_REPLAY_BUTTON_ID);
    const int x = Pixels(button.x);
    // The button rises from below by the height of its backdrop. With a height of 200 and the
    // curve at 0.25 it stands 150 pixels under its resting place.
    const int y = Pixels(button.y) +
                  static_cast<int>((1 - boardapp::CurveOut(mReplayButtonCurve)) *
                                   static_cast<float>(IMAGE_INGAMEUI_REPLAY_WIDGET->GetHeight())) +
                  kReplayOffsetY;
    mReplayButton->Resize(x, y, IMAGE_INGAMEUI_REPLAY_BUTTON->GetCelWidth(),
                          IMAGE_INGAMEUI_REPLAY_BUTTON->GetCelHeight());
    // The button shows only while its offer slides in, stands or slides
    // out; until the offer has slid fully in, it neither answers nor stands
    // in the way of the controls it covers (the menu button).
    const float shown = boardapp::CurveOut(mReplayButtonCurve);
    if (mReplayButton->mVisible != (shown > 0)) mReplayButton->SetVisible(shown > 0);
    const bool offered = shown >= 1;
    mReplayButton->SetDisabled(!offered);
    mReplayButton->mHitTestable = offered;
}

void Board::DrawReplayWidget(Graphics* g) {
    if (boardapp::CurveOut(mReplayButtonCurve) > 0 && IMAGE_INGAMEUI_REPLAY_WIDGET != nullptr &&
        mReplayButton != nullptr) {
        // The backdrop takes its height from the button's present position and their distance in
        // the manifest, so the two slide together.
        const TPoint<int> widget = ImageOffset(IMAGE_INGAMEUI_REPLAY_WIDGET_ID);
        const TPoint<int> button = ImageOffset(IMAGE_INGAMEUI_REPLAY_BUTTON_ID);
        // The button itself is drawn by the widget tree over this backdrop.
        g->DrawImage(IMAGE_INGAMEUI_REPLAY_WIDGET, Pixels(widget.x), mReplayButton->mY - Pixels(button.y - widget.y));
    }
    if (mReplayLabelCurve.mCurveType == CurvedVal::CurveUnset || IMAGE_DIALOG_REPLAY == nullptr) return;
    const float label = mReplayLabelCurve.GetOutVal();
    // Below zero there is no label, at zero only the plain one, and above zero cel 0 is added over
    // it as a glow.
    if (label < 0) return;
    const int frameWidth = IMAGE_INGAMEUI_HINT_FRAME_CLASSIC != nullptr ? IMAGE_INGAMEUI_HINT_FRAME_CLASSIC->GetWidth() : 0;
    const int x = Pixels(ImageOffset(IMAGE_INGAMEUI_HINT_FRAME_CLASSIC_ID).x) +
                  (frameWidth - IMAGE_DIALOG_REPLAY->GetCelWidth()) / 2;
    const int y = Pixels(GetBoardY() + 512) - IMAGE_DIALOG_REPLAY->GetCelHeight() / 2;
    g->DrawImageCel(IMAGE_DIALOG_REPLAY, x, y, 1);
    if (label > 0) {
        g->PushState();
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(label * 255)));
        g->DrawImageCel(IMAGE_DIALOG_REPLAY, x, y, 0);
        g->PopState();
    }
}

void Board::DrawReplayOverlay(Graphics* g) {
    const bool focused = gApp == nullptr || gApp->mActive;
    if (mRewinding && focused && gGR != nullptr) {
        g->PushState();
        // The current translation is undone, so the recorded drawing lands at screen positions
        // wherever the widget sits.
        g->Translate(static_cast<int>(-g->mTransX), static_cast<int>(-g->mTransY));
        gGR->ExecuteOperations(g, gGR->GetLastOperationTimestamp());
        g->PopState();
        // Cutting the record after it has been shown makes the next frame end earlier, and this is
        // what makes the picture run backwards.
        gGR->ClearOperationsFrom(mRewindTimestamp);
        mPiecesShowWhileHidden = false;
    }
    if (!mRewinding && !mInReplay) return;
    const int width = gApp != nullptr ? gApp->mWidth : 0;
    const int height = gApp != nullptr ? gApp->mHeight : 0;
    // The random row below is taken modulo the height, which must not be zero.
    if (height <= 0) return;
    g->PushState();
    g->Translate(static_cast<int>(-g->mTransX), static_cast<int>(-g->mTransY));
    auto line = [&](const Color& color) {
        g->SetColor(color);
        const int lineHeight = static_cast<int>(mFxRand.Next() % 2) + 1;
        g->FillRect(0, static_cast<int>(mFxRand.Next() % static_cast<unsigned>(height)), width, lineHeight);
    };
    if (mRewinding) {
        g->SetColor(Color(64, 64, 64, 128));
        g->FillRect(0, 0, width, height);
        // The limit, 5 to 14, is drawn anew on each pass. Counting from -1 gives at least 6 lines
        // and at most 15.
        for (int counter = -1; counter < static_cast<int>(mFxRand.Next() % 10) + 5; ++counter)
            line(Color(255, 255, 255, 64));
    } else {
        g->SetColor(Color(64, 64, 64, 70));
        g->FillRect(0, 0, width, height);
        // Plain replay has calmer noise than the rewind: three faint lines, and a fourth when the
        // next random number is odd.
        for (int i = 0; i < 3; ++i) line(Color(150, 150, 150, 50));
        if (mFxRand.Next() % 2 == 1) line(Color(150, 150, 150, 50));
    }
    g->PopState();
}

} // namespace Vilo
