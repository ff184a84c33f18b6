#pragma once

namespace Vilo {

// The device-motion parallax: backgrounds shift by a few pixels as the device
// tilts. Every instance works on one process-wide anchor view, made by the
// first construction (later constructions keep its ranges) and released by
// any destruction. Main thread only.
class Qv3ParallaxController {
public:
    // The anchor moves from -x to x horizontally and from y to -y vertically.
    Qv3ParallaxController(int x, int y);
    ~Qv3ParallaxController();
    Qv3ParallaxController(const Qv3ParallaxController&) = delete;
    Qv3ParallaxController& operator=(const Qv3ParallaxController&) = delete;

    // The current offsets in pixels, truncated toward zero; 0 without the anchor.
    int getX() const;
    int getY() const;
};

} // namespace Vilo
