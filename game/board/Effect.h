#pragma once

#include <memory>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"

namespace Vilo {

class Board;
class EffectsManager;
class Image;
class Piece;

// A short-lived board effect: a typed record with a position, a velocity, a
// scale, an angle, a colour and an alpha that its effects layer moves and
// finally deletes. While bound to a piece its position is an offset from it.
class Effect {
public:
    // Flag bits.
    enum { FLAG_SCALE_BOUNCE = 1, FLAG_ALPHA_BOUNCE = 2, FLAG_DELAYED = 4, FLAG_HYPERSPACE = 8 };

    explicit Effect(int type) : mType(type) {}
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // One integration step: moves, fades and scales; dies when faded out.
    virtual void Update();

    int mType;
    bool mOverlay = false;
    float mX = 0, mY = 0, mZ = 0;
    float mDX = 0, mDY = 0, mDZ = 0;
    Piece* mPieceRel = nullptr; // bound piece, not owned
    float mGravity = 0;
    float mAlpha = 1, mDAlpha = -0.01f, mMaxAlpha = 1;
    float mScale = 1, mDScale = 0, mMinScale = 0, mMaxScale = 10000;
    Color mColor = Color(255, 255, 255, 255);
    float mAngle = 0, mDAngle = 0;
    Image* mImage = nullptr; // not owned
    int mFlags = 0;
    bool mDead = false;
    // Pieces bound to the effect; the layer never deletes an effect that a
    // piece still holds without first taking it out of that piece's list.
    int mRefCount = 0;
    EffectsManager* mFXManager = nullptr;
};

// One of the board's two effect layers (under or over the pieces).
class EffectsManager {
public:
    EffectsManager(Board* board, bool overPieces) : mBoard(board), mOverPieces(overPieces) {}
    ~EffectsManager();
    EffectsManager(const EffectsManager&) = delete;
    EffectsManager& operator=(const EffectsManager&) = delete;

    // A new effect of the type with its defaults; owned by the caller until AddEffect.
    Effect* AllocEffect(int type);
    // Takes ownership and starts updating the effect.
    void AddEffect(Effect* effect);
    // Updates every effect, then deletes the dead ones.
    void Update();
    // Deletes every effect.
    void Clear();
    // Deletes every effect bound to the piece with that id.
    void FreePieceEffect(int pieceId);
    // Detaches a piece that is being deleted from every effect.
    void RemovePieceFromEffects(Piece* piece);

    const std::vector<std::unique_ptr<Effect>>& GetEffects() const { return mEffects; }

    Board* mBoard;
    bool mOverPieces;

private:
    // Unbinds the effect from its piece (the piece's list and the count) and deletes it.
    void Delete(std::unique_ptr<Effect>& effect);

    std::vector<std::unique_ptr<Effect>> mEffects;
};

} // namespace Vilo
