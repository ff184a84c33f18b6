#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/app/Widget.h"
#include "framework/foundation/Color.h"

namespace Vilo {

class Board;

// A score popup: the points of one match or bonus, merged by id into one
// growing number that swells, rises and fades.
class Points {
public:
    Points(int x, int y, float life, Color color);
    virtual ~Points() = default;
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;

    // One step: the size spring, the rise and the life; finished once faded.
    virtual void Update();

    float mX;
    float mY;
    float mRiseSpeed = 1.2f;
    bool mKeepBelowTop = true;
    int mState = 0; // 0 showing, 1 fading
    int mPoints = 0;
    int mSizePoints = 0;
    float mLife;
    std::wstring mText;
    float mScale = 0;
    float mTargetScale = 0;
    float mScaleVelocity = 0;
    float mDamping = 0.46f;
    float mStiffness = 0.15f;
    Color mColor;
    float mAlpha = 1;
    int mId = -1;
    int mExtra = -1; // the move credit the caller gave
    unsigned mTotal = 0;
    bool mDrawn = false;
    bool mFinished = false;
    bool mBonusGiven = false; // a speed-chain bonus was scored into it
};

// The board's layer of score popups. The board steps it with its game, so
// which popup exists when never depends on the frame rate.
class PointsManager : public Widget {
public:
    explicit PointsManager(Board* board) : mBoard(board) {}
    ~PointsManager() override = default;

    // Adds a popup or merges the points into the popup of the same id (-1:
    // always a new one). Negative positions and non-positive points (unless
    // forced) make nothing. Without its font the popup is kept but not drawn.
    Points* Add(int x, int y, int points, Color color, int id, bool applyMultiplier, int extra, bool evenIfZero);
    Points* Find(int id);
    // The first popup that has not received a speed-chain bonus.
    Points* FirstWithoutBonus();
    void Update() override;
    void Clear() { mPoints.clear(); }

    Board* mBoard;
    std::vector<std::unique_ptr<Points>> mPoints;
    int mOverlayPriority = 1;
};

} // namespace Vilo
