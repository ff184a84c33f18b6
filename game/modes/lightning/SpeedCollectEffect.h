#pragma once

#include "framework/foundation/BSpline.h"
#include "framework/foundation/SimpleMemPool.h"
#include "game/board/Effect.h"

namespace Vilo {

class SpeedBoard;

// A collected time gem's seconds flying from the gem to the Lightning
// board's bonus bar; shortly before it lands the board's TimeCollected
// fills the bar. Drawn by nothing of its own (type 1). Objects come from a
// pool of 24; more in flight at once come from the heap.
class SpeedCollectEffect : public Effect {
public:
    static constexpr unsigned kPoolCount = 24;

    SpeedCollectEffect(SpeedBoard* board, int startX, int startY, int destX, int destY, int seconds, float speed);
    ~SpeedCollectEffect() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    // Starts the flight along the path through the intermediate point.
    void Init(Piece* piece);
    void Update() override;
    void Draw(Graphics*) override {}

    BSpline mPath;
    CurvedVal mProgress;
    CurvedVal mFade;
    CurvedVal mScaleCurve;
    int mUpdateCount = 0;
    SpeedBoard* mSpeedBoard;
    int mStartX, mStartY;
    int mDestX, mDestY;
    float mSpeed;
    int mSeconds;
    bool mCollected = false;

    static SimpleMemPool msPool;
};

} // namespace Vilo
