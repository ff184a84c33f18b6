/*
 * Draws a link as a centred label with strokes beneath it, coloured layer by layer according to
 * which game font is set. SetFont rebuilds the colour list, SetLayerColor then changes single
 * entries, and Draw applies the list to the font each time.
 */
#include "game/ui/Qv3HyperlinkWidget.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

Qv3HyperlinkWidget::Qv3HyperlinkWidget(int id, ButtonListener* listener) : HyperlinkWidget(id, listener) {}

void Qv3HyperlinkWidget::SetFont(Font* font) {
    HyperlinkWidget::SetFont(font);
    // Every layer starts white, so colours set earlier by hand are lost and must be set again
    // after a change of font.
    mLayerColors.assign(static_cast<size_t>(Utils::GetFontLayerCount(dynamic_cast<ImageFont*>(mFont))), Color::White);
    mUnderlineHeight = 1;
    if (font == nullptr) return;
    if (font == FONT_HUGE) {
        SetLayerColor(0, Qv3Widget::COLOR_HEADING_GLOW_1);
    } else if (font == FONT_SUBHEADER) {
        SetLayerColor(1, Qv3Widget::COLOR_SUBHEADING_HYPERLINK_FILL);
        SetLayerColor(0, Qv3Widget::COLOR_SUBHEADING_HYPERLINK_STROKE);
        mLinkColor = Qv3Widget::COLOR_SUBHEADING_HYPERLINK_FILL;
        mUnderlineHeight = HYPERLINK_UNDERLINE_HEIGHT_SUBHEADER;
    } else if (font == FONT_DIALOG) {
        SetLayerColor(0, Qv3Widget::COLOR_DIALOG_HYPERLINK);
        mLinkColor = Qv3Widget::COLOR_DIALOG_HYPERLINK;
    }
}

void Qv3HyperlinkWidget::SetLayerColor(int layer, const Color& color) {
    // A layer the font lacks is ignored, so SetFont can name layers without checking the count.
    if (layer < 0 || layer >= static_cast<int>(mLayerColors.size())) return;
    mLayerColors[static_cast<size_t>(layer)] = color;
}

void Qv3HyperlinkWidget::Draw(Graphics* g) {
    if (mFont == nullptr) return;
    g->SetColorizeImages(true);
    ImageFont* imageFont = dynamic_cast<ImageFont*>(mFont);
    for (int layer = 0; layer < static_cast<int>(mLayerColors.size()); ++layer)
        Utils::SetFontLayerColor(imageFont, layer, mLayerColors[static_cast<size_t>(layer)]);
    const int labelWidth = mFont->StringWidth(mLabel);
    // Width 200 and a label of 120 give x = 40; height 40 and an ascent of 20 give a baseline at
    // 29. Scaling is about the widget's middle, so these stay unscaled.
    const int x = (mWidth - labelWidth) / 2;
    const int y = (mHeight + mFont->GetAscent()) / 2 - 1;
    g->SetFont(mFont);
    const bool scaled = mScale != 1.0;
    if (scaled) {
        g->PushState();
        g->SetScale(static_cast<float>(mScale), static_cast<float>(mScale), mWidth / 2.0f, mHeight / 2.0f);
    }
    g->DrawString(mLabel, x, y);
    g->SetColor(mIsOver ? mLinkHoverColor : mLinkColor);
    // Strokes one unit apart, each mUnderlineHeight high.
    for (int i = 0; i < mUnderlineRows; ++i)
        g->FillRect(x, y + mUnderlineGap + i * (mUnderlineHeight + 1), labelWidth, mUnderlineHeight);
    if (scaled) g->PopState();
}

} // namespace Vilo
