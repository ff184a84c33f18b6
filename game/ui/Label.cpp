/*
 * Lays out and draws text labels and single images. For a label, the setters store their values
 * and most of them run CalcOffset, which turns text, font, alignment and maximum width into the
 * widget's rectangle and a drawing position; Draw then relies on those results. A label is either
 * one line or a wrapped block, and a line too wide for its maximum may turn itself into a block
 * until the text changes or the limit is lifted. Images follow the same pattern, with LinkUpAssets
 * refreshing size and offset before drawing.
 */
#include "game/ui/Label.h"

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

Label::Label(Font* font, const std::wstring& text, Label_Alignment_Horizontal h, Label_Alignment_Vertical v) {
    SetFont(font);
    mText = text;
    CalcOffset();
    mHAlign = h;
    mVAlign = v;
    CalcOffset();
}

Label::Label(Font* font, Label_Alignment_Horizontal h, Label_Alignment_Vertical v) : Label(font, L"", h, v) {}

// Resets the layer colours to white before applying the font's defaults, so custom colours have to
// be set after the font. The descent is height less ascent: 40 and 30 give 10.
void Label::SetFont(Font* font) {
    mFont = font;
    mDescent = font != nullptr ? font->GetHeight() - font->GetAscent() : 0;
    CalcOffset();
    ImageFont* imageFont = dynamic_cast<ImageFont*>(font);
    mLayerColors.assign(static_cast<size_t>(Utils::GetFontLayerCount(imageFont)), Color::White);
    // A null font must stop here, as it would compare equal to a font global that is itself null.
    if (font == nullptr) return;
    if (font == FONT_HUGE) {
        SetLayerColor(0, Qv3Widget::COLOR_HEADING_GLOW_1);
        mClippingEnabled = false;
    } else if (font == FONT_SUBHEADER) {
        SetLayerColor(1, Qv3Widget::COLOR_SUBHEADING_1_FILL);
        SetLayerColor(0, Qv3Widget::COLOR_SUBHEADING_1_STROKE);
    } else if (font == FONT_DIALOG) {
        SetLayerColor(0, Qv3Widget::COLOR_DIALOG_1_FILL);
    } else if (font == FONT_SCROLL_AREA) {
        SetLayerColor(0, Qv3Widget::COLOR_SWIPE_AREA_STROKE);
        // CalcOffset has already run above, so this scale and spacing reach the rectangle with the
        // next layout call; the constructor makes one.
        mScale = mDrawScale = SCROLL_AREA_FONT_SCALE;
        mScaleAboutBlock = SCROLL_AREA_FONT_SCALE != 1.0f;
        mLineSpacingReduction = LABEL_SWIPE_AREA_FONT_LINE_SPACING_OVERRIDE;
        mClippingEnabled = true;
    }
}

void Label::SetLayerColor(int layer, const Color& color) {
    if (layer < 0 || layer >= static_cast<int>(mLayerColors.size())) return;
    mLayerColors[static_cast<size_t>(layer)] = color;
}

void Label::SetFillWithOutline(const Color& fill) {
    SetLayerColor(0, fill);
    SetLayerColor(1, BlackOrWhiteAgainst(fill));
    SetLayerColor(2, BlackOrWhiteAgainst(fill));
}

void Label::SetText(const std::wstring& text) {
    // Undoes only a block the label made itself, so the new text is measured as a line again.
    // Otherwise CalcOffset would stop at its block branch. A block enabled by the caller stays.
    if (mShrunkToBlock) mShrunkToBlock = mTextBlockEnabled = false;
    mText = text;
    CalcOffset();
}

void Label::SetAlignment(Label_Alignment_Horizontal h, Label_Alignment_Vertical v) {
    mHAlign = h;
    mVAlign = v;
    CalcOffset();
}

void Label::SetMaximumWidth(int width, int lift) {
    mMaximumWidth = width;
    mShrunkLift = lift;
    if (width < 1 && mShrunkToBlock) mShrunkToBlock = mTextBlockEnabled = false;
    CalcOffset();
}

// Does no layout: the rectangle takes the new scale at the next call that runs CalcOffset, such as
// Resize.
void Label::SetScale(float scale) {
    mScale = mDrawScale = scale;
    mScaleAboutBlock = scale != 1.0f;
}

void Label::SetTextBlockEnabled(bool enabled) {
    mTextBlockEnabled = enabled;
    CalcOffset();
}

void Label::SetTextBlock(const TRect<int>& block, bool centreVertically) {
    mTextBlock = block;
    mCentreInBlock = centreVertically;
    CalcOffset();
}

// An ordinary block keeps the rectangle from SetTextBlock, and only the anchor changes. A shrunk
// block is moved so that its scaled size is centred: x 300, width 200 and draw scale 0.5 give a
// left edge of 250.
void Label::Resize(int x, int y, int, int) {
    mAnchorX = x;
    mAnchorY = y;
    if (mShrunkToBlock) {
        mTextBlock.x = static_cast<int>(x - mTextBlock.width * mDrawScale / 2);
        mTextBlock.y = static_cast<int>(y - mTextBlock.height * mDrawScale / 2);
    }
    CalcOffset();
}

int Label::LineSpacing() { return mFont != nullptr ? mFont->GetLineSpacing() - mLineSpacingReduction : 0; }

int Label::MeasureBlock(const std::wstring& text, int width, int* widest) {
    if (mFont == nullptr) return 0;
    Graphics g;
    g.SetFont(mFont);
    return g.GetWordWrappedHeight(width, text, LineSpacing(), widest);
}

// The reference points into the single cached entry, so a call with another width overwrites what
// it shows.
const TextWrapping& Label::Wrapping(int width) {
    if (mWrap.font != mFont || mWrap.text != mText || mWrap.width != width) {
        mWrap.font = mFont;
        mWrap.text = mText;
        mWrap.width = width;
        mWrap.wrapping = WrapKeepingLastWordCompany(mFont, mText, width);
    }
    return mWrap.wrapping;
}

int Label::GetVisibleHeight(int width) {
    if (!mTextBlockEnabled) return mHeight;
    return static_cast<int>(MeasureBlock(mText, width, nullptr) * mDrawScale);
}

int Label::GetVisibleWidth() {
    if (!mTextBlockEnabled) return mWidth;
    // Stays 0 without a font, because MeasureBlock then returns before writing it.
    int widest = 0;
    const TextWrapping& wrapping = Wrapping(mTextBlock.width);
    MeasureBlock(wrapping.text, wrapping.width, &widest);
    return static_cast<int>(widest * mDrawScale);
}

void Label::CalcOffset() {
    // Needs the block flag and mDrawScale set first, since GetVisibleHeight reads both. A block
    // 100 high with 60 of text starts its text at 20; text taller than the block gives a negative
    // start.
    auto layoutBlock = [this] {
        Widget::Resize(mTextBlock.x, mTextBlock.y, mTextBlock.width, mTextBlock.height);
        mTextBlockY = mHeight / 2 - GetVisibleHeight(mTextBlock.width) / 2;
    };
    if (mTextBlockEnabled) {
        layoutBlock();
        return;
    }
    if (mFont == nullptr) return;
    int w = static_cast<int>(mScale * mFont->StringWidth(mText));
    mDrawScale = mScale;
    if (mMaximumWidth >= 1 && mMaximumWidth < w) {
        // A 200 wide line with a maximum of 150 gets f 0.75 and stays a line. With a maximum of
        // 60, f is 0.3, below the half-size floor, so the label becomes a block and f is held at
        // 0.5.
        float f = static_cast<float>(mMaximumWidth) / static_cast<float>(w);
        if (f < 0.5f) {
            mShrunkToBlock = mTextBlockEnabled = mCentreInBlock = true;
            mDrawScale = 0.5f;
            mTextBlock = TRect<int>(mAnchorX - mMaximumWidth / 2, mAnchorY, mMaximumWidth, 0);
            layoutBlock();
            mClippingEnabled = false;
            f = 0.5f;
        }
        mDrawScale = mScale * f;
        mDescent = mFont->GetHeight() - mFont->GetAscent();
        w = mMaximumWidth;
    }
    mTextWidth = w;
    const int h = static_cast<int>(mDrawScale * mFont->GetHeight());
    // For a width of 80 the shifts are -40 centred, -80 when ending at the anchor and 0 when
    // starting at it.
    const int offsetX = mHAlign == 0 ? -w / 2 : mHAlign == 2 ? -w : 0;
    mDrawX = 0;
    int offsetY = 0;
    if (mVAlign == 0) {
        offsetY = -h / 2;
        mDrawY = h;
    } else if (mVAlign == 1 || mVAlign == 2) {
        mDrawY = h;
    } else {
        mDrawY = 0;
    }
    // The rectangle is pushed down by the scaled descent, and Draw takes the same amount off the
    // baseline, so the two must stay in step. With anchor 100, height 40 and descent 10, a centred
    // line gets y 90 and a baseline at 90 + 40 - 10 = 120; with alignment 3 they are 110 and 100.
    Widget::Resize(mAnchorX + offsetX, mAnchorY + offsetY + static_cast<int>(mDescent * mDrawScale), w, h);
}

void Label::Draw(Graphics* g) {
    g->SetColorizeImages(true);
    // A font with fewer than two layers is greyed through the drawing colour; the others are
    // greyed through their layers further down.
    const Color color = mGreyedOut && mLayerColors.size() < 2 ? GreyedOutColor : mFadeColor;
    if (color.mAlpha == 0 || mFont == nullptr) return;
    g->SetColor(color);
    if (!mClippingEnabled) g->ClearClipRect();
    float cx = static_cast<float>(mDrawX), cy = static_cast<float>(mDrawY);
    if (mScaleAboutBlock) {
        if (mTextBlockEnabled) {
            cx = static_cast<float>(mTextBlock.x - mX);
            cy = mShrunkToBlock ? mY / 2.0f : static_cast<float>(mTextBlockY);
        } else {
            cx = 0;
            cy = mScale * mDescent;
        }
    }
    // A single line may carry its scale in its font (see FontAtScale); a
    // block keeps the font it was wrapped in.
    float contextScale = mDrawScale;
    // contextScale goes in as the wanted scale and comes back as the part the graphics context
    // still has to apply.
    Font* font = mTextBlockEnabled ? mFont : FontAtScale(g, mFont, &contextScale);
    // A scaled copy's glyphs round wider than the font's at that scale: a
    // line fitted into a width takes the copy that keeps it inside.
    if (font != mFont && mMaximumWidth >= 1 && font->StringWidth(mText) > mMaximumWidth) {
        // Set again because the call above changed it. At draw scale 0.75, a copy measuring 156
        // against a maximum of 150 asks for about 0.72.
        contextScale = mDrawScale * static_cast<float>(mMaximumWidth) / static_cast<float>(font->StringWidth(mText));
        font = FontAtScale(g, mFont, &contextScale);
    }
    g->SetFont(font);
    // The layers are coloured on the font drawn: a scaled copy keeps layer
    // colours of its own.
    ImageFont* imageFont = dynamic_cast<ImageFont*>(font);
    // The colours live on the font, which other labels draw with too, so they are written at every
    // draw.
    for (int layer = 0; layer < static_cast<int>(mLayerColors.size()); ++layer) {
        const bool grey = layer == 0 && mFont == FONT_DIALOG && mGreyedOut;
        Utils::SetFontLayerColor(imageFont, layer, grey ? GreyedOutColor : mLayerColors[static_cast<size_t>(layer)]);
    }
    // A grey dark enough for the letters to stand out from their stroke.
    if (mGreyedOut && mLayerColors.size() >= 2) Utils::SetFontLayerColor(imageFont, 1, Color(64, 64, 64));
    const bool scaled = contextScale != 1.0f;
    if (scaled) {
        g->PushState();
        if (!mClippingEnabled) {
            const TRect<int> clip = g->mClipRect;
            // Grows the clip by 5000 on all four sides: x 0 and width 100 become -5000 and 10100.
            g->mClipRect = TRect<int>(clip.x - 5000, clip.y - 5000, clip.width + 10000, clip.height + 10000);
        }
        g->SetScale(contextScale, contextScale, cx, cy);
    }
    if (mTextBlockEnabled) {
        int y = mCentreInBlock ? mTextBlockY : 0;
        int width = mTextBlock.width, height = mTextBlock.height;
        if (mShrunkToBlock) {
            // The context scales the block down, so its sizes are divided by the scale first. At
            // 0.5 a block 60 wide wraps at 120 and appears 60 wide, and a lift of 6 becomes -12
            // here and 6 on screen.
            y = static_cast<int>(-mShrunkLift / mDrawScale);
            width = static_cast<int>(width / mDrawScale);
            height = static_cast<int>(height / mDrawScale);
        }
        const TextWrapping& wrapping = Wrapping(width);
        g->WriteWordWrapped(WrapRectAt(TRect<int>(0, y, width, height), wrapping.width, mTextBlockAlignment),
                            wrapping.text, LineSpacing(), mTextBlockAlignment);
    } else {
        // Where the scaled context would have put the line about (cx, cy).
        const float carried = mDrawScale / contextScale;
        const float baseline = static_cast<float>(mDrawY - static_cast<int>(mDescent * mDrawScale));
        g->DrawString(mText, static_cast<int>(std::lround(cx + carried * (mDrawX - cx))),
                      static_cast<int>(std::lround(cy + carried * (baseline - cy))));
    }
    if (scaled) g->PopState();
}

ImageWidget::ImageWidget(int imageId, bool clipContents) : mImageId(imageId) {
    mClipContents = clipContents;
    LinkUpAssets();
}

// An id of -1 leaves the image and its size as they were. The centring offset is half the unscaled
// size, so an 80 by 60 image gives (-40, -30).
void ImageWidget::LinkUpAssets() {
    if (mImageId != -1) {
        mImage = GetImageById(mImageId);
        if (mImage != nullptr) {
            mImageWidth = mImage->GetWidth();
            mImageHeight = mImage->GetHeight();
        }
    }
    mDrawOffset = mAlignment == 1 ? TPoint<int>(-mImageWidth / 2, -mImageHeight / 2) : TPoint<int>(0, 0);
}

void ImageWidget::SetImage(int imageId) {
    mImageId = imageId;
    // LinkUpAssets skips -1, so the old image has to be dropped here.
    if (imageId == -1) mImage = nullptr;
    LinkUpAssets();
}

void ImageWidget::SetAlignment(IMAGEWIDGET_ALIGNMENT alignment) {
    mAlignment = alignment;
    LinkUpAssets();
}

void ImageWidget::DrawImage(Graphics* g) {
    if (mImage == nullptr) return;
    // Stretching maps the whole image onto mStretchRect and ignores offset, scale and mirroring;
    // otherwise cel 0 is drawn.
    if (mStretch) {
        g->DrawImage(mImage, mStretchRect, TRect<int>(0, 0, mImage->GetWidth(), mImage->GetHeight()));
        return;
    }
    const TRect<int> dest(mDrawOffset.x, mDrawOffset.y, static_cast<int>(mImageWidth * mScale),
                          static_cast<int>(mImageHeight * mScale));
    const TRect<int> cel = mImage->GetCelRect(0);
    if (mMirror)
        g->DrawImageMirror(mImage, dest, cel, true);
    else
        g->DrawImage(mImage, dest, cel);
}

void ImageWidget::Draw(Graphics* g) {
    g->SetColorizeImages(true);
    g->SetColor(mFadeColor);
    g->PushState();
    if (!mClipContents) g->ClearClipRect();
    DrawImage(g);
    // White means no tint. Any other colour draws the image a second time over the first in draw
    // mode 1, and mode 0 is put back afterwards.
    if (mTintColor != Color::White) {
        g->SetDrawMode(1);
        g->SetColor(mTintColor);
        DrawImage(g);
        g->SetDrawMode(0);
    }
    g->PopState();
}

} // namespace Vilo
