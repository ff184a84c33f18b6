#pragma once

#include "framework/foundation/CurvedVal.h"
#include "game/board/Hyperspace.h"

namespace Vilo {

// The sine and cosine of 2*pi*i/4096, filled once per process.
extern float SIN_TAB[4096];
extern float COS_TAB[4096];
extern bool gTableInitialized;
// Fills both tables unless they are filled.
void InitHyperspaceTables();

// The 3D level transition: the backdrop twists into a whirlpool, a black
// hole swallows it and a flight through a tunnel of rings (the portal)
// brings the next level. Its states run 0 to 7; every state that changes
// within an update hands over to the next state's step at once.
class HyperspaceWhirlpool : public Hyperspace {
public:
    static constexpr int kGrid = 16;  // warp grid points per side
    static constexpr int kRings = 18; // portal rings, 0 nearest the viewer
    static constexpr int kRingPoints = 20;

    // One point of the warp grid.
    struct GridPoint {
        float mX = 0, mY = 0;
        float mZero[3] = {};
        float mU = 0, mV = 0;
        float mAngle = 0, mRadius = 0;
    };
    struct Vec2 {
        float x = 0, y = 0;
    };
    // A ring point: screen position, angular and depth texture coordinates.
    struct RingPoint {
        float mX = 0, mY = 0, mU = 0, mV = 0;
    };
    struct Ring {
        Vec2 mPosA, mPosB, mPos;
        float mScreenX = 0, mScreenY = 0, mScreenRadius = 0;
        float mRollA = 0, mRollB = 0;
        RingPoint mPoints[kRingPoints];
    };

    explicit HyperspaceWhirlpool(Board* board);
    ~HyperspaceWhirlpool() override;

    void Update() override;
    void Draw(Graphics* g) override;
    float GetPieceAlpha() override { return 1.0f; }
    bool IsUsing3DTransition() override { return true; }
    void SetBGImage(SharedImageRef) override {}

    // Jumps to a state with that state's entry actions; nothing when it is the state already.
    void SetState(int state);
    // Resets the whirlpool and, on a 3D-accelerated application, builds the warp grid.
    void DoWhirlpool();
    void UpdateWhirlpool();
    void InitPortal();
    void Update3dPortal();
    void Draw3dPortal(Graphics* g);
    void Draw3DWhirlpoolState(Graphics* g);

    int mState = -1;
    bool mHUDSliding = false;
    bool mBoardTransitionRunning = false;

    GridPoint mGrid[kGrid][kGrid];
    float mSpin = 0;
    int mDelay1 = 0, mDelay2 = 0;
    float mGridScale = 1;
    CurvedVal mWarpCurve;
    double mWarpProgress = 0;

    float mCelPhase = 0;
    double mBlackHoleAlpha = 0;
    double mRotation = 0;
    double mRotationSpeed = 0;

    // The portal.
    Ring mRings[kRings];
    float mWander[2] = {};
    float mWanderPhase1 = 0, mWanderPhase2 = 0;
    Vec2 mCamera0, mCamera1;
    int mTunnelDelay = 0;
    float mTunnelProgress = 0;
    bool mPortalActive = false;
    int mFadeCounter = 0;
    float mFlashAlpha = 0;
    float mRingPhase = 0;
    bool mFinished = false;
    int mExitDelay = 0;

private:
    // The step of the current state; true when it changed the state.
    bool RunState();
    // The entry actions of a state.
    void EnterState(int state);
    bool BoardSuspended() const;
    const char* GroupOfMode() const;
};

} // namespace Vilo
