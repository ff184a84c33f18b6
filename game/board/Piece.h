#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/foundation/CurvedVal.h"

namespace Vilo {

class Board;
class Effect;
class MemoryImage;
class Serialiser;

// Rotation frames, gem colours and angle steps of the gem outline table.
constexpr int GEM_OUTLINE_FRAMES = 20;
constexpr int GEM_OUTLINE_COLORS = 7;
constexpr int GEM_OUTLINE_STEPS = 256;
// Distance from a gem's centre to its outline in board units, by rotation
// frame, colour and angle step (step k stands for k * 2 pi / 256).
// The table is generated at build time from the shapes the gem images are
// drawn with.
extern const float GEM_OUTLINE_RADIUS_POINTS[GEM_OUTLINE_FRAMES][GEM_OUTLINE_COLORS][GEM_OUTLINE_STEPS];
extern float GEM_PRE_SCALE_FACTOR;

// One gem of the 8x8 board: its cell, its position in board units while it
// moves, its colour, the flag bits that make it a special gem, its counters
// and its animation curves. The board creates, moves and deletes it.
class Piece {
public:
    // Special-kind bits of mFlags.
    enum Flag {
        FLAME = 0x1,
        HYPERCUBE = 0x2,
        STAR = 0x4,
        MULTIPLIER = 0x10,
        MOVE_BOMB = 0x20,
        TIME_BOMB = 0x40,
        BUTTERFLY = 0x80,
        DOOM = 0x100,
        COUNTER_OVERLAY = 0x200,
        COIN = 0x400,
        DETONATOR = 0x800,
        SCRAMBLER = 0x1000,
        MYSTERY = 0x2000,
        EXPLODE_MARK = 0x8000,
        DIG_TILE = 0x10000,
        TIME_GEM = 0x20000,
        BLAST = 0x80000,
    };

    // Takes the board's next piece id and registers itself under it.
    explicit Piece(Board* board);
    // Registers itself under the given id; the board's counter is left alone.
    Piece(Board* board, int id);
    // Unbinds its effects (last first) and unregisters itself.
    ~Piece();
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    // The storage of freed pieces is kept for the next ones (up to two
    // boards' worth a thread): a load stages a whole board of pieces before
    // it frees the old ones, and handing that much back to the system each
    // time would have it fault the pages in again on the next load.
    static void* operator new(std::size_t size);
    static void operator delete(void* storage, std::size_t size) noexcept;

    // The position on the screen in board units; CX and CY give the centre.
    float GetScreenX();
    float GetScreenY();
    float CX() { return GetScreenX() + 64; }
    float CY() { return GetScreenY() + 64; }
    // The grid cell under the piece's position; -1 outside the grid.
    int FindRowFromY();
    int FindColFromX();

    // Distance from the centre to the gem's outline in the direction angle
    // (radians). The one-argument form uses the piece's colour and frame;
    // only for pieces with a colour.
    static float GetAngleRadius(float angle, int color, int frame);
    float GetAngleRadius(float angle);

    // The per-tick step: pulses, shake, butterfly flap, flame and counter
    // sparks, and the release of dead bound effects.
    void Update();
    // Renders mCounter into the two overlay images and starts or stops the danger pulse.
    void StampOverlay();

    bool IsButton() const { return (mFlags & (DETONATOR | SCRAMBLER)) != 0; }
    bool IsFlagSet(int flags) const { return (mFlags & flags) != 0; }
    void SetFlag(int flags) { mFlags |= flags; }
    void ClearFlag(int flags) { mFlags &= ~flags; }

    // The saved record (PieceSave.cpp). The format is the saved game's
    // format word; below 102 the record lacks mButterflyValue. mCounter is
    // stored as one signed byte, clamped to -128..127.
    void Save(Serialiser& serialiser);
    void Load(const Serialiser& serialiser, int format);

    // Binds an effect: it follows the piece and counts it as a holder.
    void BindEffect(Effect* effect);
    // Unbinds one effect if bound (its piece pointer is cleared, its count lowered).
    void UnbindEffect(Effect* effect);
    // Unbinds every effect, last first.
    void ClearBoundEffects();
    // Unbinds the effects of the level transition, in list order.
    void ClearHyperspaceEffects();

    Board* mBoard;
    int mId = 0;
    int mCol = 0;
    int mRow = 0;
    float mX = 0;
    float mY = 0;
    int mCreatedTick = 0;
    float mFallVelocity = 0;
    CurvedVal mScale;
    CurvedVal mAlpha;
    CurvedVal mSelectorAlpha;
    float mRotPct = 0;
    bool mHasStorm = false;      // a lightning storm was started from this piece
    float mElectrocutePct = 0;   // lightning charge
    bool mSpecialFired = false;
    bool mExplodeHit = false;
    bool mCanMatch = true;
    bool mCanSwap = true;
    bool mCanScramble = true;
    bool mTallied = false;
    bool mCanDestroy = true;
    bool mBulging = false;
    int mImmuneTicks = 0;
    int mMoveCreditId = -1;
    int mLastMoveCreditId = -1;
    int mMatchId = -1;
    CurvedVal mMoveCurve;
    int mMoveToCol = 0;
    int mMoveToRow = 0;
    int mChangeTick = 0;
    int mSwapTick = -1;
    int mMoveTick = 0;
    int mOldColor = -1;
    int mColor = -1;
    int mFlags = 0;
    int mExplodeDelay = 0; // ticks until the pending removal or detonation
    int mDestroyerId = -1;
    int mDestroyerFlags = 0;
    bool mSelected = false;
    float mDimPct = 0;
    int mCounter = 0;
    int mModeData = 0;
    int64_t mCounterTicks = 0;
    int mCounterPeriod = 100;
    float mButterflyValue = 0;
    float mShakeX = 0;
    float mShakeY = 0;
    float mShakeAmount = 0;
    float mShakeAngle = 0;
    float mFlipPhase = 0;
    float mFlipSpeed = 0;
    CurvedVal mAnimCurveA;
    CurvedVal mAnimCurveB;
    std::unique_ptr<MemoryImage> mOverlayImage;
    std::unique_ptr<MemoryImage> mOverlayDangerImage;
    CurvedVal mDangerGlow;
    CurvedVal mOverlayPulse;
    CurvedVal mSpecialAnimCurve;
    float mVelX = 0;
    float mVelY = 0;
    float mGravity = 0;
    std::vector<Effect*> mBoundEffects; // not owned
    float mButterflyFloat = 0;

private:
    void Register(int id);
    void EmitFlameParticle();
    void EmitCounterSpark();
};

} // namespace Vilo
