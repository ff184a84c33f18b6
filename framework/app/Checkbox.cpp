/*
 * Draws a two-state box and flips it on a mouse release or on a press of gamepad button 6; both
 * paths go through SetChecked, which stores the state, tells the listener when asked and requests
 * a redraw.
 */
#include "framework/app/Checkbox.h"

#include "framework/graphics/Graphics.h"

namespace Vilo {

Checkbox::Checkbox(Image* offImage, Image* onImage, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mOffImage(offImage), mOnImage(onImage) {
    mShowFingerOnHover = true;
}

void Checkbox::SetChecked(bool checked, bool tellListener) {
    mChecked = checked;
    // The state is stored first, so a listener that calls IsChecked during the report already gets
    // the new value.
    if (tellListener && mListener != nullptr) mListener->CheckboxChecked(mId, checked);
    MarkDirty();
}

void Checkbox::Draw(Graphics* g) {
    Widget::Draw(g);
    // The width of mOnSrc picks the mode: zero means two separate images, anything else means
    // rectangles of the unchecked image.
    if (mOnSrc.width == 0 && mOffImage != nullptr && mOnImage != nullptr) {
        g->DrawImage(mChecked ? mOnImage : mOffImage, 0, 0);
    } else if (mOnSrc.width != 0 && mOffImage != nullptr) {
        // Both states are rectangles of the one image.
        g->DrawImage(mOffImage, 0, 0, mChecked ? mOnSrc : mOffSrc);
    } else if (mOffImage == nullptr && mOnImage == nullptr) {
        g->SetColor(mFrameColor);
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(mFillColor);
        g->FillRect(1, 1, mWidth - 2, mHeight - 2);
        if (mChecked) {
            g->SetColor(mCrossColor);
            g->DrawLine(1, 1, mWidth - 2, mHeight - 2);
            g->DrawLine(mWidth - 1, 1, 1, mHeight - 2);
        }
    }
}

// Every release routed to the box toggles it, wherever the pointer is.
void Checkbox::MouseUp(int x, int y, int button, int clickCount) {
    Widget::MouseUp(x, y, button, clickCount);
    SetChecked(!mChecked, true);
}

void Checkbox::GamepadButtonDown(GamepadButton button, int player, unsigned flags) {
    if (button != 6) {
        Widget::GamepadButtonDown(button, player, flags);
        return;
    }
    // Presses with bit 0 of the flags set must not toggle, or one press could flip the box several
    // times.
    if (flags & 1) return;
    OnPressed();
    mIsDown = true;
    SetChecked(!mChecked, true);
}

void Checkbox::GamepadButtonUp(GamepadButton button, int player, unsigned flags) {
    // The release of button 6 stops here, since the press has already done the toggle.
    if (button != 6) Widget::GamepadButtonUp(button, player, flags);
}

} // namespace Vilo
