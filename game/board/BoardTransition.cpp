// The board as a sliding panel: it loads its content when shown, fades rather
// than slides out, and never moves for a dialog; and what the level transition
// asks of it.

#include <algorithm>

#include "framework/graphics/Image.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// The curve-table entries of the board's show and of its fade out.
constexpr int kShowCurve = 24;
constexpr int kFadeOutCurve = 27;
// The ease of the HUD sliding away for a menu and back.
constexpr int kHUDSlideCurve = 41;

} // namespace

void Board::Show() {
    if (mWidgetState != STATE_SHOWN) LoadContent(false);
    Qv3Widget::Show();
    Resize(0, mY, mWidth, mHeight);
    ResetFadedBack(false);
}

void Board::Hide() {
    Qv3Widget::Hide();
    CopyCurve(kFadeOutCurve, false);
    mTransition = TRANSITION_NONE;
}

int Board::GetShowCurve() { return kShowCurve; }

bool Board::SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) {
    Resize(0, mY, mWidth, mHeight);
    Qv3Widget* pause = PauseMenu();
    return pause != nullptr && pause != this && pause->SlideForDialog(slideAway, dialog, style);
}

void Board::AllowSlideIn(bool allow, Qv3Button* button) {
    Qv3Widget* pause = PauseMenu();
    if (mCurrentSlidingMenu == this && pause != nullptr && pause != this) {
        pause->AllowSlideIn(allow, button);
        mCurrentSlidingMenu = pause;
    }
    Qv3Widget::AllowSlideIn(allow, button);
}

Qv3Widget* Board::PauseMenu() { return gApp != nullptr ? gApp->mInterfaceWidgets[kPauseMenuSlot] : nullptr; }

namespace {

// Whether a curve has finished: no curve, or its input at its end.
bool AtEnd(const CurvedVal& curve) { return curve.mCurveType == CurvedVal::CurveUnset || curve.mInVal >= curve.mInMax; }

// A pinned curve: at rest at that value until the next transition starts it.
void Pin(CurvedVal& curve, float value) { curve.SetConstant(value); }

// (int)(S(ImgXOfs) + width) of an image: its right edge on the screen.
float RightEdge(Image* image, int imageId) {
    const float width = image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
    return static_cast<float>(static_cast<int>(ImgXOfs(imageId) * static_cast<float>(boardapp::ScreenHeight()) / 1200.0f +
                                               width));
}

} // namespace

bool Board::SlideHUD(bool out) {
    // The slide runs at its own speed, whatever the curve's increment.
    if (!AtEnd(mSlidingHUDCurve)) mSlidingHUDCurve.IncInVal(BOARD_SLIDING_HUD_SPEED);
    const bool finished = AtEnd(mSlidingHUDCurve);
    if (finished) Pin(mSlidingHUDCurve, out ? 1.0f : 0.0f);
    const float curve = mSlidingHUDCurve.GetOutVal();
    mFrameOffsetX = static_cast<int>(curve * static_cast<float>(mWidth));
    PlaceHUD(curve);
    return finished;
}

void Board::PlaceHUD(float away) {
    // The widgets leave by their own right edges; the buttons go with the
    // menu frame, each at least as far as its own right edge, so that none
    // is left standing where the HUD was, and each comes back to its place.
    const auto slide = [&](Image* score, int scoreId, Image* frame, int frameId) {
        mScoreWidgetOffsetX = static_cast<int>(away * RightEdge(score, scoreId));
        mMenuWidgetOffsetX = static_cast<int>(away * RightEdge(frame, frameId));
    };
    const auto place = [&](Qv3Button* button) {
        if (button == nullptr) return;
        const int restX = HUDRestX(button);
        const int offset = std::max(mMenuWidgetOffsetX, static_cast<int>(away * static_cast<float>(restX + button->mWidth)));
        button->Resize(restX - offset, button->mY, button->mWidth, button->mHeight);
    };
    if (boardapp::CurrentMode() == ZenBoard::kGameMode) {
        auto* zen = dynamic_cast<ZenBoard*>(this);
        if (zen == nullptr) return;
        slide(IMAGE_INGAMEUI_SCORE_WIDGET_ZEN, IMAGE_INGAMEUI_SCORE_WIDGET_ZEN_ID, IMAGE_INGAMEUI_ZEN_FRAME,
              IMAGE_INGAMEUI_ZEN_FRAME_ID);
        place(zen->mOptionsButton);
    } else {
        slide(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC, IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID,
              IMAGE_INGAMEUI_HINT_FRAME_CLASSIC, IMAGE_INGAMEUI_HINT_FRAME_CLASSIC_ID);
    }
    for (Qv3Button* button : {mMenuButton, mHintButton, mToolButton, mSuperToolButton, mReplayButton}) place(button);
}

int Board::HUDRestX(const Widget* button) {
    return mHUDRestX.try_emplace(button, button->mX).first->second;
}

void Board::UpdateHUDForMenu() {
    if (mHyperspace != nullptr || gApp == nullptr) return;
    // A menu over the paused board (the pause menu, the Zen effects) is
    // narrower than the screen: the HUD would show beside it, so it slides
    // out to the left while the menu is up and back as play resumes.
    const bool away = mPaused && (gApp->mInterfaceState == 16 || gApp->mInterfaceState == 17);
    if (away != mHUDAwayForMenu) {
        mHUDAwayForMenu = away;
        boardapp::StartTableCurve(mSlidingHUDCurve, kHUDSlideCurve);
    }
    if (AtEnd(mSlidingHUDCurve)) return;
    mSlidingHUDCurve.IncInVal(BOARD_SLIDING_HUD_SPEED);
    const float curve = AtEnd(mSlidingHUDCurve) ? 1.0f : mSlidingHUDCurve.GetOutVal();
    if (AtEnd(mSlidingHUDCurve)) Pin(mSlidingHUDCurve, away ? 1.0f : 0.0f);
    PlaceHUD(away ? curve : 1 - curve);
}

bool Board::OpenBoardFrame(bool open) {
    if (mBoardOpenCurve.mInIncrement != 0 && !AtEnd(mBoardOpenCurve)) mBoardOpenCurve.IncInVal(mBoardOpenCurve.mInIncrement);
    const bool finished = AtEnd(mBoardOpenCurve);
    if (finished) Pin(mBoardOpenCurve, open ? 1.0f : 0.0f);
    const float height = static_cast<float>(boardapp::ScreenHeight());
    mFrameSplitY = static_cast<int>(mBoardOpenCurve.GetOutVal() * (height * 128.0f / 1200.0f) * 8.0f * 0.5f);
    return finished;
}

void Board::MoveRazeOffscreen() {
    for (int row = 0; row < kSize; ++row)
        for (Piece* piece : mGrid[row])
            if (piece != nullptr) piece->mY = static_cast<float>(GetBoardY() - 1408 + kCell * row);
}

} // namespace Vilo
