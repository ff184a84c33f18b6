/*
 * Paints a button as a box first, then the label, then an icon, both centred and moved by the same
 * content offsets. The constructor decides from the cel count whether the box has separate looks,
 * and Draw reads that decision back from mNormalSrc. Without a box image the base class does the
 * drawing.
 */
#include "framework/app/DialogButton.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Vilo {

namespace {

const int gDialogButtonColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

} // namespace

DialogButton::DialogButton(Image* boxImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mBoxImage(boxImage) {
    // With another cel count mNormalSrc is left alone, and Draw takes a width of 0 there as a box
    // with a single look.
    if (boxImage != nullptr && boxImage->GetCelCount() == 3) {
        mNormalSrc = boxImage->GetCelRect(0);
        mHoverSrc = boxImage->GetCelRect(1);
        mPressedSrc = boxImage->GetCelRect(2);
    }
    mShowFingerOnHover = true;
    SetColors(gDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics* g) {
    if (mSkipDraw) return;
    if (mBoxImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    if (mFont == nullptr && !mLabel.empty()) mFont = NewFallbackFont(12, 1);
    const bool pressed = IsButtonDown();
    const TRect<int> box(0, 0, mWidth, mHeight);
    auto drawBox = [&](const TRect<int>& source) { g->DrawImageBox(source, box, mBoxImage); };

    if (mNormalSrc.width == 0) {
        // One look only: the whole box moves when pressed.
        if (pressed) g->Translate(mPressShiftX, mPressShiftY);
        g->DrawImageBox(box, mBoxImage);
    } else {
        // The order matters: disabled wins over pressed, and a running fade wins over the plain
        // hover look.
        if (mDisabled && mDisabledSrc.width > 0 && mDisabledSrc.height > 0)
            drawBox(mDisabledSrc);
        else if (pressed)
            drawBox(mPressedSrc);
        else if (mHoverFade > 0)
            DrawHoverFade(g, true, [&](bool over) { drawBox(over ? mHoverSrc : mNormalSrc); });
        else if (mIsOver)
            drawBox(mHoverSrc);
        else
            drawBox(mNormalSrc);
        // Only the content moves when pressed.
        if (pressed) g->Translate(mPressShiftX, mPressShiftY);
    }

    if (mFont != nullptr) {
        g->SetFont(mFont);
        g->SetColor(TextColor());
        const int ascent = mFont->GetAscent();
        // Baseline example: height 40, ascent 20 and padding 2 give (40 + 20 - 2 - 3 - 1) / 2 =
        // 27.
        g->DrawString(mLabel, (mWidth - mFont->StringWidth(mLabel)) / 2 + mContentOffsetX,
                      (mHeight + ascent - mFont->GetAscentPadding() - ascent / 6 - 1) / 2 + mContentOffsetY);
    }
    if (mIconImage != nullptr) {
        g->SetColor(TextColor());
        g->DrawImage(mIconImage, (mWidth - mIconImage->GetWidth()) / 2 + mContentOffsetX,
                     (mHeight - mIconImage->GetHeight()) / 2 + mContentOffsetY);
    }
    // Each branch above shifted once when pressed, so one opposite shift restores the caller's
    // origin.
    if (pressed) g->Translate(-mPressShiftX, -mPressShiftY);
}

} // namespace Vilo
