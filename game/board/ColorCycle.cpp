/*
 * Steps a position through a list of colours and blends the two stops around it, then applies the
 * alpha factor and brightness. A looping cycle blends the last stop back into the first; otherwise
 * it halts on the last.
 */
#include "game/board/ColorCycle.h"

#include <algorithm>

namespace Vilo {

const Color ColorCycle::gCycleColors[gNumCycleColors] = {
    Color(255, 0, 0, 255), Color(255, 255, 0, 255), Color(0, 255, 0, 255),
    Color(0, 255, 255, 255), Color(0, 0, 255, 255), Color(255, 0, 255, 255),
};

ColorCycle::ColorCycle() : mColors(std::begin(gCycleColors), std::end(gCycleColors)) {}

// Update still adds its own step, so the colour is that of slightly past p. At speed 0 the colour
// is not recomputed.
void ColorCycle::SetPosition(float p) {
    while (p >= 1) p -= 1;
    mPosition = p;
    Update();
}

void ColorCycle::Update() {
    if (mSpeed == 0) return;
    if (mColors.empty()) {
        mColor = Color(0, 0, 0, 0);
        return;
    }
    if (mColors.size() == 1) {
        mColor = mColors[0];
        return;
    }
    mPosition += mSpeed * 0.01f;
    if (mPosition >= 1) {
        if (!mLoop) {
            mPosition = 1;
            mColor = mColors.back();
            return;
        }
        while (mPosition >= 1) mPosition -= 1;
    }
    const int n = static_cast<int>(mColors.size());
    const float scaled = mPosition * static_cast<float>(n);
    // With six stops, position 0.25 scales to 1.5: stop 1 and stop 2 mixed half and half, giving
    // (127, 255, 0) from the rainbow. The limit guards against rounding up to n.
    const int k = std::min(static_cast<int>(scaled), n - 1);
    const float f = scaled - static_cast<float>(k);
    const int next = k + 1 < n ? k + 1 : (mLoop ? 0 : k);
    const Color& a = mColors[static_cast<std::size_t>(k)];
    const Color& b = mColors[static_cast<std::size_t>(next)];
    auto mix = [f](int from, int to) { return static_cast<int>(static_cast<float>(from) * (1 - f) + static_cast<float>(to) * f); };
    mColor = Color(mix(a.mRed, b.mRed), mix(a.mGreen, b.mGreen), mix(a.mBlue, b.mBlue),
                   static_cast<int>(mAlphaFactor * (static_cast<float>(a.mAlpha) * (1 - f) + static_cast<float>(b.mAlpha) * f)));
    // Shifts red, green and blue equally within 0 to 255; alpha is left alone.
    if (mBrightness != 0) {
        const int u = static_cast<int>(mBrightness * 255);
        auto lift = [u](int channel) { return u >= 1 ? std::min(channel + u, 255) : std::max(channel + u, 0); };
        mColor.mRed = lift(mColor.mRed);
        mColor.mGreen = lift(mColor.mGreen);
        mColor.mBlue = lift(mColor.mBlue);
    }
}

} // namespace Vilo
