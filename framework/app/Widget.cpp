/*
 * Gives a widget its default behaviour: state changes mark it for redrawing, and input is
 * translated or passed on. Touches become mouse calls, and signed click counts become a button and
 * a count. Focus, gamepad selection and mouse tracking belong to the WidgetManager that mManager
 * points to; it is null while the widget is not attached, so code that needs it tests it first.
 * Drawing helpers work on a Graphics supplied by the caller, and WidgetRemovedHelper undoes the
 * manager's ties to a whole subtree.
 */
#include "framework/app/Widget.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/SysFont.h"
#include "framework/platform/ios/Touch.h"

namespace Vilo {

// One setting shared by all widgets; ColoredStringScope copies it into a Graphics for the length
// of a text call.
bool Widget::mWriteColoredString = true;

Widget::~Widget() { mColors.clear(); }

void Widget::SetVisible(bool visible) {
    if (visible == mVisible) return;
    mVisible = visible;
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    // The widget under a resting pointer may have changed, so the manager is told without waiting
    // for a mouse move.
    if (mManager != nullptr) mManager->RehupMouse();
}

void Widget::SetColors(const int (*table)[3], int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i) SetColor(i, Color(table[i][0], table[i][1], table[i][2]));
    // Needed for a count of 0: the loop then marks nothing, although the old colours are gone.
    MarkDirty();
}

void Widget::SetColors(const int (*table)[4], int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i) SetColor(i, Color(table[i][0], table[i][1], table[i][2], table[i][3]));
    MarkDirty();
}

// Negative indices are ignored.
void Widget::SetColor(int index, const Color& color) {
    if (index < 0) return;
    // Gaps are filled with default colours: setting index 5 in an empty list makes six entries,
    // the first five default.
    if (mColors.size() <= static_cast<size_t>(index)) mColors.resize(static_cast<size_t>(index) + 1, Color());
    mColors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

// An index out of range gives the shared default colour. The reference may point into mColors, so
// it must not be kept across SetColor or SetColors, which can move or clear the entries.
const Color& Widget::GetColor(int index) {
    static const Color kBlack;
    return index >= 0 && static_cast<size_t>(index) < mColors.size() ? mColors[static_cast<size_t>(index)] : kBlack;
}

Color Widget::GetColor(int index, const Color& fallback) {
    return index >= 0 && static_cast<size_t>(index) < mColors.size() ? mColors[static_cast<size_t>(index)] : fallback;
}

void Widget::SetDisabled(bool disabled) {
    if (disabled == mDisabled) return;
    mDisabled = disabled;
    if (disabled && mManager != nullptr) mManager->DisableWidget(this);
    MarkDirty();
    // A widget enabled beneath a resting pointer has the last mouse position replayed, so that it
    // can react before the mouse moves.
    if (!disabled && mManager != nullptr && Contains(mManager->mLastMouseX, mManager->mLastMouseY))
        mManager->MousePosition(mManager->mLastMouseX, mManager->mLastMouseY);
}

void Widget::ShowFinger(bool on) {
    if (mManager != nullptr) mManager->mApp->SetCursor(on ? 1 : 0);
}

void Widget::Resize(int x, int y, int width, int height) {
    if (x == mX && y == mY && width == mWidth && height == mHeight) return;
    // Marked once with the old bounds and again after the change, so that both the area left and
    // the area taken are redrawn.
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mManager != nullptr) mManager->RehupMouse();
}

// Code 9 moves the focus to mTabNext, or to mTabPrev while the manager has key 16 down. A null
// link leaves the focus where it is.
void Widget::KeyDown(KeyCode code) {
    if (code != 9 || mManager == nullptr) return;
    Widget* target = mManager->mKeyDown[16] ? mTabPrev : mTabNext;
    if (target != nullptr) mManager->SetFocus(target);
}

// Signed click counts: 3 is the middle button, negative counts the right.
static void MapClick(int clickCount, int* button, int* count) {
    // 3 is tested first, so a triple click of button 0 cannot be expressed. A count of 2 gives
    // button 0 twice, and -2 gives button 1 twice.
    if (clickCount == 3) {
        *button = 2;
        *count = 1;
    } else if (clickCount >= 0) {
        *button = 0;
        *count = clickCount;
    } else {
        *button = 1;
        *count = -clickCount;
    }
}

void Widget::MouseDown(int x, int y, int clickCount) {
    int button = 0, count = 0;
    MapClick(clickCount, &button, &count);
    MouseDown(x, y, button, count);
}

void Widget::MouseUp(int x, int y, int clickCount) {
    // One release makes two calls, the plain overload first and then the one with button and
    // count.
    MouseUp(x, y);
    int button = 0, count = 0;
    MapClick(clickCount, &button, &count);
    MouseUp(x, y, button, count);
}

// A touch acts as a single click of button 0, since MapClick turns 1 into button 0 and count 1.
void Widget::TouchBegan(Touch* touch) { MouseDown(touch->mX, touch->mY, 1); }
void Widget::TouchMoved(Touch* touch) { MouseDrag(touch->mX, touch->mY); }
void Widget::TouchEnded(Touch* touch) { MouseUp(touch->mX, touch->mY, 1); }

// The slot order must match button values 0 to 3, which GamepadButtonDown uses as indices. Null
// means no neighbour; a linked widget must stay alive while the link is followed.
void Widget::SetGamepadLinks(Widget* left, Widget* right, Widget* up, Widget* down) {
    mGamepadLinks[0] = left;
    mGamepadLinks[1] = right;
    mGamepadLinks[2] = up;
    mGamepadLinks[3] = down;
}

void Widget::GamepadButtonDown(GamepadButton button, int player, unsigned flags) {
    if (button >= 0 && button <= 3 && mManager != nullptr) {
        // Hidden neighbours are skipped along the same link; a cycle of
        // hidden widgets ends the search instead of looping.
        Widget* target = mGamepadLinks[button];
        for (int steps = 0; target != nullptr && !target->mVisible && target != this && steps < 1024; ++steps)
            target = target->mGamepadLinks[button];
        // The search can also stop at a hidden widget, by coming back to this one or reaching the
        // step limit, so visibility is tested again. Directions are passed as 1 to 4, leaving 0
        // for the call that clears the selection.
        if (target != nullptr && target->mVisible) mManager->SetGamepadSelection(target, button + 1);
    }
    // The parent gets the press even when a link has just moved the selection.
    if (mGamepadParent != nullptr) mGamepadParent->GamepadButtonDown(button, player, flags);
}

void Widget::GamepadButtonUp(GamepadButton button, int player, unsigned flags) {
    if (mGamepadParent != nullptr) mGamepadParent->GamepadButtonUp(button, player, flags);
}

void Widget::GamepadAxisMove(GamepadAxis axis, int player, float value) {
    if (mGamepadParent != nullptr) mGamepadParent->GamepadAxisMove(axis, player, value);
}

// Zero and negative values count as one digit; 999 gives 3 and 1000 gives 4. The power is a long
// long because a ten-digit value pushes it to 10000000000, past the range of int.
int Widget::GetNumDigits(int value) {
    int digits = 1;
    for (long long power = 10; power <= value; power *= 10) ++digits;
    return digits;
}

// y is the baseline, so the returned rectangle starts one ascent above it. Text of width 41 in a
// widget of width 100 starts at x 29; wider text gets a negative x and overhangs both sides.
TRect<int> Widget::WriteCenteredLine(Graphics* g, int y, const std::wstring& text) {
    Font* font = g->GetFont();
    const int width = g->StringWidth(text);
    const int x = (mWidth - width) / 2;
    g->DrawString(text, x, y);
    return font != nullptr ? TRect<int>(x, y - font->GetAscent(), width, font->GetHeight()) : TRect<int>(x, y, 0, 0);
}

TRect<int> Widget::WriteCenteredLine(Graphics* g, int y, const std::wstring& text, Color color, Color shadowColor,
                                     const TPoint<int>& offset) {
    Font* font = g->GetFont();
    const int width = g->StringWidth(text);
    const int x = (mWidth - width) / 2;
    // The shadow is drawn first so that the text covers it. The Graphics is left set to the text
    // colour.
    g->SetColor(shadowColor);
    g->DrawString(text, x + offset.x, y + offset.y);
    g->SetColor(color);
    g->DrawString(text, x, y);
    if (font == nullptr) return TRect<int>(x, y, 0, 0);
    // The rectangle encloses text and shadow. An offset of (-2, 3) moves the left edge 2 to the
    // left, adds 2 to the width and 3 to the height, and leaves the top alone.
    return TRect<int>(x + std::min(offset.x, 0), y + std::min(offset.y, 0) - font->GetAscent(),
                      width + std::abs(offset.x), font->GetHeight() + std::abs(offset.y));
}

namespace {

// Sets the Graphics' coloured-text switch to the widgets' setting for the
// life of the scope.
class ColoredStringScope {
public:
    explicit ColoredStringScope(Graphics* g) : mGraphics(g), mOld(g->mWriteColoredString) {
        g->mWriteColoredString = Widget::mWriteColoredString;
    }
    ~ColoredStringScope() { mGraphics->mWriteColoredString = mOld; }
    // Not copyable, because a copy would restore the old switch a second time, at the end of its
    // own life.
    ColoredStringScope(const ColoredStringScope&) = delete;
    ColoredStringScope& operator=(const ColoredStringScope&) = delete;

private:
    Graphics* mGraphics;
    bool mOld;
};

} // namespace

int Widget::WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification, bool draw,
                        int offset, int length) {
    ColoredStringScope scope(g);
    return g->WriteString(text, x, y, width, justification, draw, offset, length, -1);
}

int Widget::WriteWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text, int lineSpacing,
                             int justification) {
    ColoredStringScope scope(g);
    return g->WriteWordWrapped(rect, text, lineSpacing, justification, nullptr, -1, nullptr, nullptr, true);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing) {
    return g->GetWordWrappedHeight(width, text, lineSpacing, nullptr, nullptr);
}

// The strip holds ten glyphs of equal width, 0 to 9 from left to right. The value must not be
// negative, as its remainders would then pick positions outside the strip.
void Widget::WriteNumberFromStrip(Graphics* g, int value, int x, int y, Image* strip, int spacing) {
    const int glyphWidth = strip->GetWidth() / 10;
    const int digits = GetNumDigits(value);
    long long power = 1;
    for (int i = 1; i < digits; ++i) power *= 10;
    for (int j = 0; j < digits; ++j, power /= 10) {
        // Digits come highest first: 305 starts with power 100 and yields 3, 0 and 5.
        const int digit = static_cast<int>(value / power % 10);
        const int glyphX = x + j * (spacing + glyphWidth);
        g->PushState();
        g->ClipRect(glyphX, y, glyphWidth, strip->GetHeight());
        // The strip is shifted left until the wanted digit lies in the clip: with glyphs 20 wide,
        // digit 3 draws it 60 to the left. PopState then drops the clip before the next digit.
        g->DrawImage(strip, glyphX - glyphWidth * digit, y);
        g->PopState();
    }
}

// The right and bottom edges are excluded, so widgets side by side never share a point: mX 10 with
// width 5 covers 10 to 14.
bool Widget::Contains(int x, int y) { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }

TRect<int> Widget::GetInsetRect() {
    return TRect<int>(mX + mInsets.left, mY + mInsets.top, mWidth - mInsets.left - mInsets.right,
                      mHeight - mInsets.top - mInsets.bottom);
}

void Widget::DeferOverlay(int priority) {
    if (mManager != nullptr) mManager->DeferOverlay(this, priority);
}

void Widget::WidgetRemovedHelper() {
    if (mManager == nullptr) return;
    // Children are detached first, while this widget still has its manager. Their
    // RemovedFromManager runs inside this loop and must not change mChildren.
    for (Widget* child : mChildren) child->WidgetRemovedHelper();
    WidgetManager* manager = mManager;
    manager->DisableWidget(this);
    // Saved modal states may still name this widget; clearing them keeps a later restore from
    // returning to a removed one.
    for (PreModalInfo& info : manager->mPreModalStack) {
        if (info.mPrevBaseModalWidget == this) info.mPrevBaseModalWidget = nullptr;
        if (info.mPrevFocusWidget == this) info.mPrevFocusWidget = nullptr;
    }
    RemovedFromManager(manager);
    MarkDirtyFull();
    if (manager->mGamepadSelection == this) manager->SetGamepadSelection(nullptr, 0);
    // Cleared last, so that RemovedFromManager and MarkDirtyFull still find the manager set.
    mManager = nullptr;
}

// The font is newly allocated and the caller owns it.
Font* NewFallbackFont(int pointSize, int script) {
    return new SysFont(gViloAppBase, "Arial Unicode MS", pointSize, script);
}

} // namespace Vilo
