#pragma once

#include <vector>

#include "framework/foundation/Color.h"

namespace Vilo {

class Board;
class Graphics;

// One straight crackling bolt of a lightning storm between two points in
// board units, rebuilt with fresh jitter every 5th update (10th in calm play).
class LightningZap {
public:
    struct Point {
        float mX, mY;
    };

    // The wide flag (supernova bolts) does not change the bolt.
    LightningZap(Board* board, int x1, int y1, int x2, int y2, Color color, float life, bool wide);

    void Update();
    void Draw(Graphics* g);

    Board* mBoard;
    float mX1, mY1, mX2, mY2;
    std::vector<Point> mLeft;  // left edge, rebuilt while the bolt flickers
    std::vector<Point> mRight; // right edge
    float mPercent = 0;        // elapsed / life
    float mElapsed = 0;
    float mLife;
    float mLength;
    Color mColor;
    int mUpdateCnt = 0;
    int mCel = 0; // of IMAGE_LIGHTNING's five
    bool mFinished = false;
};

} // namespace Vilo
