/*
 * Shows a number on three wheels that roll from one character to the next. IncByNum stores the new
 * value at once and gives each wheel a number of pending rolls; Update then works these off, so
 * the display trails the value. ResetCounter skips the rolling and sets characters, cells and
 * positions directly. The owner has to call Update and Draw itself, and the wheels belong to the
 * counter.
 */
#include "game/ui/RotatingCounter.h"

#include <algorithm>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

// Each wheel takes the letter at its own mIndex.
constexpr wchar_t kMax[] = L"MAX";
// Units a rolling wheel moves up per update.
constexpr int kRollStep = 15;

} // namespace

// ---------------------------------------------------------------- wheel

wchar_t RotatingSeg::NextChar() const {
    // Only the last pending roll leads to a letter; the rolls before it still go through the
    // digits.
    if (mRollToMax && mPendingRolls == 1) return kMax[mIndex];
    if (mChar == L'9') return L'0';
    return static_cast<wchar_t>(mChar + 1);
}

void RotatingSeg::Roll(int restY, int topY) {
    mY -= kRollStep;
    // With restY 100 and topY 60, y goes 85, 70, 55, and the third update completes the roll. The
    // overshoot of 5 is dropped when y returns to rest.
    if (mY > topY) return;
    const bool toMax = mRollToMax && mPendingRolls == 1;
    // NextChar reads mPendingRolls and mRollToMax, so it must be called before either changes.
    mChar = NextChar();
    mPendingRolls = toMax ? 0 : mPendingRolls - 1;
    if (toMax) mRollToMax = false;
    mY = restY;
}

void RotatingSeg::Draw(Graphics* g, float offsetY) {
    if (mFont == nullptr) return;
    g->SetClipRect(mCellX, mCellY + static_cast<int>(offsetY), mCellWidth, mCellHeight);
    auto drawCentred = [&](wchar_t c, int y) {
        const std::wstring text(1, c);
        g->DrawString(text, mCellX + (mCellWidth - mFont->CharWidth(c)) / 2, y);
    };
    const int y = static_cast<int>(mY - ROTATING_COUNTER_OFFSET_Y + offsetY);
    drawCentred(mChar, y);
    // The next character sits one cell lower and is drawn only once its top has risen above the
    // cell's bottom edge.
    if (y + mCellHeight - mFont->GetAscent() < mCellY + mCellHeight) drawCentred(NextChar(), y + mCellHeight);
}

// ---------------------------------------------------------------- counter

RotatingCounter::RotatingCounter(int value, TRect<int> rect, Font* font) : mRect(rect), mFont(font) {
    for (RotatingSeg*& seg : mSegs) seg = new RotatingSeg();
    // mValue starts at -1 and ResetCounter raises negatives to 0, so this first call gets past the
    // equality check and sets up the wheels.
    ResetCounter(value);
}

RotatingCounter::~RotatingCounter() {
    for (RotatingSeg* seg : mSegs) delete seg;
}

int RotatingCounter::RestY() const {
    const int ascent = mFont != nullptr ? mFont->GetAscent() : 0;
    // This is the top plus half the height plus a quarter of the ascent: y 10, height 40 and
    // ascent 20 give 35.
    return static_cast<int>((ascent * 0.5 + mRect.height) * 0.5 + mRect.y);
}

void RotatingCounter::ResetCounter(int value) {
    value = std::max(value, 0);
    // mValue may already hold a target the wheels are still rolling to; asking for that value
    // leaves the rolls running.
    if (value == mValue) return;
    mValue = value;
    wchar_t chars[3];
    if (value < mMaximum) {
        // For 347 the three lines give 3, 34 - 30 = 4, and 7.
        chars[0] = static_cast<wchar_t>(L'0' + value / 100 - value / 1000 * 10);
        chars[1] = static_cast<wchar_t>(L'0' + value / 10 - value / 100 * 10);
        chars[2] = static_cast<wchar_t>(L'0' + value % 10);
    } else {
        std::copy(kMax, kMax + 3, chars);
    }
    const int w3 = mRect.width / 3;
    for (int k = 0; k < 3; ++k) {
        RotatingSeg* seg = mSegs[k];
        seg->mChar = chars[k];
        seg->mRollToMax = value > mMaximum;
        seg->mPendingRolls = seg->mRollToMax ? 1 : 0;
        seg->mIndex = k;
        seg->mCellX = mRect.x + k * w3;
        seg->mCellY = mRect.y;
        seg->mCellWidth = w3;
        seg->mCellHeight = mRect.height;
        seg->mFont = mFont;
        seg->mY = RestY();
    }
}

void RotatingCounter::IncByNum(int amount) {
    if (amount == 0 || mValue >= mMaximum) return;
    const int total = mValue + amount;
    if (total < mValue) {
        // Wheels only roll forward: a lower value is shown at once.
        ResetCounter(total);
        return;
    }
    const int m = std::min(total, mMaximum);
    // Each wheel gets as many rolls as its digit changes on the way. From 95 to 105 that is 10 for
    // the units, 10 - 9 = 1 for the tens and 1 for the hundreds.
    mSegs[2]->mPendingRolls += m - mValue;
    mSegs[1]->mPendingRolls += m / 10 - mValue / 10;
    mSegs[0]->mPendingRolls += m / 100 - mValue / 100;
    // One more roll for each wheel turns 999 into the letters. Adding 5 to 998 gives the units 2
    // rolls and the others 1: first 999 appears, then all three roll together.
    if (total > mMaximum) {
        for (RotatingSeg* seg : mSegs) {
            ++seg->mPendingRolls;
            seg->mRollToMax = true;
        }
    }
    mValue = m;
}

void RotatingCounter::Update() {
    const int restY = RestY();
    // Decide from the characters shown before this update, so that carries
    // land together with the wheel below.
    const bool unitsNine = mSegs[2]->mChar == L'9', tensNine = mSegs[1]->mChar == L'9';
    // Wheels that start together share the same step and limits, so they also finish in the same
    // update.
    const bool rolls[3] = {mSegs[0]->mPendingRolls > 0 && tensNine && unitsNine,
                           mSegs[1]->mPendingRolls > 0 && unitsNine, mSegs[2]->mPendingRolls > 0};
    for (int k = 0; k < 3; ++k)
        if (rolls[k]) mSegs[k]->Roll(restY, mRect.y);
}

void RotatingCounter::Draw(Graphics* g, float offsetY) {
    // Each wheel replaces the clip rectangle with its own cell; the saved state brings the
    // caller's back.
    g->PushState();
    g->SetFont(mFont);
    g->SetColor(Color(214, 154, 66));
    Utils::SetFontLayerColor(dynamic_cast<ImageFont*>(mFont), 0, Color::Black);
    for (RotatingSeg* seg : mSegs) seg->Draw(g, offsetY);
    g->PopState();
}

} // namespace Vilo
