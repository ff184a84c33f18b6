#pragma once

namespace Vilo {

// The remotely tuned behaviour of the game. Until remote values arrive every
// answer is the built-in default.
class Qv3BehaviorControl {
public:
    virtual ~Qv3BehaviorControl() = default;

    // Tool and super-tool charges a new profile starts with.
    virtual int GetBoostInitToolCount() { return 1; }
    virtual int GetBoostInitSuperCount() { return 1; }
    // Minutes between two ads that grant a super-tool charge.
    virtual int GetBoostSuperRateMins() { return 180; }
    // Percentage (0..100) of power gems that become hypercubes.
    virtual int GetPowerGemPercent() { return 33; }
    // Whether Diamond Mine continues are on (0 or 1).
    virtual int IsDMContinuesEnabled() { return 0; }
};

} // namespace Vilo
