#pragma once

#include "framework/app/Widget.h"

namespace Vilo {

class Image;

// Reports of a check box: its id and its new state.
class CheckboxListener {
public:
    virtual void CheckboxChecked(int, bool) {}

protected:
    ~CheckboxListener() = default;
};

// A two-state box drawn from images (two, or two rectangles of the unchecked
// image) or, without images, as a small box with a cross.
class Checkbox : public Widget {
public:
    Checkbox(Image* offImage, Image* onImage, int id, CheckboxListener* listener);

    using Widget::MouseUp;

    void Draw(Graphics* g) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void GamepadButtonDown(GamepadButton button, int player, unsigned flags) override;
    void GamepadButtonUp(GamepadButton button, int player, unsigned flags) override;

    // Stores the state; tells the listener only when asked to.
    virtual void SetChecked(bool checked, bool tellListener);
    virtual bool IsChecked() { return mChecked; }
    // Called when gamepad button 6 presses the box.
    virtual void OnPressed() {}

    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    Image* mOffImage;
    Image* mOnImage;
    TRect<int> mOnSrc, mOffSrc;
    Color mFrameColor{255, 255, 255};
    Color mFillColor{80, 80, 80};
    Color mCrossColor{255, 255, 0};
};

} // namespace Vilo
