#pragma once

#include "framework/foundation/BSpline.h"
#include "framework/foundation/SimpleMemPool.h"
#include "game/board/Effect.h"

namespace Vilo {

class ParticleEffect;
class SpeedBoard;

// A collected time gem's seconds flying from the gem to the Lightning
// board's bonus bar; shortly before it lands the board's TimeCollected
// fills the bar. It draws nothing of its own (type 1): what the player sees
// is its trail, a particle effect in the Lightning board's own effects
// layer, and the gem's crackling marker taken off the gem, both carried
// along the path and faded with the flight. Objects come from a pool of 24;
// more in flight at once come from the heap.
class SpeedCollectEffect : public Effect {
public:
    static constexpr unsigned kPoolCount = 24;

    SpeedCollectEffect(SpeedBoard* board, int startX, int startY, int destX, int destY, int seconds, float speed);
    ~SpeedCollectEffect() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    // Starts the flight along the path through the intermediate point,
    // with the trail and the gem's marker (when the gem has one).
    void Init(Piece* piece);
    void Update() override;
    void Draw(Graphics*) override {}

    BSpline mPath;
    CurvedVal mProgress;
    CurvedVal mFade;
    CurvedVal mScaleCurve;
    ParticleEffect* mTrail = nullptr; // held: in the board's own layer
    Effect* mGemEffect = nullptr;     // held: in the board's layer over the pieces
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
