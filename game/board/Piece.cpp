/*
 * Carries one gem from allocation to removal: it takes storage, registers under an id, animates
 * each tick and throws off particles. Update is the tick's entry point: it moves the curves and
 * the shake, then has flame particles and counter sparks put into the board's two effect layers,
 * and stamps the counter images when they are missing. Bound effects are held by plain pointer
 * plus a reference count, so the list and the count have to change together. The board may be
 * null; position then has no board offset and the emitting steps are skipped.
 */
#include "game/board/Piece.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/Effect.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Counter spark and flame particle kinds of the effects layer.
constexpr int kSparkKind = 5;
constexpr int kFlameKind = 6;
constexpr int kCounterSparkKind = 14;

// Curves of the application's table used by pieces.
constexpr int kButterflyFlapCurves[] = {299, 300, 301};
constexpr int kDangerGlowCurve = 295;

// Null when there is no application or no table yet. The index itself is not checked.
CurvedVal* TableCurve(int index) {
    return gApp != nullptr && gApp->mCurveTable != nullptr ? &gApp->mCurveTable->mCurvedVals[index] : nullptr;
}

// Takes a curve of the table and restarts it from now.
void StartTableCurve(CurvedVal& curve, int index) {
    // Without a table the curve keeps what it had. The copy brings the table curve's own input
    // position with it, so the input is set back to its minimum to play from the start.
    if (CurvedVal* source = TableCurve(index)) {
        curve = *source;
        curve.SetInVal(curve.mInMin, true);
    }
}

} // namespace

namespace {

// The storage of freed pieces of one thread, handed out again before the
// heap is asked.
class PieceStorage {
public:
    // Reserving the full room up front is what lets Keep be noexcept: its push_back never has to
    // grow the vector.
    PieceStorage() { mFree.reserve(kKept); }
    ~PieceStorage() {
        for (void* storage : mFree) ::operator delete(storage);
        sGone = true;
    }
    PieceStorage(const PieceStorage&) = delete;
    PieceStorage& operator=(const PieceStorage&) = delete;

    void* Take() {
        // Blocks come from the global heap one at a time and each has exactly the size of a Piece,
        // so a block may be freed on another thread and simply joins that thread's list.
        if (mFree.empty()) return ::operator new(sizeof(Piece));
        void* storage = mFree.back();
        mFree.pop_back();
        return storage;
    }
    void Keep(void* storage) noexcept {
        if (mFree.size() < kKept)
            mFree.push_back(storage); // within the reserved room: no allocation
        else
            ::operator delete(storage);
    }

    // Set once the thread's storage is destroyed: pieces freed later (by
    // objects destroyed after it) go straight back to the heap.
    static thread_local bool sGone;

private:
    static constexpr std::size_t kKept = 2 * Board::kSize * Board::kSize;
    std::vector<void*> mFree;
};

// A plain bool has no destructor, so it can still be read after tPieceStorage of the same thread
// is gone.
thread_local bool PieceStorage::sGone = false;
thread_local PieceStorage tPieceStorage;

} // namespace

// A derived class of another size goes past the list, which holds only blocks of sizeof(Piece).
// The matching delete makes the same test; the two must stay alike.
void* Piece::operator new(std::size_t size) {
    if (size != sizeof(Piece) || PieceStorage::sGone) return ::operator new(size);
    return tPieceStorage.Take();
}

void Piece::operator delete(void* storage, std::size_t size) noexcept {
    if (size != sizeof(Piece) || PieceStorage::sGone)
        ::operator delete(storage);
    else
        tPieceStorage.Keep(storage);
}

// Takes the counter's present value and then advances it, so two pieces made this way on one board
// get different ids. Without a board the id is 0 and nothing is registered.
Piece::Piece(Board* board) : mBoard(board) {
    const int id = board != nullptr ? board->mNextPieceId++ : 0;
    Register(id);
}

Piece::Piece(Board* board, int id) : mBoard(board) { Register(id); }

void Piece::Register(int id) {
    mId = id;
    mScale.SetConstant(1);
    mAlpha.SetConstant(1);
    if (mBoard != nullptr) mBoard->AddToPieceMap(id, this);
}

// The effects can outlive the piece, so their pointers back to it are cleared before it goes.
// Unregistering uses mId, which therefore must not change after Register.
Piece::~Piece() {
    ClearBoundEffects();
    if (mBoard != nullptr) mBoard->RemoveFromPieceMap(mId);
}

float Piece::GetScreenX() { return mX + (mBoard != nullptr ? mBoard->GetBoardX() : 0); }

float Piece::GetScreenY() { return mY + (mBoard != nullptr ? mBoard->GetBoardY() : 0); }

int Piece::FindRowFromY() { return Board::GetRowAt(static_cast<int>(mY)); }

int Piece::FindColFromX() { return Board::GetColAt(static_cast<int>(mX)); }

// Looks up the outline table and blends between neighbouring angle steps. An angle of pi/2 gives s
// = 64 and reads step 64 exactly; 0.1 gives s of about 4.07, so step 4 plus 7% of the way to step
// 5. From step 255 on the last entry is used as it is, since there is no step 256. Colour and
// frame are clamped into the table, so a colour of -1 reads row 0.
float Piece::GetAngleRadius(float angle, int color, int frame) {
    color = std::clamp(color, 0, GEM_OUTLINE_COLORS - 1);
    frame = std::clamp(frame, 0, GEM_OUTLINE_FRAMES - 1);
    while (angle < 0) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
    const float* steps = GEM_OUTLINE_RADIUS_POINTS[frame][color];
    const float s = angle * GEM_OUTLINE_STEPS / kTwoPi;
    const int i = static_cast<int>(std::floor(s));
    float value;
    if (i < 0)
        value = steps[0];
    else if (i >= GEM_OUTLINE_STEPS - 1)
        value = steps[GEM_OUTLINE_STEPS - 1];
    else
        value = steps[i] + (steps[i + 1] - steps[i]) * (s - i);
    return value * GEM_PRE_SCALE_FACTOR;
}

float Piece::GetAngleRadius(float angle) {
    // Turns the rotation fraction into one of 20 frames: 0.5 gives frame 10, and 1.0 would give
    // 20, hence the limit of 19.
    return GetAngleRadius(angle, mColor, std::min(static_cast<int>(mRotPct * 20), 19));
}

void Piece::Update() {
    // An increment of zero marks a curve as stopped; StampOverlay relies on this to switch the
    // danger glow off.
    if (mOverlayPulse.mInIncrement != 0) mOverlayPulse.IncInVal(mOverlayPulse.mInIncrement);
    if (mDangerGlow.mInIncrement != 0) mDangerGlow.IncInVal(mDangerGlow.mInIncrement);

    // A new random direction is drawn each tick, with a reach of 6.4 units per unit of
    // mShakeAmount. A counter of 3 sets the amount to 0.75, so the gem jumps by 4.8 units.
    if (mShakeAmount > 0) {
        mShakeAngle = GetEffectsRandFloat() * std::numbers::pi_v<float>;
        mShakeX = std::cos(mShakeAngle) * mShakeAmount * 128 / 20;
        mShakeY = std::sin(mShakeAngle) * mShakeAmount * 128 / 20;
    } else {
        mShakeX = mShakeY = 0;
    }

    // A butterfly flaps every 400 ticks and a flame emits every third frame,
    // at phases set by the id; worked out in 64 bits, as a loaded game's ids
    // and clocks can stand anywhere in the int range.
    const int tick = mBoard != nullptr ? mBoard->mUpdateCount : 0;
    // Ids one apart flap 10 ticks apart: id 5 starts at tick 350, as 350 + 50 is 400. A flap that
    // falls due during a swap is dropped, and the next chance comes 400 ticks later.
    if ((mFlags & BUTTERFLY) && mBoard != nullptr && !mBoard->IsPieceSwapping(this, true, false) &&
        (int64_t{tick} + int64_t{mId} * 10) % 400 == 0) {
        StartTableCurve(mSpecialAnimCurve, kButterflyFlapCurves[EffectsRand(3)]);
    }

    if ((mFlags & FLAME) && mBoard != nullptr) {
        const int frameStep = gApp != nullptr ? gApp->GetFrameStep() : 1;
        const int appTick = gApp != nullptr ? gApp->mUpdateCount : 0;
        // The one-in-three thinning applies only at a frame step of 4 or more; below that a
        // particle goes out on each update.
        if (frameStep < 4 || (int64_t{appTick} + mId) % 3 == 0) EmitFlameParticle();
    }

    if (mFlags & COUNTER_OVERLAY) {
        // Covers only a missing image, such as after a load into a new piece. A changed mCounter
        // is not noticed here, so whoever changes it has to call StampOverlay.
        if (mOverlayImage == nullptr) StampOverlay();
        // Sparks come faster as the counter falls: every 8 ticks at 8, every 3 at 3. The floor of
        // 2 also keeps a counter of 0 from becoming a division by zero.
        if (mCounter < 9 && mBoard != nullptr && tick % std::max(2, mCounter) == 0) EmitCounterSpark();
    }

    // Dead effects leave the list; their piece pointer stays, their count falls.
    std::erase_if(mBoundEffects, [](Effect* effect) {
        if (!effect->mDead) return false;
        --effect->mRefCount;
        return true;
    });
}

// Needs a board, which Update checks before calling. Half the particles are sparks, of which half
// go to the layer above the gems; of the flame tongues only one in 32 does. The particle is placed
// on the gem's outline in a random direction.
void Piece::EmitFlameParticle() {
    const unsigned r1 = EffectsRand(), r2 = EffectsRand();
    const bool spark = (r1 & 1) != 0;
    const bool above = spark ? (r2 & 1) != 0 : r2 % 32 == 0;
    EffectsManager* layer = above ? mBoard->mPostFXManager.get() : mBoard->mPreFXManager.get();
    if (layer == nullptr) return;
    const bool calm = mBoard->WantsCalmEffects();
    const float calmFactor = calm ? 0.67f : 1.0f;
    Effect* effect = layer->AllocEffect(spark ? kSparkKind : kFlameKind);
    effect->mInField = true;
    if (spark) {
        effect->mAlpha = 1;
        effect->mDScale = -0.01f;
        effect->mDY = (-0.4f + 0.15f * GetEffectsRandFloat()) * calmFactor;
        const int a = static_cast<int>(EffectsRand() % 32), b = static_cast<int>(EffectsRand() % 24);
        effect->mColor = mColor == 3 ? Color(255, 0, 0) : mColor == 0 ? Color(240, 128, 64) : Color(128, 48 + a, 24 + b);
        // A spark draws its whole image: a single sparklet, never the fire
        // particle's sheet of cels that the flame tongues pick from.
        effect->mImage = gIs3D ? IMAGE_SPARKLET : IMAGE_SPARKLET_FAT;
        if (gIs3D) effect->mScale = 2;
    } else {
        effect->mAngle = effect->mDAngle = 0;
        effect->mAlpha = 0;
        effect->mDAlpha = (0.0075f + 0.0015f * GetEffectsRandFloat()) * calmFactor;
        if (gIs3D) {
            effect->mScale = 0.12f + 0.035f * GetEffectsRandFloat();
            effect->mDScale = (0.01f + 0.005f * GetEffectsRandFloat()) * (calm ? 0.67f : 1.0f);
        }
        effect->mDY = (-0.12f - 0.05f * GetEffectsRandFloat()) * calmFactor;
        effect->mColor = mColor == 3 ? Color(255, 128, 128) : Color(255, 255, 255);
    }
    // The random factor can be negative, so its absolute value is taken; fmod then brings the
    // angle into 0 to 2 pi.
    float angle = std::fabs(kTwoPi * GetEffectsRandFloat()) + std::numbers::pi_v<float>;
    angle = std::fmod(angle, kTwoPi);
    const float radius = GetAngleRadius(angle);
    // A positive sine is the lower half of the gem, as y grows downwards. Half the tongues there
    // are leaned.
    if (!spark && (EffectsRand() & 1) != 0 && std::sin(angle) > 0) {
        // Lean the tongue along the outline's tangent.
        const float w = std::cos(angle) >= 0 ? -0.001f : 0.001f;
        // The sign of w walks the outline upwards on either side, so the lean carries the tongue
        // up around the gem. The direction runs from the start point to the midpoint of two points
        // just beyond it.
        auto outline = [this](float a) {
            const float r = GetAngleRadius(a);
            return std::pair(std::cos(a) * r, std::sin(a) * r);
        };
        const auto [x0, y0] = outline(angle);
        const auto [x1, y1] = outline(angle + w);
        const auto [x2, y2] = outline(angle + 2 * w);
        float tx = (x1 + x2) / 2 - x0, ty = (y1 + y2) / 2 - y0;
        const float length = std::hypot(tx, ty);
        // Guards the division when the nearby points fall together.
        if (length > 0) {
            const float speed = 0.12f + 0.05f * GetEffectsRandFloat();
            effect->mDX = (effect->mDX + tx / length * speed) / 2;
            effect->mDY = (effect->mDY + ty / length * speed) / 2;
        }
    }
    effect->mX = mX + mBoard->GetBoardX() + 64 + std::cos(angle) * radius;
    effect->mY = mY + mBoard->GetBoardY() + 64 + std::sin(angle) * radius + 2;
    // Five in six particles follow the piece, and all do during the level transition. A bound
    // effect holds an offset from the piece's corner instead of a board position: angle 0 and
    // radius 50 leave 114 and 66.
    if (EffectsRand() % 6 != 0 || mBoard->mHyperspace != nullptr) {
        effect->mX -= GetScreenX();
        effect->mY -= GetScreenY();
        BindEffect(effect);
    }
    layer->AddEffect(effect);
}

// Throws one spark outwards along a random diagonal from near a gem corner. Speed grows as the
// counter falls: the factor is 5 at a counter of 3 and never less than 1. The spark is not bound,
// so it flies on by itself if the piece moves.
void Piece::EmitCounterSpark() {
    EffectsManager* layer = mBoard->mPostFXManager.get();
    if (layer == nullptr) return;
    const float f = static_cast<float>(std::max(1, 8 - mCounter));
    const float direction = std::numbers::pi_v<float> / 4 + static_cast<float>(EffectsRand() % 4) * std::numbers::pi_v<float> / 2;
    const float dx = std::cos(direction), dy = std::sin(direction);
    const float reach = (0.6f + 0.1f * GetEffectsRandFloat()) * 128;
    const float speed = f * (0.25f + 0.05f * std::fabs(GetEffectsRandFloat()));
    Effect* effect = layer->AllocEffect(kCounterSparkKind);
    effect->mInField = true;
    effect->mX = CX() + mShakeX + dx * reach;
    effect->mY = CY() + mShakeY + dy * reach;
    effect->mDX = dx * speed;
    effect->mDY = dy * speed;
    effect->mScale = 0.1f;
    effect->mDScale = 0.03f;
    layer->AddEffect(effect);
}

void Piece::StampOverlay() {
    // The glow and shake are settled before the font is looked at, so they work even when no
    // number can be drawn.
    if (mCounter > 8) {
        mDangerGlow.mInIncrement = 0;
        mDangerGlow.mInVal = 0;
    } else {
        mShakeAmount = 0.15f * static_cast<float>(std::max(1, 8 - mCounter));
        // Only a stopped glow is started, so stamping each new count does not make the pulse jump
        // back to its beginning.
        if (mDangerGlow.mInIncrement == 0) {
            StartTableCurve(mDangerGlow, kDangerGlowCurve);
            mDangerGlow.mMode = CurvedVal::Wrap;
        }
    }
    auto* font = dynamic_cast<ImageFont*>(FONT_SCORE);
    if (font == nullptr || gApp == nullptr) return; // nothing to draw the number with
    const std::wstring text = std::to_wstring(mCounter);
    const int screenHeight = gApp->mHeight;
    Utils::SetFontLayerColor(font, "Layer_3", Color(0, 0, 0, 128));
    const int width = static_cast<int>(1.5f * static_cast<float>(font->StringWidth(text)));
    // At a screen height of 1200 this is at least 128 + 18 = 146; other heights scale in
    // proportion.
    const int height = std::max(font->GetHeight() - font->GetAscent(), screenHeight * 128 / 1200) +
                       screenHeight * 18 / 1200;
    if (width <= 0 || height <= 0) return;
    const Color gem = mColor >= 0 && mColor < 7 ? gGemColors[mColor] : Color::White;
    // One row for each look, normal then danger, with one colour for each of the font's four
    // layers.
    const Color layers[2][4] = {
        {Color(0, 0, 0), Color(gem.mRed / 2, gem.mGreen / 2, gem.mBlue / 2), Color::White, Color::White},
        {Color(0, 0, 0), Color::White, Color(255, 0, 0), Color(255, 0, 0)},
    };
    std::unique_ptr<MemoryImage>* images[2] = {&mOverlayImage, &mOverlayDangerImage};
    for (int look = 0; look < 2; ++look) {
        std::unique_ptr<MemoryImage>& image = *images[look];
        // An image that is large enough is used again and may be wider than this text. That is why
        // it is cleared in full first and the text is centred by the image's own width.
        if (image == nullptr || image->GetWidth() < width || image->GetHeight() < height) {
            image = std::make_unique<MemoryImage>();
            image->Create(width, height);
        }
        std::fill(image->GetBits(), image->GetBits() + image->GetWidth() * image->GetHeight(), 0u);
        // The font is shared, so each pushed layer colour is popped again after the drawing.
        for (int layer = 0; layer < 4; ++layer) font->PushLayerColor(layer, layers[look][layer]);
        Graphics g(image.get());
        g.SetFont(font);
        g.SetColor(Color::White);
        const int baseline =
            font->GetHeight() + image->GetHeight() / 2 + screenHeight * 28 / 1200 - font->GetAscent();
        g.DrawString(text, (image->GetWidth() - font->StringWidth(text)) / 2, baseline);
        for (int layer = 0; layer < 4; ++layer) font->PopLayerColor(layer);
    }
}

// Adds one list entry and one count; UnbindEffect takes away one of each.
void Piece::BindEffect(Effect* effect) {
    effect->mPieceRel = this;
    ++effect->mRefCount;
    mBoundEffects.push_back(effect);
}

void Piece::UnbindEffect(Effect* effect) {
    auto it = std::find(mBoundEffects.begin(), mBoundEffects.end(), effect);
    if (it == mBoundEffects.end()) return;
    effect->mPieceRel = nullptr;
    --effect->mRefCount;
    mBoundEffects.erase(it);
}

// Ends because the last entry is always found, so each call shortens the list. Going from the back
// moves no other entries.
void Piece::ClearBoundEffects() {
    while (!mBoundEffects.empty()) UnbindEffect(mBoundEffects.back());
}

// Releases inside the predicate, since calling UnbindEffect would erase from the list while it is
// being walked.
void Piece::ClearHyperspaceEffects() {
    std::erase_if(mBoundEffects, [](Effect* effect) {
        if ((effect->mFlags & Effect::FLAG_HYPERSPACE) == 0) return false;
        effect->mPieceRel = nullptr;
        --effect->mRefCount;
        return true;
    });
}

} // namespace Vilo
