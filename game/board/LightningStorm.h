#pragma once

#include <memory>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"
#include "game/board/LightningZap.h"

namespace Vilo {

class Board;
class Graphics;
class Piece;

// One forked arc of a hypercube storm: 8 points at the sevenths from its
// start to its end, each with two positions (the ribbon's two edges), its
// progress and the sideways vector its middle bulges along.
struct Lightning {
    float mPoints[8][4] = {};
    float mPercent = 0;
    float mSideX = 0;
    float mSideY = 0;
};

// A lightning storm started by a star gem, a supernova or a hypercube. The
// board sweeps row and column storms step by step (its lightning update); a
// hypercube storm (type 7) charges the raze of its target colour one after
// another by itself and sets them off. Every choice draws from the board's
// generator, so a storm replays identically.
class LightningStorm {
public:
    // A cell being electrified by the sweep, with its charge.
    struct Cell {
        int mCol = 0;
        int mRow = 0;
        float mCharge = 0;
    };

    LightningStorm(Board* board, Piece* piece, int type);
    ~LightningStorm();
    LightningStorm(const LightningStorm&) = delete;
    LightningStorm& operator=(const LightningStorm&) = delete;

    // One update: the supernova curves, the bolts, the fading intensity
    // and, for a hypercube, its arcs and charges.
    void Update();
    // The supernova's shock waves, the bolts and the arcs.
    void Draw(Graphics* g);
    // A new arc between two points (board units).
    void AddLightning(int x1, int y1, int x2, int y2);
    // The hypercube storm's charging and arcs (type 7).
    void UpdateLightning();
    void DrawLightning(Graphics* g);

    // The storm colour of each gem colour (and none, last): left black with
    // zero alpha, so bolts show their lightened core and arcs their centre.
    static const Color gStormColors[8];

    Board* mBoard;
    int mX = 0; // the source piece's centre relative to the board
    int mY = 0;
    int mUpdateCnt = 0;
    int mColor = -1; // target colour of a hypercube; -1 every colour
    int mDist = 7;   // reach in cells
    int mLastArcSoundTick = -1000;
    int mPieceFlags = 0;
    int mPieceColor = -1;
    int mPieceId = -1;
    int mMoveCreditId = -1;
    int mMatchId = -1;
    int mCol = 0;
    int mRow = 0;
    int mStormType = 2;
    std::vector<std::unique_ptr<LightningZap>> mZaps;
    std::vector<std::unique_ptr<Lightning>> mArcs; // the hypercube's arcs
    std::vector<int> mPieceIds; // pieces being charged; entry 0 is the source
    std::vector<Cell> mCells;   // cells being electrified
    float mIntensity = 1;
    int mDoneCount = 0;
    // The board's sweep state.
    int mStormStep = 0;
    float mZapTimer = 0;
    float mFade = 1;
    int mLifetime = 0; // 0: unlimited
    bool mBusy = false;
    CurvedVal mNovaCurve;      // the supernova's master curve
    CurvedVal mNovaAlphaCurve; // driven by the master curve
    CurvedVal mNukeScaleCurve; // driven by the master curve
    CurvedVal mNukeAlphaCurve; // driven by the master curve
    CurvedVal mLightingCurve;  // the board's gem lighting
};

} // namespace Vilo
