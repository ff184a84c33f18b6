/*
 * Turns an accumulated amount and a curve's output into a chance; the amount keeps building even
 * while that output is zero.
 */
#include "game/modes/lightning/QuasiRandom.h"

#include <algorithm>
#include <cmath>

namespace Vilo {

float QuasiRandom::Step(float amount) {
    mAccumulator += amount;
    const float v = mCurve.GetOutVal();
    if (!(v > 0)) {
        mChance = 0;
        return 0;
    }
    const float factor = std::clamp(std::pow(std::max(0.0f, 1.5f * mAccumulator * v), 1.2f), 0.2f, 2.5f);
    mChance = v * factor;
    return factor;
}

} // namespace Vilo
