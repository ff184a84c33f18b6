/*
 * Draws the label centred with an underline built from one-pixel rectangles, and repaints on mouse
 * enter and leave because the colour depends on mIsOver.
 */
#include "framework/app/HyperlinkWidget.h"

#include "framework/graphics/Graphics.h"

namespace Vilo {

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener) {
    mShowFingerOnHover = true;
}

void HyperlinkWidget::Draw(Graphics* g) {
    if (mFont == nullptr) mFont = NewFallbackFont(10);
    const int labelWidth = mFont->StringWidth(mLabel);
    const int x = (mWidth - labelWidth) / 2;
    const int y = (mHeight + mFont->GetAscent()) / 2 - 1;
    g->SetFont(mFont);
    g->SetColor(mIsOver ? mLinkHoverColor : mLinkColor);
    g->DrawString(mLabel, x, y);
    // With a baseline of 14, the default gap of 3 and one row, the line lies at 17.
    for (int i = 0; i < mUnderlineRows; ++i) g->FillRect(x, y + mUnderlineGap + i, labelWidth, 1);
}

void HyperlinkWidget::MouseEnter() {
    ButtonWidget::MouseEnter();
    MarkDirtyFull();
}

void HyperlinkWidget::MouseLeave() {
    ButtonWidget::MouseLeave();
    MarkDirtyFull();
}

} // namespace Vilo
