#pragma once

#include <memory>

#include "framework/foundation/CurvedVal.h"
#include "game/board/Hyperspace.h"

namespace Vilo {

class CrystalBall;

// The 2D level transition for devices without the 3D capability: the new
// backdrop grows in a crystal ball over the old one. It sends event 2 at
// update 200, randomises the board at 250 and sends event 5 when its master
// curve ends.
class HyperspaceFallback : public Hyperspace {
public:
    explicit HyperspaceFallback(Board* board);
    ~HyperspaceFallback() override;

    void Update() override;
    void Draw(Graphics* g) override;
    float GetPieceAlpha() override;
    bool IsUsing3DTransition() override { return false; }
    void SetBGImage(SharedImageRef image) override;

    std::unique_ptr<CrystalBall> mBalls[2];
    CurvedVal mMasterCurve; // curve table entry 213
    CurvedVal mSecondCurve; // entry 214, driven by the master curve
    SharedImageRef mBackgroundImage; // the backdrop of the level being left
    SharedImageRef mBallImage;       // the first ball's picture
    SharedImageRef mNextImage;       // the new backdrop shown in the second ball
    bool mFinishedSent = false;      // event 5 goes out once
};

} // namespace Vilo
