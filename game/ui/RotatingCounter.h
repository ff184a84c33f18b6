#pragma once

#include "framework/app/Widget.h"
#include "framework/foundation/Rect.h"

namespace Vilo {

class Font;

// One wheel of a rotating counter. Its y is the character's current scroll
// position; each roll moves it up one cell and shows the next character.
class RotatingSeg : public Widget {
public:
    using Widget::Draw;
    virtual void Draw(Graphics* g, float offsetY);
    // Advances the roll by one update; true when a roll was completed.
    void Roll(int restY, int topY);
    // The character that rolls in after the current one.
    wchar_t NextChar() const;

    wchar_t mChar = L'0';
    int mPendingRolls = 0;
    int mCellX = 0, mCellY = 0, mCellWidth = 0, mCellHeight = 0;
    Font* mFont = nullptr;
    bool mRollToMax = false;
    int mIndex = 0;
};

// A three-digit odometer: each wheel rolls upward to its next digit, a
// higher wheel only while all lower ones show 9, and a count reaching the
// maximum turns the wheels into "MAX". Its owner updates and draws it; it
// is not placed in the widget tree.
class RotatingCounter : public Widget {
public:
    RotatingCounter(int value, TRect<int> rect, Font* font);
    ~RotatingCounter() override;
    RotatingCounter(const RotatingCounter&) = delete;
    RotatingCounter& operator=(const RotatingCounter&) = delete;

    // Shows a value at once (a value below 0 as 0); nothing when it is the current one.
    void ResetCounter(int value);
    // Rolls the wheels forward; an amount that would lower the value
    // re-sets the wheels to the new value instead.
    void IncByNum(int amount);
    void Update() override;
    using Widget::Draw;
    virtual void Draw(Graphics* g, float offsetY);

    RotatingSeg* mSegs[3];
    TRect<int> mRect;
    Font* mFont;
    int mMaximum = 999;
    int mValue = -1;

private:
    int RestY() const;
};

} // namespace Vilo
