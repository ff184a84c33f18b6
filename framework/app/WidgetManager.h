#pragma once

#include <array>
#include <list>
#include <utility>
#include <vector>

#include "framework/app/Widget.h"

namespace Vilo {

class Image;
class ViloAppBase;

// One entry of the modal stack: the widget made modal and the state before it.
struct PreModalInfo {
    Widget* mBaseModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsMod mPrevBelowModalFlagsMod;
};

// The root of the widget tree: the per-frame update and draw, touch and key
// routing, focus, the pressed and over widgets, the modal stack and the
// deferred overlays.
class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(ViloAppBase* app);
    // The manager does not own its children; it frees only its own resources.
    ~WidgetManager() override { FreeResources(); }

    // Releases what the manager itself holds for drawing; the base holds nothing.
    virtual void FreeResources() {}

    void DisableWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    bool UpdateFrame();
    bool UpdateFrameF(float frac);
    bool DrawScreen();
    void DrawWidgetsTo(Graphics* g);
    void Resize(const TRect<int>& widgetSpace, const TRect<int>& mouseSource);
    void RemapMouse(int& x, int& y);

    int GetWidgetFlags();
    void InitModalFlags(ModalFlags* flags);
    Widget* GetAnyWidgetAt(int x, int y, int* outX, int* outY);
    Widget* GetWidgetAt(int x, int y, int* outX, int* outY);

    void MouseEnter(Widget* widget);
    void MouseLeave(Widget* widget);
    void DoMouseUps(Widget* widget, int buttons);
    void MousePosition(int x, int y);
    void RehupMouse();

    void TouchBegan(Touch* touch);
    void TouchMoved(Touch* touch);
    void TouchEnded(Touch* touch);
    void TouchesCanceled() {}

    // A key press marks the key as held until its release; KeyUp clears the
    // mark and passes the release to the focus widget.
    bool KeyDown(KeyCode code);
    bool KeyUp(KeyCode code);
    bool KeyChar(wchar_t ch);

    void SetBaseModal(Widget* widget, const FlagsMod& belowMod);
    void AddBaseModal(Widget* widget, const FlagsMod& belowMod);
    void AddBaseModal(Widget* widget) { AddBaseModal(widget, mDefaultBelowModalFlagsMod); }
    void RemoveBaseModal(Widget* widget);

    void DeferOverlay(Widget* widget, int priority);
    void FlushDeferredOverlayWidgets(int maxPriority);

    Widget* GetGamepadSelection() { return mGamepadSelection; }
    void SetGamepadSelection(Widget* widget, WidgetLinkDir direction);
    void GamepadButtonDown(GamepadButton button, int player, unsigned flags);
    void GamepadButtonUp(GamepadButton button, int player, unsigned flags);
    void GamepadAxisMove(GamepadAxis axis, int player, float value);

    Widget* mTabTarget = nullptr;
    Graphics* mCurrentGraphics = nullptr;
    ViloAppBase* mApp;
    Image* mScreenImage = nullptr;
    std::vector<std::pair<Widget*, int>> mDeferredOverlays;
    int mMinDeferredPriority = 2147483647;
    bool mAppHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mPressedWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    Widget* mGamepadSelection = nullptr;
    FlagsMod mLostFocusFlagsMod;
    FlagsMod mBelowModalFlagsMod;
    FlagsMod mDefaultBelowModalFlagsMod{0, WIDGET_FLAG_MOUSE | WIDGET_FLAG_FOCUS};
    std::list<PreModalInfo> mPreModalStack;
    TRect<int> mWidgetSpaceRect;
    TRect<int> mMouseSourceRect;
    bool mMouseIn = false;
    int mLastMouseX = -1, mLastMouseY = -1;
    // The touches the manager has taken since it was made. The pointer's
    // place goes back to (-1, -1) when a touch ends, so a click leaves no
    // other mark; tests tell by the count whether one reached the game.
    int mTouchesBegun = 0;
    int mDownButtons = 0;
    std::array<bool, 255> mKeyDown{};
    int mWidgetFlags = 0x3D;

private:
    // Per top-level widget, what the widgets drawn after it hide of it.
    std::vector<TRect<int>> OpaqueRects(const std::vector<Widget*>& children);
    // The pressed widget loses the touch it holds (it is disabled or goes
    // below a modal widget): it gets the pending button-ups, then the
    // touch's cancel.
    void TakePress();
    // Rewrites the touch into the widget's own coordinates.
    void ToWidget(Touch* touch, Widget* widget);
    bool AcceptsGamepadPlayer(int player);
};

} // namespace Vilo
