/*
 * Runs a layer of effects: it keeps them in per-type lists, steps them, draws them in a main and
 * an overlay pass, and deletes them once nothing holds them. Update steps the embers first and
 * then the other lists in type order, collecting the dead of one list per step. Drawing goes the
 * same way, with the deferred types last. The reference count ties it together: a bound piece may
 * be read only while the count is above 0, and an effect freed while held is left to its last
 * holder.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

// Relies on the four ember types having consecutive numbers.
bool IsEmberType(int type) { return type >= Effect::TYPE_EMBER_NORMAL && type <= Effect::TYPE_EMBER_CEL; }

// Types drawn after every other effect of the pass, by their own Draw and Draw2.
bool IsDeferredType(int type) {
    // Takes in every type numbered from TYPE_TIME_BONUS up, so a type added at the end of the enum
    // becomes a deferred one that must draw itself.
    return type == Effect::TYPE_DEFERRED || type == Effect::TYPE_DEFERRED_2 || type >= Effect::TYPE_TIME_BONUS;
}

// Types that follow their piece themselves and are never offset by it.
bool FollowsPieceItself(int type) { return type == Effect::TYPE_SELF_DRAWN || type >= Effect::TYPE_TIME_BONUS; }

// Whether a piece still lists the effect. A piece that drops a dead effect
// lowers the count but leaves its pointer set, and may be deleted before the
// effect is: only a counted pointer is known to be live.
bool IsHeldByPiece(const Effect& effect) { return effect.mPieceRel != nullptr && effect.mRefCount > 0; }

// What rests on a gem or rises from one (a flame gem's flames and sparks, a
// star gem's rays, a hypercube's glow, a time gem's marker) stays inside
// the field's rims, as the gems do.
bool StaysInField(const Effect& effect) { return effect.mInField || IsHeldByPiece(effect); }

// The clip to the board's field while effects that stay in it are drawn:
// set for a run of them and lifted before any other effect and at the end.
class FieldClip {
public:
    FieldClip(Graphics* g, Board* board) : mGraphics(g), mBoard(board) {}
    // Lifts a clip still set at the end of the scope, which keeps PushState and PopState paired on
    // every way out.
    ~FieldClip() { Set(false); }
    FieldClip(const FieldClip&) = delete;
    FieldClip& operator=(const FieldClip&) = delete;

    // Has to be called before each effect is drawn. Without a board there is no field and nothing
    // is clipped.
    void For(const Effect& effect) { Set(mBoard != nullptr && StaysInField(effect)); }

private:
    void Set(bool on) {
        // Changes the state only when the need changes, so ten clipped effects in a row cost one
        // push and one pop.
        if (on == mOn) return;
        mOn = on;
        if (!on) {
            mGraphics->PopState();
            return;
        }
        mGraphics->PushState();
        // mBoard is known to be set here, because For asks for the clip only with a board.
        mGraphics->ClipRect(mBoard->GetFieldInsideRims());
    }

    Graphics* mGraphics;
    Board* mBoard;
    bool mOn = false;
};

} // namespace

void Utils::MyDrawImageRotated(Graphics* g, Image* image, const TRect<int>& src, float x, float y, double angle,
                               float sx, float sy) {
    if (image == nullptr) return;
    const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    // R x S: the scale acts first.
    ViloMatrix3 matrix;
    // At angle 0 the matrix is just the two scales. At pi / 2 the image's x axis points to -y,
    // which is up on the screen, so positive angles turn counter-clockwise. The position is passed
    // separately, so the translation entries stay 0.
    matrix.m[0][0] = c * sx;
    matrix.m[0][1] = s * sy;
    matrix.m[0][2] = 0;
    matrix.m[1][0] = -s * sx;
    matrix.m[1][1] = c * sy;
    matrix.m[1][2] = 0;
    matrix.m[2][0] = 0;
    matrix.m[2][1] = 0;
    matrix.m[2][2] = 1;
    g->DrawImageMatrix(image, matrix, src, x, y);
}

// Covers the whole screen but takes no hits and sets no clip of its own; FieldClip limits the
// effects that need it. Without an app the size is left for Update to set.
EffectsManager::EffectsManager(Board* board, bool overPieces) : mBoard(board), mOverPieces(overPieces) {
    mHitTestable = false;
    mClip = false;
    mHasTransparencies = true;
    if (gApp != nullptr) Resize(0, 0, gApp->mWidth, gApp->mHeight);
}

// Effects still counted by a piece are unbound from it here, so such pieces must be alive or have
// gone through RemovePieceFromEffects before the layer goes.
EffectsManager::~EffectsManager() { Clear(); }

void EffectsManager::AddedToManager(WidgetManager* manager) { Widget::AddedToManager(manager); }

Effect* EffectsManager::AllocEffect(int type) { return new Effect(type); }

void EffectsManager::AddEffect(Effect* effect) {
    if (effect == nullptr) return;
    if (effect->mType < 0 || effect->mType >= Effect::NUM_TYPES) {
        // No list to keep it in: it goes back to its pool at once.
        if (IsHeldByPiece(*effect)) effect->mPieceRel->UnbindEffect(effect);
        // mFXManager has not been set yet, so the last Release will delete the effect.
        if (effect->mRefCount > 0) effect->mDead = true; // its holders free it
        else delete effect;
        return;
    }
    // From here on Release no longer deletes the effect; that passes to the layer's collection.
    effect->mFXManager = this;
    // Appending makes later effects of a type draw over earlier ones.
    mEffectLists[effect->mType].push_back(effect);
}

void EffectsManager::Update() {
    Widget::Update();
    // At a full pause fade the counter stands still too, so rhythms that hang on n go on where
    // they stopped.
    if (mBoard != nullptr && mBoard->mPauseFade == 1.0f) return;
    ++mUpdateCnt;
    const int n = mUpdateCnt;
    m3D = gApp != nullptr && gApp->Is3DAccelerated();
    if (gApp != nullptr && (mWidth != gApp->mWidth || mHeight != gApp->mHeight))
        Resize(0, 0, gApp->mWidth, gApp->mHeight);
    for (int type = Effect::TYPE_EMBER_NORMAL; type <= Effect::TYPE_EMBER_CEL; ++type) UpdateTypeEmber(type);
    for (int type = 0; type < Effect::NUM_TYPES; ++type) {
        // Each list has its turn once in 24 steps: type 5 at steps 5, 29, 53. The ember lists are
        // collected here as well, so this line must stay ahead of the continue below. It also runs
        // before the list is walked, never during it.
        if (type == n % Effect::NUM_TYPES) GarbageCollectEffects(type);
        if (IsEmberType(type)) continue;
        // Indexing: the rules of types 9 and 12 append to lists while they run.
        std::vector<Effect*>& list = mEffectLists[type];
        for (std::size_t i = 0; i < list.size(); ++i) {
            Effect* effect = list[i];
            if (effect->mHalfSpeed) {
                // The toggle starts false, so the first step is skipped and every second one runs.
                // Half and double speed change how often Update is called; Integrate and the
                // type's rule run once per step in either case.
                const bool call = effect->mHalfSpeedToggle;
                effect->mHalfSpeedToggle = !effect->mHalfSpeedToggle;
                if (call) effect->Update();
            } else {
                effect->Update();
                if (effect->mDoubleSpeed) effect->Update();
            }
            effect->Integrate(n);
            effect->ApplyTypeRule(n, this);
        }
    }
}

void EffectsManager::UpdateTypeEmber(int type) {
    // UpdateEmber adds no effects, so the list can be walked by iterators.
    for (Effect* effect : mEffectLists[type]) effect->UpdateEmber();
}

void EffectsManager::GarbageCollectEffects(int type) {
    std::vector<Effect*>& list = mEffectLists[type];
    // A deleted pointer is dropped from the list in the same sweep and not read again. A dead
    // effect that is still held stays, and is looked at again on the list's next turn.
    std::erase_if(list, [](Effect* effect) {
        if (!effect->mDead || effect->mRefCount > 0) return false;
        delete effect;
        return true;
    });
}

float EffectsManager::GetDrawAlpha() { return mBoard != nullptr ? mAlpha * mBoard->GetAlpha() : mAlpha; }

void EffectsManager::Draw(Graphics* g) {
    DoDraw(g, false);
    // Under a widget manager the overlay pass is put off until later in the frame. Without one, a
    // layer over the pieces draws it at once, and a layer under them leaves the call to
    // DrawOverlay to its owner.
    if (mManager != nullptr) DeferOverlay(1);
    else if (mOverPieces) DrawOverlay(g);
}

void EffectsManager::DrawOverlay(Graphics* g) { DoDraw(g, true); }

bool EffectsManager::PieceHidden(Effect* effect) {
    // The count is tested before the piece is read, as an uncounted pointer may be stale. An
    // unbound effect is not hidden by this.
    return IsHeldByPiece(*effect) && effect->mPieceRel->mAlpha.GetOutVal() <= 0;
}

void EffectsManager::DrawTypeEmber(int type, Graphics* g, bool overlay, float layerAlpha) {
    // Set once for the list, since the ember cases of DrawByType leave the mode alone.
    g->SetDrawMode(type == Effect::TYPE_EMBER || type == Effect::TYPE_EMBER_CEL ? DRAW_MODE_ADDITIVE
                                                                                : DRAW_MODE_NORMAL);
    FieldClip field(g, mBoard);
    for (Effect* effect : mEffectLists[type]) {
        if (effect->mOverlay != overlay || effect->mDead || PieceHidden(effect)) continue;
        field.For(*effect);
        const float x = effect->mX, y = effect->mY;
        if (IsHeldByPiece(*effect)) {
            // A bound ember stores an offset from its piece, so the piece's position is lent to it
            // for the draw. Truncating it moves the ember by whole units.
            effect->mX += std::trunc(effect->mPieceRel->GetScreenX());
            effect->mY += std::trunc(effect->mPieceRel->GetScreenY());
        }
        effect->DrawByType(g, layerAlpha * std::min(effect->mAlpha, 1.0f), layerAlpha, mUpdateCnt);
        // Without putting the offset back, each draw would add the piece's position again.
        effect->mX = x;
        effect->mY = y;
    }
    // The ember cases leave colorizing on, which would tint whatever is drawn next.
    g->SetColorizeImages(false);
}

// One pass over the effects whose mOverlay matches. Embers come first and so lie beneath the rest,
// then the other types in number order, then the deferred ones.
void EffectsManager::DoDraw(Graphics* g, bool overlay) {
    if (mAlpha == 0 || (mBoard != nullptr && mBoard->PiecesHiddenByFocusLoss())) return;
    const float layerAlpha = GetDrawAlpha();
    for (int type = Effect::TYPE_EMBER_NORMAL; type <= Effect::TYPE_EMBER_CEL; ++type)
        DrawTypeEmber(type, g, overlay, layerAlpha);
    mDeferred.clear();
    for (int type = 0; type < Effect::NUM_TYPES; ++type) {
        if (IsEmberType(type)) continue;
        FieldClip field(g, mBoard);
        for (Effect* effect : mEffectLists[type]) {
            if (effect->mOverlay != overlay || effect->mDead || PieceHidden(effect)) continue;
            if (IsDeferredType(type)) {
                // Effects are filtered before they get here, so the deferred loop draws its list
                // without further tests.
                mDeferred.push_back(effect);
                continue;
            }
            field.For(*effect);
            // For a self-drawn effect the position is passed on as it is, because its own Draw is
            // expected to deal with the piece.
            const bool offset = IsHeldByPiece(*effect) && !FollowsPieceItself(type);
            const float x = effect->mX, y = effect->mY;
            if (offset) {
                effect->mX += std::trunc(effect->mPieceRel->GetScreenX());
                effect->mY += std::trunc(effect->mPieceRel->GetScreenY());
            }
            if (type == Effect::TYPE_SELF_DRAWN) effect->Draw(g);
            else if (type != Effect::TYPE_INVISIBLE)
                effect->DrawByType(g, layerAlpha * std::min(effect->mAlpha, 1.0f), layerAlpha, mUpdateCnt);
            effect->mX = x;
            effect->mY = y;
        }
    }
    // The deferred effects draw with their own code, so they start from the plain state.
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(false);
    // The deferred list grows as needed and keeps the order of the pass.
    for (void (Effect::*draw)(Graphics*) : {&Effect::Draw, &Effect::Draw2}) {
        // Every Draw runs before the first Draw2, so the second stage of one effect lies over the
        // first stage of all the others.
        FieldClip field(g, mBoard);
        for (Effect* effect : mDeferred) {
            field.For(*effect);
            (effect->*draw)(g);
        }
    }
    // The pointers are not kept past the pass, since the effects may be deleted by the next
    // update.
    mDeferred.clear();
}

// Does not touch the layer's lists: the caller must take the effect out of them, or a dangling
// pointer stays behind.
void EffectsManager::Free(Effect* effect) {
    if (IsHeldByPiece(*effect)) effect->mPieceRel->UnbindEffect(effect);
    if (effect->mRefCount > 0) {
        // Still held by another effect: its holder frees it when it lets go.
        effect->mDead = true;
        // With no layer set, the last Release deletes the effect.
        effect->mFXManager = nullptr;
        return;
    }
    delete effect;
}

template <class Predicate>
void EffectsManager::FreeWhere(Predicate predicate) {
    for (std::vector<Effect*>& list : mEffectLists)
        std::erase_if(list, [&](Effect* effect) {
            // The predicate reads the bound piece, so it has to run before Free unbinds the
            // effect.
            if (!predicate(*effect)) return false;
            Free(effect);
            return true;
        });
}

void EffectsManager::FreePieceEffect(int pieceId) {
    FreeWhere([pieceId](const Effect& effect) { return IsHeldByPiece(effect) && effect.mPieceRel->mId == pieceId; });
}

void EffectsManager::FreePieceEffect(Piece* piece) {
    // The held test matters even though the piece is not read: a new piece may lie at the address
    // of a deleted one that an uncounted effect still points to.
    FreeWhere([piece](const Effect& effect) { return IsHeldByPiece(effect) && effect.mPieceRel == piece; });
}

// Clears uncounted pointers as well, so none is left to the deleted piece. The counts are not
// changed and nothing is freed; an effect goes at its list's next turn once its count is 0.
void EffectsManager::RemovePieceFromEffects(Piece* piece) {
    for (std::vector<Effect*>& list : mEffectLists)
        for (Effect* effect : list)
            if (effect->mPieceRel == piece) {
                effect->mPieceRel = nullptr;
                effect->mDead = true;
            }
}

void EffectsManager::Clear() {
    // Taken out of the lists first, so that holders released while freeing
    // never find their effects in a half-cleared list.
    std::vector<Effect*> all = GetEffects();
    for (std::vector<Effect*>& list : mEffectLists) list.clear();
    for (Effect* effect : all) Free(effect);
}

bool EffectsManager::IsEmpty() const {
    return std::all_of(std::begin(mEffectLists), std::end(mEffectLists),
                       [](const std::vector<Effect*>& list) { return list.empty(); });
}

std::vector<Effect*> EffectsManager::GetEffects() const {
    std::vector<Effect*> all;
    for (const std::vector<Effect*>& list : mEffectLists) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// The burst is 30 trails, 30 drips, 6 puffs and 50 shards. The puffs shed more trails in later
// updates.
void EffectsManager::AddSteamExplosion(float x, float y, const Color& color) {
    const float unit = boardapp::UnitScale();
    auto place = [x, y](Effect* effect, float a) {
        // Puts the effect on a ring of 25 board units. The callers use the same angle for the
        // velocity, so it flies outwards.
        effect->mX = x + 25 * std::cos(a);
        effect->mY = y + 25 * std::sin(a);
        effect->mIsAdditive = false;
    };
    for (int i = 0; i < 30; ++i) {
        Effect* trail = AllocEffect(Effect::TYPE_STEAM_TRAIL);
        const float a = GetEffectsRandFloat() * std::numbers::pi_v<float>;
        const float speed = std::fabs(GetEffectsRandFloat()) * 4 * unit;
        trail->mDX = std::cos(a) * speed;
        trail->mDY = std::sin(a) * speed;
        place(trail, a);
        trail->mScale = std::fabs(GetEffectsRandFloat()) + 0.1f;
        trail->mDScale = 0.02f;
        AddEffect(trail);
    }
    for (int i = 0; i < 30; ++i) {
        Effect* drip = AllocEffect(Effect::TYPE_DRIP);
        const float a = GetEffectsRandFloat() * std::numbers::pi_v<float>;
        const float speed = unit + std::fabs(GetEffectsRandFloat()) * 5 * unit;
        drip->mDX = std::cos(a) * speed;
        // The fixed 1.5 throws the drips upwards before gravity takes over.
        drip->mDY = std::sin(a) * speed - 1.5f;
        place(drip, a);
        drip->mScale = 0.6f + std::fabs(GetEffectsRandFloat()) * 0.2f;
        // This sets the lifetime: a drip of scale 0.6 is gone after about 60 updates. Its alpha
        // holds at 0.6 throughout.
        drip->mDScale = -0.01f;
        drip->mAlpha = 0.6f;
        drip->mColor = Color(170, 170, 204, 255);
        AddEffect(drip);
    }
    for (int k = 0; k < 6; ++k) {
        Effect* puff = AllocEffect(Effect::TYPE_STEAM_PUFF);
        puff->mValue[0] = x;
        puff->mValue[1] = y;
        // Spaces the six puffs 60 degrees apart, the third at 120, with a little scatter.
        const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 3 + GetEffectsRandFloat() * 0.2f;
        const float speed = 6 * unit + std::fabs(GetEffectsRandFloat()) * 2 * unit;
        puff->mDX = std::cos(a) * speed;
        puff->mDY = std::sin(a) * speed;
        place(puff, a);
        puff->mScale = 2.5f + std::fabs(GetEffectsRandFloat()) * 0.1f;
        puff->mDScale = -0.08f;
        AddEffect(puff);
    }
    // Gives 48 at an art resolution of 1200.
    const int reach = static_cast<int>(static_cast<float>(gApp != nullptr ? gApp->mArtRes : 1200) / 25);
    for (int i = 0; i < 50; ++i) {
        Effect* shard = AllocEffect(Effect::TYPE_SHARD);
        shard->mColor = color;
        const float a = GetEffectsRandFloat() * 3.14159f;
        // The radius may be negative, which puts the shard on the opposite side of the centre.
        const int r = static_cast<int>(GetEffectsRandFloat() * static_cast<float>(reach));
        shard->mX = x + static_cast<float>(static_cast<int>(std::cos(a) * static_cast<float>(r)));
        shard->mY = y + static_cast<float>(static_cast<int>(std::sin(a) * static_cast<float>(r)));
        // The direction is taken again from the placed offset, because a negative radius turns it
        // round: angle 0 with radius -10 lies to the left, and the shard must fly left. A shard
        // exactly at the centre gets direction 0 plus the scatter.
        const float b = std::atan2(shard->mY - y, shard->mX - x) + GetEffectsRandFloat() * 0.3f;
        const float speed = 4.5f * unit + std::fabs(GetEffectsRandFloat()) * 1.5f * unit;
        shard->mDX = std::cos(b) * speed;
        shard->mDY = std::sin(b) * speed - 2 * unit;
        shard->mVelDecay = 0.99f + GetEffectsRandFloat() * 0.005f;
        shard->mAngle = b;
        shard->mDAngle = GetEffectsRandFloat() * 0.05f;
        shard->mGravity = 0.06f;
        shard->mValue[0] = GetEffectsRandFloat() * 2 * std::numbers::pi_v<float>;
        shard->mValue[1] = GetEffectsRandFloat() * 2 * std::numbers::pi_v<float>;
        // The slowest flip advances 0.045 radians per step, a full turn in about 140 steps.
        // Separate steps for the two axes keep them from flipping together.
        shard->mValue[2] = (std::fabs(GetEffectsRandFloat()) * 3 + 1) * 0.045f;
        shard->mValue[3] = (std::fabs(GetEffectsRandFloat()) * 3 + 1) * 0.045f;
        // Replaces the set-up's fade. The step is at least 0.01, so a shard lasts 100 updates at
        // most.
        shard->mDAlpha = (std::fabs(GetEffectsRandFloat()) * 2 + 4) * -0.0025f;
        shard->mIsAdditive = false;
        AddEffect(shard);
    }
}

} // namespace Vilo
