#pragma once

namespace Vilo {

// The rewarded-video controller: how many continues a game may still offer
// and whether a rewarded video is available (never yet: no ad network).
class SuperSonicController {
public:
    virtual ~SuperSonicController() = default;
    virtual void ResetContinues() { mContinuesDisabled = false; }
    // No further continue offer in this game.
    virtual void DisableContinues() { mContinuesDisabled = true; }
    virtual bool ContinuesAvailable() { return !mContinuesDisabled; }
    virtual bool IsRVAdAvailable() { return mRVAdAvailable; }

    bool mContinuesDisabled = false;
    bool mRVAdAvailable = false;
};

} // namespace Vilo
