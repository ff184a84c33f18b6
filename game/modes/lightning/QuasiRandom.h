#pragma once

#include "framework/foundation/CurvedVal.h"

namespace Vilo {

// A chance that grows with what is stepped into it and falls back when the
// caller resets the accumulator after a hit: hits come at irregular but not
// clumped intervals. The curve gives the base chance.
class QuasiRandom {
public:
    // Adds the amount; chance = v x clamp((1.5 x accumulator x v)^1.2, 0.2, 2.5)
    // with v the curve's output, 0 when v <= 0. Returns the clamped factor.
    float Step(float amount);

    CurvedVal mCurve;
    float mAccumulator = 0;
    float mChance = 0;
};

} // namespace Vilo
