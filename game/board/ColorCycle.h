#pragma once

#include <vector>

#include "framework/foundation/Color.h"

namespace Vilo {

// A colour that runs through a list of colour stops, interpolating between
// neighbours, at speed x 0.01 of the list per update.
class ColorCycle {
public:
    static constexpr int gNumCycleColors = 6;
    // The rainbow: red, yellow, green, cyan, blue, magenta.
    static const Color gCycleColors[gNumCycleColors];

    ColorCycle();

    // Moves to p (whole units dropped) and updates once.
    void SetPosition(float p);
    void Update();

    Color mColor;
    float mPosition = 0;
    float mSpeed = 1;
    float mBrightness = 0;
    float mAlphaFactor = 1;
    bool mLoop = true;
    std::vector<Color> mColors;
};

} // namespace Vilo
