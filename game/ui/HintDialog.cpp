/*
 * Builds a tutorial box by measuring its wrapped text, choosing between a plain text block and a
 * scroller, and then finding a place beside the piece being explained. The order matters: the text
 * height gives the box height, placing the buttons may add a lift to it, and only the final height
 * decides between above and below. The buttons are therefore placed twice, once to learn the lift
 * and once in the finished rectangle. While the box is up, its overrides also rewrite the
 * application's back-fade request.
 */
#include "game/ui/HintDialog.h"

#include <algorithm>

#include "framework/app/DialogButton.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

int ScreenHeight() { return gViloAppBase != nullptr ? gViloAppBase->mHeight : 0; }

} // namespace

// The height is measured before the block is set, with the line spacing less the same reduction
// the label was given; a different spacing would make the block disagree with the drawn lines.
// Without a font the height stays 0.
TextContainer::TextContainer(const std::wstring& text, int width) {
    mTextLabel = new Label(FONT_SUBHEADER, text, 0, 0);
    mTextLabel->mLineSpacingReduction = HINTDIALOG_TEXT_LINE_SPACING_ADJUST;
    int height = 0;
    if (Font* font = mTextLabel->GetFont()) {
        Graphics g;
        g.SetFont(font);
        height = g.GetWordWrappedHeight(width, text, font->GetLineSpacing() - HINTDIALOG_TEXT_LINE_SPACING_ADJUST);
    }
    mTextLabel->SetTextBlock(TRect<int>(0, 0, width, height), true);
    mTextLabel->SetTextBlockAlignment(0);
    mTextLabel->SetTextBlockEnabled(true);
    mTextLabel->SetClippingEnabled(false);
    mTextLabel->SetLayerColor(0, Qv3Widget::COLOR_FORCE_WHITE);
    mTextLabel->SetLayerColor(1, Qv3Widget::COLOR_SUBHEADING_1_STROKE);
    AddWidget(mTextLabel);
    Resize(mTextLabel->GetRect());
}

HintDialog::HintDialog(const std::wstring& header, const std::wstring& text, bool withReplay, bool showCheckbox,
                       Piece* piece, Board* board)
    : Qv3Dialog(18, true, header, L"", L"", withReplay ? 2 : 3, 5, 3, 20), mShowCheckbox(showCheckbox) {
    Qv3Button* ok = dynamic_cast<Qv3Button*>(mFirstButton);
    Qv3Button* replay = dynamic_cast<Qv3Button*>(mSecondButton);
    if (ok != nullptr) {
        ok->SetLabel(Localised(3580, L"CONTINUE"));
        ok->Resize(0, 0, HINTDIALOG_BUTTON_WIDTH, 0);
    }
    Resize(0, 0, 0, 0);
    const int textWidth = withReplay ? HINTDIALOG_TEXT_WIDTH_REPLAY : HINTDIALOG_TEXT_WIDTH_NO_REPLAY;
    if (withReplay && replay != nullptr) {
        replay->SetLabel(Localised(266, L"REPLAY"));
        replay->Resize(0, 0, HINTDIALOG_BUTTON_WIDTH, 0);
    }
    mTextContainer = new TextContainer(text, textWidth);
    const int textHeight = mTextContainer->mTextLabel->GetTextBlock().height;
    if (textHeight > HINTDIALOG_TEXT_NO_SCROLL_HEIGHT) {
        mTextScroller = new ScrollWidget(mTextContainer);
        mTextScroller->SetScrollMode(ScrollWidget::SCROLL_MODE_VERTICAL);
        mTextScroller->EnableBounce(true);
        mTextScroller->Resize(HINTDIALOG_TEXT_X, HINTDIALOG_TEXT_Y, textWidth, HINTDIALOG_TEXT_HEIGHT);
        mTextScroller->AddWidget(mTextContainer);
        AddWidget(mTextScroller);
    } else {
        mTextContainer->Move(HINTDIALOG_TEXT_X, HINTDIALOG_TEXTCONTAINER_Y);
        AddWidget(mTextContainer);
    }
    // A scrolled text is as high as its scroller, so the box stays on the screen.
    const int textBoxHeight =
        (mTextScroller != nullptr ? HINTDIALOG_TEXT_HEIGHT : textHeight) + HINTDIALOG_HEIGHT_OFFSET;
    // Taken from the height before the lift is added, so both PlaceButtons calls aim at the same
    // line.
    const int buttonY = textBoxHeight - HINTDIALOG_BUTTON_Y_OFFSET;
    // The answers stand inside the inner border of the background: the box
    // grows by as far as they rise to stand there, so that they keep their
    // distance under the text.
    Resize(HINTDIALOG_X, 0, HINTDIALOG_WIDTH, textBoxHeight);
    PlaceButtons(buttonY, withReplay);
    const int h = textBoxHeight + mButtonLift;
    int anchor = board != nullptr ? board->GetRowY(1) : 0;
    if (piece != nullptr) anchor = static_cast<int>((piece->GetScreenY() + 64) * boardapp::ArtRes() / 1200);
    int y = anchor - HINTDIALOG_Y - h;
    // Below wins whenever it leaves the bottom margin free. With a screen of 1000, gap 20, margin
    // 10 and h 400, anchor 300 leaves 280 and gives y 320; anchor 700 leaves less than nothing, so
    // y stays above at 280.
    if (ScreenHeight() - (HINTDIALOG_Y + anchor + h) >= HINTDIALOG_Y_BOTTOM) y = anchor + HINTDIALOG_Y;
    // Within the margins; a box taller than the screen keeps its top on it.
    y = std::max(std::min(y, ScreenHeight() - (h + HINTDIALOG_Y_BOTTOM)), HINTDIALOG_Y_BOTTOM);
    Resize(HINTDIALOG_X, y, HINTDIALOG_WIDTH, h);
    PlaceButtons(buttonY, withReplay);
    // The text was added after the base made the buttons, so they are raised over it.
    for (Widget* button : {static_cast<Widget*>(ok), static_cast<Widget*>(replay)})
        if (button != nullptr) BringToFront(button);
    mListener = board;
}

// Reads mWidth, so the box must have its width before this is called.
void HintDialog::PlaceButtons(int y, bool withReplay) {
    Widget* ok = mFirstButton;
    if (!withReplay) {
        Qv3Widget::CenterWidgetAt(mWidth / 2, y, ok, true, true);
        KeepButtonsInside();
        return;
    }
    // The base's row then lays them out, REPLAY on the left and CONTINUE on
    // the right, inside the inner border.
    DialogButton* replay = mSecondButton;
    Qv3Widget::CenterWidgetAt(HINTDIALOG_OK_BUTTON_X, y, ok, true, true);
    Qv3Widget::CenterWidgetAt(HINTDIALOG_REPLAY_BUTTON_X, y, replay, true, true);
    SetButtonLayOutHorizontal(true);
    SetButtonPosition(replay, 0);
}

// Goes straight to Widget::Resize, past Qv3Dialog's version, and moves the header to the middle of
// the new width.
void HintDialog::Resize(int x, int y, int width, int height) {
    mTargetX = x;
    Widget::Resize(x, y, width, height);
    if (mHeaderLabel != nullptr) mHeaderLabel->Resize(width / 2, MENU_HEADING_BAND_Y, 0, 0);
}

// Runs after the base so that this value stands: the request follows the menu now sliding, and is
// false when there is none.
void HintDialog::AllowSlideIn(bool allow, Qv3Button* button) {
    Qv3Dialog::AllowSlideIn(allow, button);
    if (gApp != nullptr) {
        Qv3Widget* current = Qv3Widget::mCurrentSlidingMenu;
        gApp->mBackFadeRequested = current != nullptr && current->mFadedBack;
    }
}

// Cleared before the base runs, so a request made during the base's own update survives.
void HintDialog::Update() {
    if (gApp != nullptr) gApp->mBackFadeRequested = false;
    Qv3Dialog::Update();
}

void HintDialog::Draw(Graphics* g) {
    Qv3Widget::DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), true, 1, 0, nullptr);
    Qv3Widget::DrawDividerLine(g, mWidth, 0, false);
    if (mTextScroller != nullptr) Qv3Widget::DrawSwipeInlay(g, mTextScroller->mY, mTextScroller->mHeight, mWidth, false);
}

} // namespace Vilo
