#pragma once

#include <string>
#include <vector>

#include "framework/app/WidgetContainer.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/Insets.h"

namespace Vilo {

class Font;
class Image;
struct Touch;
using KeyCode = int;
using GamepadButton = int;
using GamepadAxis = int;
using WidgetLinkDir = int;

// A rectangular element of the tree: visibility, enabled state, focus,
// pressed and over marks, a colour table, hit insets and tab and gamepad
// neighbours. It draws and receives input in its own coordinates.
class Widget : public WidgetContainer {
public:
    Widget() = default;
    ~Widget() override;

    virtual void OrderInManagerChanged() {}
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() { return mVisible; }
    virtual void SetColors(const int (*table)[3], int count);
    virtual void SetColors(const int (*table)[4], int count);
    virtual void SetColor(int index, const Color& color);
    virtual const Color& GetColor(int index);
    virtual Color GetColor(int index, const Color& fallback);
    virtual void SetDisabled(bool disabled);
    virtual void ShowFinger(bool on);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Resize(const TRect<int>& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }
    virtual void Move(int x, int y) { Resize(x, y, mWidth, mHeight); }
    virtual bool WantsFocus() { return mWantsFocus; }
    // The rectangle, in the widget's own coordinates, that its drawing of
    // this frame replaces with opaque pixels: what the widgets before it draw
    // there cannot show. Empty: none known.
    virtual TRect<int> GetOpaqueRect() { return {}; }
    virtual void DrawOverlay(Graphics*) {}
    virtual void DrawOverlay(Graphics* g, int) { DrawOverlay(g); }
    virtual void GotFocus() { mHasFocus = true; }
    virtual void LostFocus() { mHasFocus = false; }
    virtual void KeyChar(wchar_t) {}
    virtual void KeyDown(KeyCode code);
    virtual void KeyUp(KeyCode) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int, int) {}
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseDown(int, int, int, int) {}
    virtual void MouseUp(int, int) {}
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseUp(int, int, int, int) {}
    virtual void MouseDrag(int, int) {}
    virtual void MouseWheel(int) {}
    virtual bool IsPointVisible(int, int) { return true; }
    virtual void TouchBegan(Touch* touch);
    virtual void TouchMoved(Touch* touch);
    virtual void TouchEnded(Touch* touch);
    virtual void TouchesCanceled() { mIsDown = false; }
    virtual void SetGamepadLinks(Widget* left, Widget* right, Widget* up, Widget* down);
    virtual void SetGamepadParent(Widget* parent) { mGamepadParent = parent; }
    virtual void GotGamepadSelection(WidgetLinkDir) { mGamepadSelected = true; }
    virtual void LostGamepadSelection() { mGamepadSelected = false; }
    virtual void GamepadButtonDown(GamepadButton button, int player, unsigned flags);
    virtual void GamepadButtonUp(GamepadButton button, int player, unsigned flags);
    virtual void GamepadAxisMove(GamepadAxis axis, int player, float value);
    // Text in the Graphics' current font and colour.
    virtual TRect<int> WriteCenteredLine(Graphics* g, int y, const std::wstring& text);
    virtual TRect<int> WriteCenteredLine(Graphics* g, int y, const std::wstring& text, Color color,
                                         Color shadowColor, const TPoint<int>& offset);
    virtual int WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                            bool draw, int offset, int length);
    virtual int WriteWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text, int lineSpacing,
                                 int justification);
    virtual int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing);
    virtual int GetNumDigits(int value);
    // Draws the value with the glyphs 0 to 9 that lie side by side in the strip.
    virtual void WriteNumberFromStrip(Graphics* g, int value, int x, int y, Image* strip, int spacing);
    virtual bool Contains(int x, int y);
    virtual TRect<int> GetInsetRect();

    // Asks the manager to draw this widget's overlay later in this draw.
    void DeferOverlay(int priority);
    // Detaches the widget's subtree from the manager's roles on removal.
    void WidgetRemovedHelper();

    bool mVisible = true;
    bool mHitTestable = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Insets mInsets;
    bool mShowFingerOnHover = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
    bool mGamepadSelected = false;
    Widget* mGamepadParent = nullptr;
    Widget* mGamepadLinks[4] = {nullptr, nullptr, nullptr, nullptr};

    static bool mWriteColoredString;
};

// The system font a control without a font of its own creates on first
// need: "Arial Unicode MS" at the given size, for the application.
Font* NewFallbackFont(int pointSize, int script = 0);

} // namespace Vilo
