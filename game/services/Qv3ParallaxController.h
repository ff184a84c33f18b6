#pragma once

namespace Vilo {

// The backdrop's device-motion parallax: offsets within the maximum shifts.
// The host reports no motion, so both offsets stay 0.
class Qv3ParallaxController {
public:
    Qv3ParallaxController(int maxX, int maxY) : mMaxX(maxX), mMaxY(maxY) {}
    int getX() const { return 0; }
    int getY() const { return 0; }
    int mMaxX;
    int mMaxY;
};

} // namespace Vilo
