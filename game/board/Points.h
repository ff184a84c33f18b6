#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/app/Widget.h"
#include "framework/foundation/Color.h"
#include "game/board/ColorCycle.h"

namespace Vilo {

class Board;
class DeviceImage;
class Font;
class Graphics;
class Qv3App;

// A score popup: the points of one match or bonus, merged by id into one
// growing number that swells, rises and fades, drawn in a layered font whose
// layers are tinted by colour cycles. Positions are board units.
class Points {
public:
    static constexpr int kCycles = 5;

    Points(Qv3App* app, Font* font, const std::wstring& text, int x, int y, float life, int, Color color, int scheme);
    virtual ~Points();
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;

    // One step: the cycles, the size spring, the rise and the life; finished once faded.
    virtual void Update();
    virtual void Draw(Graphics* g);
    // The draw state for the text: the font's layers tinted by the cycles
    // (the last by the popup colour), each alpha times the popup alpha.
    void SetupForDraw(Graphics* g);
    // Renders the text into the cached image.
    void UpdateCachedImage();

    float mX;
    float mY;
    float mRiseSpeed;
    bool mKeepBelowTop = true;
    int mState = 0; // 0 showing, 1 fading
    int mPoints = 0;
    int mSizePoints = 0;
    Qv3App* mApp;
    float mLife;
    std::wstring mText;
    Font* mFont; // not owned; null draws nothing
    int mFontLayerCount = 0;
    float mScale = 0;
    float mTargetScale = 0;
    float mScaleVelocity = 0;
    float mDamping = 0.46f;
    float mStiffness = 0.15f;
    ColorCycle mCycles[kCycles];
    bool mCyclesSet = false;
    int mUpdateCnt = 0;
    Color mColor;
    float mAlpha = 1;
    float mTilt = 0; // radians the popup is turned by; a tilted popup draws from its cached image
    bool mUseCachedImage = false;
    std::unique_ptr<DeviceImage> mCachedImage;
    int mId = -1;
    int mExtra = -1; // the move credit the caller gave
    unsigned mTotal = 0;
    bool mDrawn = false;
    bool mFinished = false;
    bool mBonusGiven = false; // a speed-chain bonus was scored into it
};

// The board's layer of score popups, stepped with the board's game and drawn
// in the overlay pass.
class PointsManager : public Widget {
public:
    explicit PointsManager(Board* board);
    ~PointsManager() override = default;

    // Adds a popup or merges the points into the first popup of the same id
    // (-1: always a new one). Negative positions and non-positive points
    // (unless forced) make nothing. A popup is made even while FONT_FLOATERS
    // is not loaded (it is then never drawn), so that what the game scores
    // into popups never depends on whether a font loaded.
    Points* Add(int x, int y, int points, Color color, int id, bool applyMultiplier, int extra, bool evenIfZero);
    Points* Find(int id);
    // The first popup that has not received a speed-chain bonus.
    Points* FirstWithoutBonus();
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void Clear() { mPoints.clear(); }

    Board* mBoard;
    std::vector<std::unique_ptr<Points>> mPoints;
    int mOverlayPriority = 1;

private:
    // Rebuilds the stops of cycles 1 to 3 from the popup colour and the size points.
    static void SetCycleColors(Points& popup);
};

} // namespace Vilo
