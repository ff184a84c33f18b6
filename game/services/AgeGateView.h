#pragma once

namespace Vilo {

// The age-gate screen's facade: whether it is on screen.
class AgeGateView {
public:
    static bool IsShowing() { return msShowing; }

    static inline bool msShowing = false;
};

} // namespace Vilo
