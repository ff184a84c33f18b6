/*
 * Draws a push button and turns pointer and gamepad input into reports to its listener. The input
 * handlers change the over and down flags and the fade level, Update moves the fade on by one
 * step, and Draw reads that shared state to choose a bevel or a state image. The gamepad handlers
 * set the same flags that the mouse path relies on, so drawing does not depend on which device was
 * used. The listener may be null, and each report checks for that.
 */
#include "framework/app/ButtonWidget.h"

#include <algorithm>

#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Vilo {

namespace {

// Label, over label, dark, light and medium bevel edges, background.
const int gButtonWidgetColors[][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

constexpr int kPressButton = 6; // the gamepad button that presses

} // namespace

// The six rows match the colour indexes 0 to 5 that Draw and TextColor read, so a new index there
// needs a new row and a larger count here.
ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener) {
    mHasAlpha = true;
    SetColors(gButtonWidgetColors, 6);
}

ButtonWidget::~ButtonWidget() { delete mFont; }

// The width alone decides whether a rectangle is set, so a state can have a picture while its own
// image pointer is null.
bool ButtonWidget::HaveButtonImage(Image* image, const TRect<int>& source) {
    return image != nullptr || source.width != 0;
}

// A rectangle is cut from the normal image when there is one, even if the state has an image of
// its own. Without a rectangle the state's image is drawn whole.
void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const TRect<int>& source, int x, int y) {
    if (source.width != 0)
        g->DrawImage(mNormalImage != nullptr ? mNormalImage : image, x, y, source);
    else
        g->DrawImage(image, x, y);
}

// Null drops the font; Draw then makes a fallback as soon as there is a label to show.
void ButtonWidget::SetFont(Font* font) {
    delete mFont;
    mFont = font != nullptr ? font->Duplicate() : nullptr;
}

bool ButtonWidget::IsButtonDown() { return mIsDown && mIsOver && !mDisabled; }

void ButtonWidget::DrawHoverFade(Graphics* g, bool haveNormal, const std::function<void(bool)>& drawState) {
    if (haveNormal && mHoverFade < 1) drawState(false);
    g->SetColorizeImages(true);
    // The fade level becomes the alpha of the over image: 0.25 gives 63, 1 gives 255. Colorizing
    // is switched off again below so that images drawn later are not faded too.
    g->SetColor(Color(255, 255, 255, static_cast<int>(mHoverFade * 255)));
    drawState(true);
    g->SetColorizeImages(false);
}

void ButtonWidget::DrawContent(Graphics* g, int d) {
    if (mIconImage != nullptr) {
        int x = 0;
        // The horizontal icon offset counts only when centred, while the vertical one applies to
        // every alignment.
        if (mLabelAlign == 0)
            x = (mWidth - mIconImage->GetWidth()) / 2 + mIconOffsetX;
        else if (mLabelAlign == 1)
            x = mWidth - mIconImage->GetWidth();
        const int y = (mHeight - mIconImage->GetHeight()) / 2 + mIconOffsetY;
        g->DrawImage(mIconImage, x + d, y + d);
    } else if (mFont != nullptr) {
        const int labelWidth = mFont->StringWidth(mLabel);
        int x = 0;
        if (mLabelAlign == 0)
            x = (mWidth - labelWidth) / 2;
        else if (mLabelAlign == 1)
            x = mWidth - labelWidth;
        const int ascent = mFont->GetAscent();
        // Places the label by its ascent, less a sixth of it. With height 30 and ascent 12, y is
        // (30 + 12 - 2 - 1) / 2 = 19.
        const int y = (mHeight + ascent - ascent / 6 - 1) / 2;
        g->DrawString(mLabel, x + d, y + d);
    }
}

void ButtonWidget::Draw(Graphics* g) {
    if (mSkipDraw) return;
    if (mFont == nullptr && !mLabel.empty()) mFont = NewFallbackFont(10);
    // The inequality works as an exclusive or: mInvertPress swaps the two looks, so an inverted
    // button is drawn pressed at rest and raised while held.
    const bool pressed = (mIsDown && mIsOver && !mDisabled) != mInvertPress;
    g->SetFont(mFont);
    const int w = mWidth, h = mHeight;
    auto fill = [g, this](int color, int x, int y, int fw, int fh) {
        g->SetColor(GetColor(color));
        g->FillRect(x, y, fw, fh);
    };

    // The bevel is chosen when both the normal and the pressed image are null. An over or disabled
    // image alone does not turn it off.
    if (mNormalImage == nullptr && mPressedImage == nullptr) {
        if (!mSkipFrame) {
            fill(5, 0, 0, w, h);
            // The lit edges top and left when raised, bottom and right when pressed.
            const int topLeft = pressed ? 2 : 3, bottomRight = pressed ? 3 : 2;
            // The top and left strips stop one pixel short, which leaves the top right and bottom
            // left corners to the other edge colour.
            fill(topLeft, 0, 0, w - 1, 1);
            fill(topLeft, 0, 0, 1, h - 1);
            fill(bottomRight, 0, h - 1, w, 1);
            fill(bottomRight, w - 1, 0, 1, h);
            if (pressed) {
                // The medium line runs just inside the dark edge, which is top and left when
                // pressed and bottom and right when raised.
                fill(4, 1, 1, w - 3, 1);
                fill(4, 1, 1, 1, h - 3);
            } else {
                fill(4, 1, h - 2, w - 2, 1);
                fill(4, w - 2, 1, 1, h - 2);
            }
        }
        g->SetColor(TextColor());
        DrawContent(g, pressed ? 1 : 0);
        return;
    }

    const bool haveNormal = HaveButtonImage(mNormalImage, mNormalSrc);
    const bool haveHover = HaveButtonImage(mHoverImage, mHoverSrc);
    // Without a pressed picture the over or normal one is drawn one pixel right and down. The
    // content moves by the same pixel in each case, so it stays aligned with the picture.
    if (pressed) {
        if (HaveButtonImage(mPressedImage, mPressedSrc))
            DrawButtonImage(g, mPressedImage, mPressedSrc, 0, 0);
        else if (haveHover)
            DrawButtonImage(g, mHoverImage, mHoverSrc, 1, 1);
        else if (haveNormal)
            DrawButtonImage(g, mNormalImage, mNormalSrc, 1, 1);
        g->SetColor(GetColor(1));
        DrawContent(g, 1);
        return;
    }

    // The order matters: a disabled picture beats any hover look, and a running fade is tested
    // before the plain over state because a button fading out is no longer under the pointer.
    if (mDisabled && HaveButtonImage(mDisabledImage, mDisabledSrc)) {
        DrawButtonImage(g, mDisabledImage, mDisabledSrc, 0, 0);
    } else if (mHoverFade > 0 && haveHover) {
        DrawHoverFade(g, haveNormal, [&](bool over) {
            if (over)
                DrawButtonImage(g, mHoverImage, mHoverSrc, 0, 0);
            else
                DrawButtonImage(g, mNormalImage, mNormalSrc, 0, 0);
        });
    } else if ((mIsOver || mIsDown) && haveHover) {
        DrawButtonImage(g, mHoverImage, mHoverSrc, 0, 0);
    } else if (haveNormal) {
        DrawButtonImage(g, mNormalImage, mNormalSrc, 0, 0);
    }
    g->SetColor(TextColor());
    DrawContent(g, 0);
}

void ButtonWidget::MarkDirtyOnHover() {
    // A held button changes between raised and pressed as the pointer crosses its edge, so it
    // needs a redraw even without an over image or a second label colour.
    if (mIsDown || HaveButtonImage(mHoverImage, mHoverSrc) || GetColor(1) != GetColor(0)) MarkDirty();
}

void ButtonWidget::MouseEnter() {
    Widget::MouseEnter();
    // Without a fade-in, what is left of an earlier fade-out is dropped, so the over image shows
    // at full strength at once.
    if (mHoverFadeInStep == 0 && mHoverFade > 0) mHoverFade = 0;
    MarkDirtyOnHover();
    if (mListener != nullptr) mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
    Widget::MouseLeave();
    // With a fade-out but no fade-in the level is still 0 here, so it is first raised to ten
    // steps' worth, at most 1. A step of 0.05 starts at 0.5, and 0.1 or more starts at 1.
    if (mHoverFadeOutStep == 0 && mHoverFade > 0)
        mHoverFade = 0;
    else if (mHoverFadeOutStep > 0 && mHoverFade == 0 && gViloAppBase != nullptr && gViloAppBase->mActive)
        mHoverFade = std::min(1.0, 10 * mHoverFadeOutStep);
    MarkDirtyOnHover();
    if (mListener != nullptr) mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::Update() {
    Widget::Update();
    if (mIsDown && mIsOver && mListener != nullptr) mListener->ButtonDownTick(mId);
    // A button held with the pointer dragged off keeps its level, because the fade-out waits for
    // both flags to clear. From 1 with a step of 0.25 it takes four updates.
    if (!mIsDown && !mIsOver && mHoverFade > 0) {
        mHoverFade = mHoverFadeOutStep > 0 ? std::max(0.0, mHoverFade - mHoverFadeOutStep) : 0;
        MarkDirty();
    } else if (mIsOver && mHoverFadeInStep > 0 && mHoverFade < 1) {
        mHoverFade = std::min(1.0, mHoverFade + mHoverFadeInStep);
        MarkDirty();
    }
}

void ButtonWidget::MouseMove(int x, int y) {
    Widget::MouseMove(x, y);
    if (mListener != nullptr) mListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseDown(int x, int y, int button, int clickCount) {
    Widget::MouseDown(x, y, button, clickCount);
    // The two-argument report falls back to ButtonPress(id) in ButtonListener, so listeners that
    // ignore the click count need only the short form.
    if (mListener != nullptr) mListener->ButtonPress(mId, clickCount);
    MarkDirty();
}

// Releasing outside the button cancels the click.
void ButtonWidget::MouseUp(int x, int y, int button, int clickCount) {
    Widget::MouseUp(x, y, button, clickCount);
    if (mIsOver && mManager != nullptr && mManager->mAppHasFocus && mListener != nullptr)
        mListener->ButtonDepress(mId);
    // The button is still used after the listener returns, so a listener must not delete it from
    // inside the report.
    MarkDirty();
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (HaveButtonImage(mDisabledImage, mDisabledSrc)) MarkDirty();
}

void ButtonWidget::GotGamepadSelection(WidgetLinkDir direction) {
    Widget::GotGamepadSelection(direction);
    // Selection stands in for the pointer being over, which gives the over look and lets Update
    // run the fade-in.
    mIsOver = true;
}

void ButtonWidget::LostGamepadSelection() {
    Widget::LostGamepadSelection();
    mIsOver = false;
    // Clearing the down flag cancels a held press: the later release finds it false and reports
    // nothing.
    mIsDown = false;
}

void ButtonWidget::GamepadButtonDown(GamepadButton button, int player, unsigned flags) {
    if (button == kPressButton) {
        // A press with bit 0 of the flags set is dropped before any state changes or reports:
        // flags 3 is ignored, flags 2 goes through.
        if (flags & 1) return;
        mGamepadPlayer = player;
        OnPressed();
        mIsDown = true;
        if (mListener != nullptr) mListener->ButtonPress(mId, 1);
        MarkDirty();
    } else if (mIsDown) {
        // No navigation while the button is held.
        if (mGamepadParent != nullptr) mGamepadParent->GamepadButtonDown(button, player, flags);
    } else {
        Widget::GamepadButtonDown(button, player, flags);
    }
}

void ButtonWidget::GamepadButtonUp(GamepadButton button, int player, unsigned flags) {
    if (button != kPressButton) {
        Widget::GamepadButtonUp(button, player, flags);
        return;
    }
    // A release counts only if a press is still held, so one whose press was ignored or cancelled
    // gives no ButtonDepress.
    if (!mIsDown) return;
    mGamepadPlayer = player;
    if (mListener != nullptr) mListener->ButtonDepress(mId);
    mIsDown = false;
    MarkDirty();
}

} // namespace Vilo
