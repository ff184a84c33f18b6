#pragma once

#include <cstddef>
#include <vector>

#include "framework/app/Widget.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/SimpleMemPool.h"

namespace Vilo {

class Board;
class EffectsManager;
class Graphics;
class Image;
class Piece;

// A short-lived board effect from the class-wide pool: a typed record with a
// position, a velocity, a scale, an angle, a colour, an alpha, an image and
// two general curves. Its effects layer moves, fades, draws and finally
// deletes it; the type chooses the set-up, the per-step rule, the draw rule
// and the layer's list. Positions are in board units (1200 to the screen
// height); while bound to a piece the position is an offset from it.
class Effect {
public:
    // Effect types (the layer keeps one list per type).
    enum Type {
        TYPE_SPRITE = 0,
        TYPE_SELF_DRAWN = 1,
        TYPE_DEFERRED = 2,
        TYPE_EMBER_NORMAL = 3,
        TYPE_EMBER_CEL_NORMAL = 4,
        TYPE_EMBER = 5,
        TYPE_EMBER_CEL = 6,
        TYPE_SMOKE = 7,
        TYPE_DRIP = 8,
        TYPE_STEAM_PUFF = 9,
        TYPE_SPARK = 10,
        TYPE_SHARD = 11,
        TYPE_SMOKING_FRAGMENT = 12,
        TYPE_SPARKLE = 13,
        TYPE_STEAM_TRAIL = 14,
        TYPE_FRUIT_SPARK = 15,
        TYPE_DEFERRED_2 = 16,
        TYPE_INVISIBLE = 17,
        TYPE_FALLING_FRAGMENT = 18,
        TYPE_FADE_IN_IMAGE = 19,
        TYPE_HYPERCUBE_FLARE = 20,
        TYPE_TIME_BONUS = 21,
        TYPE_PARTICLE_EFFECT = 22,
        TYPE_ANIMATION = 23,
        NUM_TYPES = 24
    };
    // Flag bits. FLAG_HYPERSPACE marks an ember that keeps following its
    // piece through a level transition.
    enum { FLAG_SCALE_BOUNCE = 1, FLAG_ALPHA_BOUNCE = 2, FLAG_DELAYED = 4, FLAG_HYPERSPACE = 8 };

    // Every block of the pool, and so every effect class drawn from it, holds this many bytes.
    static constexpr std::size_t kBlockSize = 2256;
    static constexpr unsigned kPoolCount = 16384;

    explicit Effect(int type);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    // Advances curve A and curve B by their own increments (unless dead).
    virtual void Update();
    virtual void Draw(Graphics*) {}
    virtual void Draw2(Graphics*) {}
    // Stores the type and applies its set-up.
    virtual void SetType(int type);

    // Holders outside the layer (a piece tracking its embers, an effect
    // holding another) count themselves in and out. A dead effect that is
    // still held stays in its list, undrawn, until the last holder lets go;
    // an effect whose layer let go of it first is deleted by that release.
    void AddRef() { ++mRefCount; }
    void Release();

    // The generic per-step rule for the layer's step n (everything but embers).
    void Integrate(int n);
    // Moves by the velocity over the divisor; with damp also damps the
    // velocity, applies gravity and steps the delay or the alpha and scale.
    void Move(float divisor, bool damp);
    // The type's rule after the integration, then the limits (and, when asked, the curve test).
    void ApplyTypeRule(int n, EffectsManager* layer);
    void ApplyLimits(bool curveTest);
    // The ember rule of types 3 to 6, in place of the generic integration.
    void UpdateEmber();
    // Draws by the type's rule with the draw alpha a; the layer alpha goes to the cel embers.
    void DrawByType(Graphics* g, float a, float layerAlpha, int n);

    // The fields every step of the layer reads and writes come first, so
    // that stepping an effect touches the first cache lines of its block
    // only; the curves, the image and the rest follow.
    int mType;
    bool mOverlay = false;
    bool mDead = false;
    bool mDoubleSpeed = false;
    bool mHalfSpeed = false;
    bool mHalfSpeedToggle = false;
    bool mIsCyclingHue = false;
    bool mIsAdditive = false;
    bool mOwnsImage = false;
    bool mHadPiece = false;
    bool mInField = false; // given off by a gem: drawn only inside the board's field
    int mFlags = 0;
    int mRefCount = 0;
    int mUpdateDiv = 1; // 0 counts as 1
    float mX = 0, mY = 0, mZ = 0;
    float mDX = 0, mDY = 0, mDZ = 0;
    float mDXMult = 1, mDYMult = 1, mDZMult = 1;
    float mGravity = 0;
    int mFrame = 0;
    float mDelay = 0;
    float mVelDecay = 0;
    float mAlpha = 1, mDAlpha = -0.01f, mMaxAlpha = 1;
    float mScale = 1, mDScale = 0;
    float mMinScale = 0, mMaxScale = 10000;
    float mAngle = 0, mDAngle = 0;
    Color mColor = Color(255, 255, 255, 255);
    Piece* mPieceRel = nullptr; // bound piece, not owned
    EffectsManager* mFXManager = nullptr;
    Color mColor2;
    int mHue = 0;
    float mValue[4] = {}; // type-specific extras
    Image* mImage = nullptr; // owned only with mOwnsImage
    CurvedVal mCurvedValA;
    CurvedVal mCurvedValB;

    static SimpleMemPool msPool;
};

// Every effect class drawn from a pool fits one of its blocks.
template <class T>
constexpr bool FitsEffectBlock(std::size_t blockSize) {
    return sizeof(T) <= blockSize;
}
static_assert(FitsEffectBlock<Effect>(Effect::kBlockSize));

// One of a board's effect layers (under or over the pieces), or a layer of a
// mode or dialog: a full-screen widget that owns its pooled effects, keeps
// them in one list per type, steps them once per update and draws them in
// its main and overlay passes.
class EffectsManager : public Widget {
public:
    EffectsManager(Board* board, bool overPieces);
    ~EffectsManager() override;
    EffectsManager(const EffectsManager&) = delete;
    EffectsManager& operator=(const EffectsManager&) = delete;

    void AddedToManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;

    virtual void UpdateTypeEmber(int type);
    virtual void DrawTypeEmber(int type, Graphics* g, bool overlay, float layerAlpha);
    // Deletes the dead effects of the list that nothing holds any more, keeping the order of the rest.
    virtual void GarbageCollectEffects(int type);

    // A new effect of the type with its set-up; owned by the caller until AddEffect.
    Effect* AllocEffect(int type);
    // Takes ownership. A type outside 0 to 23 has no list: the effect is freed.
    void AddEffect(Effect* effect);
    void DoDraw(Graphics* g, bool overlay);
    // Deletes at once every effect bound to the piece (by id or by address).
    void FreePieceEffect(int pieceId);
    void FreePieceEffect(Piece* piece);
    // Unbinds every effect from a piece that is being deleted and marks it dead.
    void RemovePieceFromEffects(Piece* piece);
    // The burst of 116 effects of a tallied piece, at (x, y) in board units.
    void AddSteamExplosion(float x, float y, const Color& color);
    // Deletes every effect (an effect still held is handed to its holders).
    void Clear();
    // True when every list is empty; dead effects not yet collected count.
    bool IsEmpty() const;
    // Every effect of every list, in list order (for tests and tools).
    std::vector<Effect*> GetEffects() const;
    // The layer's current pass alpha: the layer alpha times the board's.
    float GetDrawAlpha();

    Board* mBoard;
    bool mOverPieces;
    std::vector<Effect*> mEffectLists[Effect::NUM_TYPES];
    bool m3D = false;
    float mAlpha = 1;
    int mUpdateCnt = 0;

private:
    // Takes the effect out of its piece's list and deletes it, or hands it
    // to its other holders.
    void Free(Effect* effect);
    // Frees every effect the predicate selects, keeping the order of the rest.
    template <class Predicate>
    void FreeWhere(Predicate predicate);
    // Whether the effect stands bound to a piece this pass may draw with it.
    bool PieceHidden(Effect* effect);

    std::vector<Effect*> mDeferred; // the deferred effects of the pass being drawn
};

} // namespace Vilo
