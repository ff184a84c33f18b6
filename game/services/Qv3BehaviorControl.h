#pragma once

namespace Vilo {

// The remotely tuned behaviour of the game. Until remote values arrive every
// answer is the built-in default.
class Qv3BehaviorControl {
public:
    // The mode index of GetInterstitialInterval: 0 classic, 1 zen, 2 butterfly,
    // 3 lightning, 4 poker, 5 diamond mine.
    using Qv3BehaviorGameMode = int;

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
    // The ad interval once the install is past its grace period (seconds;
    // -1 inside it): 30 for banners, 60 for interstitials without a document.
    virtual int GetNoMonInterval(long, bool banner) { return banner ? 30 : 60; }
    // A mode's interstitial interval in seconds; -1 without a document.
    virtual int GetInterstitialInterval(Qv3BehaviorGameMode) { return -1; }
    // Seconds an ad continue grants, and the continue rounds of a game.
    virtual int GetDMAdsRewardsInSec() { return 25; }
    virtual int GetDMContinueRounds() { return 1; }
    // 1 when the age is old enough (18 without a document), 0 below, -1 for
    // an age of 0 or less.
    virtual int IsChildDirected(int age) { return age >= 18 ? 1 : age <= 0 ? -1 : 0; }
    // Whether the second sibling game is offered; not without a document.
    virtual bool IsQuorvinPelvaneAvailable() { return false; }
};

} // namespace Vilo
