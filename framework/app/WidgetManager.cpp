/*
 * Runs the widget tree as its root and decides which widget gets an event. UpdateFrame and
 * DrawScreen set up one flag word for widgets below the base modal one and one for the rest, then
 * walk the tree. Touches are hit-tested in the manager's coordinates and then shifted into the
 * target's; the pressed widget keeps the touch until it ends or is taken away. Keys go to the
 * focus widget, gamepad input to a separate selection. Callbacks may change this shared state, so
 * several handlers clear a field before they call the widget.
 */
#include "framework/app/WidgetManager.h"

#include <algorithm>
#include <climits>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/render/RenderDevice3D.h"
#include "framework/platform/ios/Touch.h"

namespace Vilo {

// Being its own manager, the root passes the pointer on to each child added to it, and its own
// walks do not stop at a null manager.
WidgetManager::WidgetManager(ViloAppBase* app) : mApp(app) { mManager = this; }

bool WidgetManager::UpdateFrame() {
    ModalFlags flags;
    InitModalFlags(&flags);
    ++mUpdateCount;
    // Matching the counts makes UpdateAll skip the manager's own Update and go on to the children.
    mLastManagerUpdateCount = mUpdateCount;
    UpdateAll(&flags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float frac) {
    ModalFlags flags;
    InitModalFlags(&flags);
    UpdateFAll(&flags, frac);
    return mDirty;
}

namespace {

// Draws one top-level widget: accelerated drawing filters, software drawing
// stretches fast.
void DrawTopLevel(Widget* widget, ModalFlags* flags, Graphics& g, bool accelerated, int dx, int dy) {
    g.PushState();
    g.SetFastStretch(!accelerated);
    g.SetLinearBlend(accelerated);
    g.Translate(dx + widget->mX, dy + widget->mY);
    widget->DrawAll(flags, &g);
    g.PopState();
}

} // namespace

bool WidgetManager::DrawScreen() {
    ModalFlags flags;
    InitModalFlags(&flags);
    bool drew = false;
    mMinDeferredPriority = INT_MAX;
    mDeferredOverlays.clear();

    Graphics screen(mScreenImage);
    mCurrentGraphics = &screen;
    RenderDevice3D* device = screen.Get3D() != nullptr ? screen.Get3D()->GetRenderDevice() : nullptr;
    {
        Graphics g(screen);
        g.Translate(-mWidgetSpaceRect.x, -mWidgetSpaceRect.y);
        const bool accelerated = mApp->Is3DAccelerated();
        // A snapshot, so that indexes keep matching the opaque rectangles if a Draw changes the
        // child list.
        const std::vector<Widget*> children(mChildren.begin(), mChildren.end());
        const std::vector<TRect<int>> opaque = device != nullptr ? OpaqueRects(children) : std::vector<TRect<int>>();
        for (size_t i = 0; i < children.size(); ++i) {
            Widget* widget = children[i];
            if (widget == mBaseModalWidget) flags.mIsOver = true;
            if (!widget->mVisible) continue;
            if (device != nullptr) device->SetOccluded(opaque[i]);
            DrawTopLevel(widget, &flags, g, accelerated, 0, 0);
            drew = true;
            widget->mDirty = false;
        }
        // Cleared before the remaining overlays, which lie on top and must not be treated as
        // hidden.
        if (device != nullptr) device->SetOccluded({});
    }
    FlushDeferredOverlayWidgets(INT_MAX);
    mCurrentGraphics = nullptr;
    return drew;
}

// For each top-level widget, the largest of the opaque rectangles (on the
// screen) of the visible widgets drawn after it, which hides what it draws
// there.
std::vector<TRect<int>> WidgetManager::OpaqueRects(const std::vector<Widget*>& children) {
    std::vector<TRect<int>> hidden(children.size());
    TRect<int> largest;
    for (size_t i = children.size(); i-- > 0;) {
        // Stored before the widget's own rectangle counts, so it never hides itself. With opaque
        // areas of none, 50x50 and 100x100 from back to front, the first two get the 100x100 one
        // and the last gets an empty one.
        hidden[i] = largest;
        Widget* widget = children[i];
        if (!widget->mVisible) continue;
        TRect<int> own = widget->GetOpaqueRect();
        own.x += widget->mX - mWidgetSpaceRect.x;
        own.y += widget->mY - mWidgetSpaceRect.y;
        if (int64_t(own.width) * own.height > int64_t(largest.width) * largest.height) largest = own;
    }
    return hidden;
}

void WidgetManager::DrawWidgetsTo(Graphics* target) {
    // Cancels the offset that DrawTopLevel and the overlay flush subtract, so widgets land at
    // their own mX and mY on the target.
    target->Translate(mWidgetSpaceRect.x, mWidgetSpaceRect.y);
    Graphics g(*target);
    mCurrentGraphics = &g;
    std::vector<std::pair<Widget*, int>> saved;
    // Overlays already queued are put aside, so the flush below draws only those of this pass.
    saved.swap(mDeferredOverlays);
    ModalFlags flags;
    InitModalFlags(&flags);
    const bool accelerated = g.Is3D();
    const WidgetList children = mChildren;
    for (Widget* widget : children)
        if (widget->mVisible) DrawTopLevel(widget, &flags, g, accelerated, -mWidgetSpaceRect.x, -mWidgetSpaceRect.y);
    FlushDeferredOverlayWidgets(INT_MAX);
    mDeferredOverlays.swap(saved);
    mCurrentGraphics = nullptr;
}

void WidgetManager::Resize(const TRect<int>& widgetSpace, const TRect<int>& mouseSource) {
    mWidgetSpaceRect = widgetSpace;
    mMouseSourceRect = mouseSource;
    mWidth = widgetSpace.width + 2 * widgetSpace.x;
    mHeight = widgetSpace.height + 2 * widgetSpace.y;
}

void WidgetManager::RemapMouse(int& x, int& y) {
    // An empty source would divide by zero.
    if (mMouseSourceRect.width == 0 || mMouseSourceRect.height == 0) return;
    // Multiplies before dividing to keep integer precision: with a source at 10 of width 300 and a
    // widget space at 20 of width 600, x 160 becomes 150 * 600 / 300 + 20 = 320.
    x = (x - mMouseSourceRect.x) * mWidgetSpaceRect.width / mMouseSourceRect.width + mWidgetSpaceRect.x;
    y = (y - mMouseSourceRect.y) * mWidgetSpaceRect.height / mMouseSourceRect.height + mWidgetSpaceRect.y;
}

int WidgetManager::GetWidgetFlags() {
    return mAppHasFocus ? mWidgetFlags : GetModFlags(mWidgetFlags, mLostFocusFlagsMod);
}

void WidgetManager::InitModalFlags(ModalFlags* flags) {
    // Without a modal widget everything counts as over from the start; otherwise the walk begins
    // with the under flags and switches at that widget.
    flags->mIsOver = mBaseModalWidget == nullptr;
    flags->mOverFlags = GetWidgetFlags();
    flags->mUnderFlags = GetModFlags(flags->mOverFlags, mBelowModalFlagsMod);
}

Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* outX, int* outY) {
    bool found = false;
    return GetWidgetAtHelper(x, y, GetWidgetFlags(), &found, outX, outY);
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* outX, int* outY) {
    Widget* widget = GetAnyWidgetAt(x, y, outX, outY);
    // A disabled widget still blocks the point: the result is null, not the widget behind it.
    return widget != nullptr && widget->mDisabled ? nullptr : widget;
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget) return;
    if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
    // A widget of another manager clears the focus. While the application is out of focus the
    // widget is only recorded, without GotFocus.
    if (widget != nullptr && widget->mManager == this) {
        mFocusWidget = widget;
        if (mAppHasFocus) widget->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::DisableWidget(Widget* widget) {
    if (widget == mOverWidget) {
        // The role is dropped before the widget hears of it, so a callback that leads here again
        // finds nothing left to drop.
        mOverWidget = nullptr;
        MouseLeave(widget);
    }
    if (widget == mPressedWidget) TakePress();
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (widget == mBaseModalWidget) mBaseModalWidget = nullptr;
}

void WidgetManager::MouseEnter(Widget* widget) {
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mShowFingerOnHover) widget->ShowFinger(true);
}

void WidgetManager::MouseLeave(Widget* widget) {
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mShowFingerOnHover) widget->ShowFinger(false);
}

void WidgetManager::DoMouseUps(Widget* widget, int buttons) {
    static const int kClickCounts[3] = {1, -1, 3};
    for (int bit = 0; bit < 3; ++bit) {
        if (!(buttons & (1 << bit))) continue;
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - widget->mX, mLastMouseY - widget->mY, kClickCounts[bit]);
    }
}

void WidgetManager::TakePress() {
    // Needs a pressed widget. The fields are cleared first, so the callbacks already see no press.
    Widget* pressed = mPressedWidget;
    const int buttons = mDownButtons;
    mPressedWidget = nullptr;
    mDownButtons = 0;
    DoMouseUps(pressed, buttons);
    // The touch ends here for the widget: one that follows touches itself
    // (a scroll view passing them to the child under the finger) lets the
    // child go, or its next touch, anywhere on it, would reach that child.
    pressed->TouchesCanceled();
}

void WidgetManager::MousePosition(int x, int y) {
    const int lastX = mLastMouseX, lastY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int localX = 0, localY = 0;
    Widget* widget = GetWidgetAt(x, y, &localX, &localY);
    if (widget != mOverWidget) {
        if (Widget* old = mOverWidget) {
            // Leaving comes before entering, and mOverWidget is null in between, so the old widget
            // is no longer recorded when its MouseLeave runs.
            mOverWidget = nullptr;
            MouseLeave(old);
        }
        if (widget != nullptr) {
            mOverWidget = widget;
            MouseEnter(widget);
            widget->MouseMove(localX, localY);
        }
    } else if (widget != nullptr && (x != lastX || y != lastY)) {
        widget->MouseMove(localX, localY);
    }
}

void WidgetManager::RehupMouse() {
    if (mPressedWidget != nullptr) {
        // During a press only a leave can come from here; TouchMoved brings the over state back
        // once the finger is on the pressed widget again.
        if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mPressedWidget) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            MouseLeave(old);
        }
    } else if (mMouseIn) {
        MousePosition(mLastMouseX, mLastMouseY);
    }
}

void WidgetManager::ToWidget(Touch* touch, Widget* widget) {
    const TPoint<int> origin = widget->GetAbsPos();
    // Changes the touch in place, so hit tests must come first. With the widget at (100, 50), a
    // touch at (130, 70) becomes (30, 20); the previous point shifts alike, which keeps the
    // distance moved.
    touch->mX -= origin.x;
    touch->mY -= origin.y;
    touch->mPrevX -= origin.x;
    touch->mPrevY -= origin.y;
}

void WidgetManager::TouchBegan(Touch* touch) {
    ++mTouchesBegun;
    MousePosition(touch->mX, touch->mY);
    Widget* target = mPressedWidget != nullptr ? mPressedWidget : GetWidgetAt(touch->mX, touch->mY, nullptr, nullptr);
    if (target != nullptr) ToWidget(touch, target);
    mDownButtons |= 1;
    // Recorded before SetFocus, so that DisableWidget can clear it if the focus change disables
    // the target.
    mPressedWidget = target;
    if (target == nullptr) return;
    if (target->WantsFocus()) SetFocus(target);
    // Focus changes may have removed or disabled the target.
    if (mPressedWidget != target) return;
    target->mIsDown = true;
    target->TouchBegan(touch);
}

void WidgetManager::TouchMoved(Touch* touch) {
    mMouseIn = true;
    mLastMouseX = touch->mX;
    mLastMouseY = touch->mY;
    Widget* pressed = mPressedWidget;
    if (pressed == nullptr) return;
    Widget* under = GetWidgetAt(touch->mX, touch->mY, nullptr, nullptr);
    ToWidget(touch, pressed);
    pressed->TouchMoved(touch);
    if (mPressedWidget != pressed) return; // the widget went away during its move
    // Sliding off the pressed widget sends a leave and sliding back an enter; no other widget is
    // entered during the touch.
    if (under == pressed && mOverWidget == nullptr) {
        mOverWidget = pressed;
        MouseEnter(pressed);
    } else if (under != pressed && mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        MouseLeave(old);
    }
}

void WidgetManager::TouchEnded(Touch* touch) {
    if (mPressedWidget != nullptr && (mDownButtons & 1)) {
        mDownButtons &= ~1;
        Widget* pressed = mPressedWidget;
        // Released before TouchEnded, so a widget disabled in its own callback is not sent a
        // cancel as well.
        if (mDownButtons == 0) mPressedWidget = nullptr;
        ToWidget(touch, pressed);
        pressed->mIsDown = false;
        pressed->TouchEnded(touch);
    } else {
        mDownButtons &= ~1;
    }
    // A lifted finger hovers nowhere; moving to (-1, -1) sends the over widget its leave, unless
    // it covers that point too.
    MousePosition(-1, -1);
}

bool WidgetManager::KeyDown(KeyCode code) {
    if (code >= 0 && code <= 254) mKeyDown[static_cast<size_t>(code)] = true;
    if (mFocusWidget != nullptr) mFocusWidget->KeyDown(code);
    return true;
}

bool WidgetManager::KeyUp(KeyCode code) {
    if (code >= 0 && code <= 254) mKeyDown[static_cast<size_t>(code)] = false;
    if (mFocusWidget != nullptr) mFocusWidget->KeyUp(code);
    return true;
}

bool WidgetManager::KeyChar(wchar_t ch) {
    // Tab (9) with key 17 held goes to mTabTarget alone and is dropped when there is none.
    if (ch == 9 && mKeyDown[17]) {
        if (mTabTarget != nullptr) mTabTarget->KeyChar(ch);
    } else if (mFocusWidget != nullptr) {
        mFocusWidget->KeyChar(ch);
    }
    return true;
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& belowMod) {
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowMod;
    if (belowMod.mRemoveFlags & WIDGET_FLAG_MOUSE) {
        // Descendants of the new modal widget come after it in the walk, so IsBelow is false for
        // them and they keep their state.
        if (mOverWidget != nullptr && IsBelow(mOverWidget, widget)) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            MouseLeave(old);
        }
        if (mPressedWidget != nullptr && IsBelow(mPressedWidget, widget)) TakePress();
    }
    if ((belowMod.mRemoveFlags & WIDGET_FLAG_FOCUS) && mFocusWidget != nullptr && IsBelow(mFocusWidget, widget)) {
        Widget* old = mFocusWidget;
        mFocusWidget = nullptr;
        old->LostFocus();
    }
}

void WidgetManager::AddBaseModal(Widget* widget, const FlagsMod& belowMod) {
    mPreModalStack.push_back({widget, mBaseModalWidget, mFocusWidget, mBelowModalFlagsMod});
    SetBaseModal(widget, belowMod);
}

void WidgetManager::RemoveBaseModal(Widget* widget) {
    // Only the latest modal widget can be removed; for another one the call does nothing.
    if (mPreModalStack.empty() || mPreModalStack.back().mBaseModalWidget != widget) return;
    while (!mPreModalStack.empty()) {
        const PreModalInfo info = mPreModalStack.back();
        SetBaseModal(info.mPrevBaseModalWidget, info.mPrevBelowModalFlagsMod);
        // Focus that another widget holds by now is left alone.
        if (mFocusWidget == nullptr && info.mPrevFocusWidget != nullptr) {
            mFocusWidget = info.mPrevFocusWidget;
            mFocusWidget->GotFocus();
        }
        mPreModalStack.pop_back();
        // Unwinding stops once a previous modal widget is restored. If A, the first one, was
        // disabled before B was added, both entries hold null, and removing B drops A's entry as
        // well.
        if (info.mPrevBaseModalWidget != nullptr) break;
    }
}

void WidgetManager::DeferOverlay(Widget* widget, int priority) {
    mDeferredOverlays.emplace_back(widget, priority);
    mMinDeferredPriority = std::min(mMinDeferredPriority, priority);
}

void WidgetManager::FlushDeferredOverlayWidgets(int maxPriority) {
    if (mCurrentGraphics == nullptr) return;
    Graphics g(*mCurrentGraphics);
    // Each round draws one priority, lowest first. With 3, 1, 3 queued and a limit of 2, the 1 is
    // drawn, next becomes 3 and the loop ends with both 3s still waiting.
    while (mMinDeferredPriority <= maxPriority) {
        int next = INT_MAX;
        // Goes by index and reads the size anew, as DrawOverlay may queue more and make the vector
        // move its storage.
        for (size_t i = 0; i < mDeferredOverlays.size(); ++i) {
            Widget* widget = mDeferredOverlays[i].first;
            const int priority = mDeferredOverlays[i].second;
            if (widget == nullptr) continue;
            if (priority == mMinDeferredPriority) {
                g.PushState();
                g.Translate(-mWidgetSpaceRect.x + widget->mX, -mWidgetSpaceRect.y + widget->mY);
                g.SetFastStretch(!g.Is3D());
                g.SetLinearBlend(g.Is3D());
                // Marked as done before the call, so a flush started from DrawOverlay does not
                // draw it twice.
                mDeferredOverlays[i].first = nullptr;
                widget->DrawOverlay(&g, priority);
                g.PopState();
            } else {
                next = std::min(next, priority);
            }
        }
        mMinDeferredPriority = next;
        // With a limit of INT_MAX the loop condition stays true, so this is the way out.
        if (next == INT_MAX) {
            mDeferredOverlays.clear();
            break;
        }
    }
}

void WidgetManager::SetGamepadSelection(Widget* widget, WidgetLinkDir direction) {
    // Unlike in SetFocus, choosing the same widget again sends it a loss first and then a new
    // selection.
    if (mGamepadSelection != nullptr) mGamepadSelection->LostGamepadSelection();
    if (widget != nullptr && widget->mManager == this) {
        mGamepadSelection = widget;
        if (mAppHasFocus) widget->GotGamepadSelection(direction);
    } else {
        mGamepadSelection = nullptr;
    }
}

bool WidgetManager::AcceptsGamepadPlayer(int player) {
    // With -1 as the active player, input from any player passes.
    return mApp->mActiveGamepadPlayer == -1 || mApp->mActiveGamepadPlayer == player;
}

void WidgetManager::GamepadButtonDown(GamepadButton button, int player, unsigned flags) {
    if (AcceptsGamepadPlayer(player) && mGamepadSelection) mGamepadSelection->GamepadButtonDown(button, player, flags);
}

void WidgetManager::GamepadButtonUp(GamepadButton button, int player, unsigned flags) {
    if (AcceptsGamepadPlayer(player) && mGamepadSelection) mGamepadSelection->GamepadButtonUp(button, player, flags);
}

void WidgetManager::GamepadAxisMove(GamepadAxis axis, int player, float value) {
    if (AcceptsGamepadPlayer(player) && mGamepadSelection) mGamepadSelection->GamepadAxisMove(axis, player, value);
}

} // namespace Vilo
