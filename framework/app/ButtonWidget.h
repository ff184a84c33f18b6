#pragma once

#include <functional>
#include <string>

#include "framework/app/ButtonListener.h"
#include "framework/app/Widget.h"

namespace Vilo {

class Font;
class Image;

// The push button: a label or an icon over a drawn bevel or over state
// images (normal, over, pressed, disabled), with an optional fade of the
// over image. Reports to its listener with its id.
class ButtonWidget : public Widget {
public:
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    using Widget::MouseDown;
    using Widget::MouseUp;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void GotGamepadSelection(WidgetLinkDir direction) override;
    void LostGamepadSelection() override;
    void GamepadButtonDown(GamepadButton button, int player, unsigned flags) override;
    void GamepadButtonUp(GamepadButton button, int player, unsigned flags) override;

    // Whether a state has a picture: its own image or a rectangle cut from
    // the normal image.
    virtual bool HaveButtonImage(Image* image, const TRect<int>& source);
    virtual void DrawButtonImage(Graphics* g, Image* image, const TRect<int>& source, int x, int y);
    // Keeps a private copy of the font.
    virtual void SetFont(Font* font);
    virtual bool IsButtonDown();
    // Called when gamepad button 6 presses the button.
    virtual void OnPressed() {}

    int mId;
    std::wstring mLabel;
    int mLabelAlign = 0; // 0 centred, 1 right-aligned, otherwise at x 0
    Font* mFont = nullptr; // owned
    Image* mNormalImage = nullptr;
    Image* mIconImage = nullptr;
    Image* mHoverImage = nullptr;
    Image* mPressedImage = nullptr;
    Image* mDisabledImage = nullptr;
    TRect<int> mNormalSrc, mHoverSrc, mPressedSrc, mDisabledSrc;
    bool mInvertPress = false;
    bool mSkipDraw = false;
    bool mSkipFrame = false;
    ButtonListener* mListener;
    int mGamepadPlayer = -1;
    double mHoverFade = 0;
    double mHoverFadeOutStep = 0;
    double mHoverFadeInStep = 0;
    int mIconOffsetX = 0, mIconOffsetY = 0;

protected:
    // The text colour: colour 1 while the pointer is over, else colour 0.
    const Color& TextColor() { return GetColor(mIsOver ? 1 : 0); }
    // Draws the over state blended in by mHoverFade, over the normal state
    // while the fade is partial; drawState(true) draws the over state.
    void DrawHoverFade(Graphics* g, bool haveNormal, const std::function<void(bool over)>& drawState);

private:
    // Marks the button dirty when entering or leaving changes its look.
    void MarkDirtyOnHover();
    // The icon, else the label, offset by (d, d) from its place.
    void DrawContent(Graphics* g, int d);
};

} // namespace Vilo
