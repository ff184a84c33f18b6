/*
 * Animates and draws the electric arcs and the number on a time-bonus gem. The constructor binds
 * the effect to its piece and copies colour and counter. Update then refreshes position, bonus and
 * outline frame while the piece is alive, and adds, moves and removes bolts. Draw and Draw2 only
 * read that state and draw nothing before the first Update. Once the piece is gone, the last
 * position and bonus stay in use. The randomness here comes from the effects' generator, so it
 * takes no draws from the application-wide one.
 */
#include "game/board/TimeBonusEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"

namespace Vilo {

SimpleMemPool ElectroBolt::msPool(static_cast<unsigned>(64 * sizeof(ElectroBolt)), 64);
SimpleMemPool TimeBonusEffect::msPool(static_cast<unsigned>(TimeBonusEffect::kBlockSize), 64);

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Arc colours by gem colour (red, white, green, yellow, purple, orange, blue, none).
const Color kBaseColors[8] = {Color(255, 96, 96),   Color(255, 255, 255), Color(128, 255, 64), Color(225, 225, 128),
                              Color(225, 128, 225), Color(255, 160, 64),  Color(48, 160, 255), Color(0, 0, 0)};
const Color kLightColors[8] = {Color(255, 200, 200), Color(255, 250, 255), Color(220, 255, 128), Color(255, 255, 200),
                               Color(255, 128, 255), Color(255, 160, 64),  Color(80, 200, 255),  Color(0, 0, 0)};

// Colours outside 0..6 share slot 7, which is black and so adds no light in additive drawing.
int ColorIndex(int color) { return color >= 0 && color < 7 ? color : 7; }

// U gives 0 up to just under 1 and serves as a chance test; G gives -1 up to just under 1 and
// serves as a signed spread.
float U() { return GetEffectsRandFloatU(); }
float G() { return GetEffectsRandFloat(); }

// Guards each use of mPieceRel in this class: the pointer alone is not enough, the reference count
// must be above 0 too.
bool HasLivePiece(const Effect& effect) { return effect.mPieceRel != nullptr && effect.mRefCount > 0; }

} // namespace

TimeBonusEffect::TimeBonusEffect(Piece* piece)
    : Effect(TYPE_TIME_BONUS), mBolts(PooledAllocator<ElectroBolt>(&ElectroBolt::msPool)), mGemColor(piece->mColor),
      mBonus(piece->mCounter) {
    piece->BindEffect(this); // the piece counts the marker and unbinds it when it goes
    mDAlpha = 0;
    mRadiusScale.SetConstant(1);
}

void* TimeBonusEffect::operator new(std::size_t size) { return msPool.GetMemory(static_cast<unsigned>(size)); }

void TimeBonusEffect::operator delete(void* p) { msPool.ReturnMemory(static_cast<unsigned char*>(p)); }

void TimeBonusEffect::AddBolt() {
    ElectroBolt bolt;
    // About one bolt in fifty is wide.
    bolt.mWide = U() < 0.02f;
    bolt.mAngleA = std::fabs(G()) * kTwoPi;
    if (bolt.mWide) {
        // Both ends start at one angle and part. With s between 0.02 and 0.04 in size, the gap
        // changes by 2s minus at most 0.02 per update, so by at least 0.02 and always in one
        // direction. It reaches a full turn after at most about 315 updates, where StepBolt ends
        // the bolt.
        bolt.mAngleB = bolt.mAngleA;
        float s = G() * 0.02f;
        s += s < 0 ? -0.02f : 0.02f;
        bolt.mAngleASpeed = s;
        bolt.mAngleBSpeed = G() * 0.02f - s;
    } else {
        // A normal arc spans 0.5 to 1 radian. Its ends drift at nearly the same speed, at most
        // 0.002 apart, so it wanders along the outline and changes its length slowly.
        bolt.mAngleB = bolt.mAngleA + 0.5f + std::fabs(G()) * 0.5f;
        const float s = G() * 0.0075f;
        bolt.mAngleASpeed = s;
        bolt.mAngleBSpeed = s + G() * 0.002f;
    }
    // Fills the two inner points that mCount starts with; the arrays have room for kPoints.
    for (int k = 0; k < 2; ++k) {
        bolt.mOffsets[k] = G() * 10;
        bolt.mOffsetSpeeds[k] = G() * 0.2f;
    }
    mBolts.push_back(bolt);
}

// Moves the bolt by one update and returns true when it should be erased. Points are stepped in
// order, so point j sees the new offset of j - 1 but still the old one of j + 1.
bool TimeBonusEffect::StepBolt(ElectroBolt& bolt, float intensity) {
    bolt.mAngleA += bolt.mAngleASpeed;
    bolt.mAngleB += bolt.mAngleBSpeed;
    bool goes = false;
    const int n = bolt.mCount;
    // Neighbours beyond the ends read as 0, which ties the arc's two ends to the outline when
    // points are averaged.
    auto offset = [&](int j) { return j >= 0 && j < n ? bolt.mOffsets[j] : 0.0f; };
    auto speed = [&](int j) { return j >= 0 && j < n ? bolt.mOffsetSpeeds[j] : 0.0f; };
    for (int j = 0; j < n; ++j) {
        float& o = bolt.mOffsets[j];
        float& v = bolt.mOffsetSpeeds[j];
        o += v;
        if (bolt.mWide) {
            // The tests are chained, so each is drawn only if those before it failed: a jump has a
            // 20% chance, a nudge 8% (0.8 x 0.1) and a new speed 7.2% (0.8 x 0.9 x 0.1).
            if (std::fabs(o) >= 25) v *= -0.65f;
            else if (U() < 0.2f) o = G() * 15;
            else if (U() < 0.1f) v += G() * 1.5f;
            else if (U() < 0.1f) v = G() * 1.5f;
        } else {
            // A negative offset would lie inside the gem's outline, so the point is put back on it
            // with a small outward speed.
            if (o <= 0) {
                o = 0;
                v = U() * 0.1f;
            } else if (U() < 0.05f) {
                // The new speed leans toward an offset of 4: at 14 the bias is (4 - 14) * 0.1 =
                // -1, at 4 it is 0.
                v = G() + (4 - o) * 0.1f;
            } else {
                const float a = U(), b = U();
                if (a < 0.025f) o = b * 18;
                else if (b < 0.04f) v += G() * 2.5f;
            }
            if (U() < 0.1f) o = (offset(j - 1) + o + offset(j + 1)) / 3;
            if (U() < 0.2f) {
                // Picks the previous point, this one or the next. Picking itself adds 0, and a
                // pick past either end is skipped.
                const int other = j - 1 + static_cast<int>(EffectsRand() % 3);
                if (other >= 0 && other < n) v += (bolt.mOffsets[other] - o) * 0.2f;
            }
            // With two points, each takes half of the other's speed, as the missing neighbour
            // counts as 0.
            if (U() < 0.1f) v = (speed(j - 1) + speed(j + 1)) * 0.5f;
        }
        // One point beyond 18 ends the whole bolt. At zero intensity the extra chance is drawn per
        // point, so two points give about 1.5% per update.
        if (o > 18 || (intensity <= 0 && U() < 0.0075f)) goes = true;
    }
    // A wide bolt ends when its ends have parted by a full turn and meet again, or by a 0.1%
    // chance. A normal one has a 0.5% chance, so it lasts 200 updates on average at the longest.
    if (bolt.mWide) return goes || std::fabs(bolt.mAngleA - bolt.mAngleB) >= kTwoPi || U() < 0.001f;
    return goes || U() < 0.005f;
}

void TimeBonusEffect::Update() {
    mUpdated = true;
    for (CurvedVal* curve : {&mRadiusBlend, &mRadiusScale})
        if (curve->mInIncrement != 0) curve->IncInVal(curve->mInIncrement);
    const bool bound = HasLivePiece(*this);
    if (bound) {
        // Cleared first, so the overlay drops as soon as no storm of type 7 has the piece's
        // colour.
        mOverlay = false;
        // The 64 units move the position from the cell's corner to its middle; the drawing methods
        // subtract them again to place images.
        mX = mPieceRel->GetScreenX() + 64;
        mY = mPieceRel->GetScreenY() + 64;
        mBonus = mPieceRel->mCounter;
        if (Board* board = mPieceRel->mBoard)
            for (LightningStorm* storm : board->mLightningStorms)
                if (storm->mStormType == 7 && storm->mColor == mPieceRel->mColor) mOverlay = true;
        // Turns the rotation into one of 20 outline frames: 0.5 gives 10, and 1 would give 20,
        // hence the cap at 19.
        mOutlineFrame = std::min(static_cast<int>(mPieceRel->mRotPct * 20), 19);
    } else {
        mOutlineFrame = 0;
    }
    // A bonus of 1 gives 0, 3 gives 0.5, and 5 or more gives 1. At 0 or below, the random test for
    // an extra bolt cannot succeed.
    const float intensity = mBonus < 6 ? static_cast<float>(mBonus - 1) * 0.25f : 1.0f;
    // A bonus of 1 wants 1 bolt, 2 or more wants 3. The clamp to 0 comes before the cast, because
    // a bonus of 0 gives -1, which would become a huge unsigned count.
    const std::size_t wanted = static_cast<std::size_t>(std::max(mBonus < 3 ? 2 * mBonus - 1 : 3, 0));
    // At most one bolt is added per update, so filling up from none to three takes several
    // updates.
    if (mBolts.size() < wanted || U() < (gIs3D ? 0.15f : 0.001f) * intensity) AddBolt();
    // The predicate does the stepping as well as the test; each bolt, including one just added, is
    // stepped once.
    std::erase_if(mBolts, [&](ElectroBolt& bolt) { return StepBolt(bolt, intensity); });
    // When the piece loses its TIME_GEM flag the effect is not cut off: it dies in an update that
    // leaves no bolts.
    if (bound && !mPieceRel->IsFlagSet(Piece::TIME_GEM) && mBolts.empty()) mDead = true;
}

// A missing manager, application or board counts as fully opaque.
float TimeBonusEffect::DrawAlpha() {
    const float layerAlpha = mFXManager != nullptr ? mFXManager->mAlpha : 1.0f;
    const float boardAlpha = gApp != nullptr && gApp->mBoard != nullptr ? gApp->mBoard->GetAlpha() : 1.0f;
    return mAlpha * layerAlpha * boardAlpha;
}

// The caller must call PopScale exactly when this returns true. The centre is converted from
// layout units to pixels: with mArtRes 600 one unit is half a pixel.
bool TimeBonusEffect::PushPieceScale(Graphics* g) {
    if (!HasLivePiece(*this)) return false;
    const float scale = mPieceRel->mScale.GetOutVal();
    if (scale == 1) return false;
    const float unit = gApp != nullptr ? static_cast<float>(gApp->mArtRes) / 1200.0f : 1.0f;
    Utils::PushScale(g, scale, scale, mPieceRel->CX() * unit, mPieceRel->CY() * unit);
    return true;
}

void TimeBonusEffect::Draw(Graphics* g) {
    if (!mUpdated) return;
    const float unit = gApp != nullptr ? static_cast<float>(gApp->mArtRes) / 1200.0f : 1.0f;
    const float v = DrawAlpha();
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(v * 255), 0, 255)));
    g->PushColorMult();
    const bool scaled = PushPieceScale(g);
    const float x0 = mX - 64, y0 = mY - 64;
    if (IMAGE_GEMOUTLINES != nullptr && HasLivePiece(*this) && mPieceRel->mRotPct == 0) {
        Image* outlines = IMAGE_GEMOUTLINES;
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColorizeImages(true);
        // The glow grows with the number of bolts: 64 + 6 x 3 = 82 for three, reaching the cap of
        // 255 at 32.
        g->SetColor(Color(255, 255, 255,
                          std::clamp(static_cast<int>(mAlpha * std::min(64.0f + 6 * static_cast<float>(mBolts.size()), 255.0f)), 0, 255)));
        const int col = std::clamp(mGemColor, 0, std::max(outlines->mCelCols - 1, 0));
        g->DrawImage(outlines, static_cast<int>(static_cast<float>(static_cast<int>(x0)) * unit) + GEMOUTLINES_OFFSET_1,
                     static_cast<int>(static_cast<float>(static_cast<int>(y0)) * unit) + GEMOUTLINES_OFFSET_2,
                     outlines->GetCelRect(col, 0));
    }
    // Blend 0 follows the gem's outline and 1 is a circle of 48 units; an unset curve counts as 0.
    const float blend = mRadiusBlend.mCurveType != 0 ? mRadiusBlend.GetOutVal() : 0.0f;
    const float radiusScale = mRadiusScale.GetOutVal();
    auto radius = [&](float angle) {
        return (blend * 48 * unit + (1 - blend) * Piece::GetAngleRadius(angle, mGemColor, mOutlineFrame) * unit) *
               radiusScale;
    };
    const float cx = mX * unit, cy = mY * unit;
    for (const ElectroBolt& bolt : mBolts) {
        const Color& tint = (bolt.mWide ? kLightColors : kBaseColors)[ColorIndex(mGemColor)];
        const Color color(tint.mRed, tint.mGreen, tint.mBlue, std::clamp(static_cast<int>(mAlpha * 255), 0, 255));
        // The inner points plus the end point: two offsets make three segments.
        const int segments = bolt.mCount + 1;
        std::vector<ViloVertex2D> points;
        const float ax = cx + std::cos(bolt.mAngleA) * radius(bolt.mAngleA);
        const float ay = cy + std::sin(bolt.mAngleA) * radius(bolt.mAngleA);
        const float bx = cx + std::cos(bolt.mAngleB) * radius(bolt.mAngleB);
        const float by = cy + std::sin(bolt.mAngleB) * radius(bolt.mAngleB);
        points.emplace_back(ax, ay, 0, 0);
        for (int k = 1; k <= segments; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(segments);
            // The last step has no offset, so the arc ends exactly at B.
            const float offset = k - 1 < bolt.mCount ? bolt.mOffsets[k - 1] : 0.0f;
            if (bolt.mWide) {
                // Straight across, displaced along the line's normal.
                const float nx = -(by - ay), ny = bx - ax;
                // The lower bound avoids dividing by zero when both ends of a wide bolt coincide.
                const float length = std::max(std::hypot(nx, ny), 1.0f);
                points.emplace_back(ax + (bx - ax) * f + nx / length * offset * unit,
                                    ay + (by - ay) * f + ny / length * offset * unit, 0, f);
            } else {
                // Blending the angle rather than x and y keeps the arc on the outline; the offset
                // then pushes it outward along the radius.
                const float theta = bolt.mAngleA * (1 - f) + bolt.mAngleB * f;
                const float r = (blend * 48 * unit + (1 - blend) * Piece::GetAngleRadius(theta, mGemColor, mOutlineFrame) * unit +
                                 offset * unit) * radiusScale;
                points.emplace_back(cx + std::cos(theta) * r, cy + std::sin(theta) * r, 0, f);
            }
        }
        const float half = (bolt.mWide ? 9.0f : 6.0f) * unit;
        // Two triangles per segment, sized for kPoints inner points; a bolt with a larger mCount
        // would overrun it.
        ViloVertex2D triangles[2 * (ElectroBolt::kPoints + 1)][3];
        int count = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const ViloVertex2D& p = points[i];
            const ViloVertex2D& q = points[i + 1];
            const float dx = q.x - p.x, dy = q.y - p.y;
            const float length = std::max(std::hypot(dx, dy), 0.001f);
            const float nx = -dy / length * half, ny = dx / length * half;
            // The texture's first coordinate runs across the band, the second along it from 0 at A
            // to 1 at B.
            const ViloVertex2D a(p.x + nx, p.y + ny, 0, p.v), b(p.x - nx, p.y - ny, 1, p.v);
            const ViloVertex2D c(q.x + nx, q.y + ny, 0, q.v), d(q.x - nx, q.y - ny, 1, q.v);
            const std::array<ViloVertex2D, 3> quad[2] = {{a, b, d}, {d, c, a}};
            for (const auto& triangle : quad) std::copy(triangle.begin(), triangle.end(), triangles[count++]);
        }
        // Both textures are added over the same triangles.
        for (Image* image : {IMAGE_ELECTROTEX, IMAGE_ELECTROTEX_CENTER})
            g->DrawTrianglesTex(image, triangles, count, color, DRAW_MODE_ADDITIVE, g->mTransX, g->mTransY,
                                g->mLinearBlend, &g->mClipRect);
    }
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(false);
    // Undone in the reverse order of the pushes; an unmatched push would leave its tint or scale
    // on whatever is drawn next.
    if (scaled) Utils::PopScale(g);
    g->PopColorMult();
}

void TimeBonusEffect::Draw2(Graphics* g) {
    if (!mUpdated || mBonus <= 0) return;
    // Relies on the seven digit images having consecutive ids. Slot 7 wraps to the first one.
    Image* digits = GetImageById(IMAGE_LIGHTNING_GEMNUMS_RED_ID + ColorIndex(mGemColor) % 7);
    if (digits == nullptr) return;
    const float unit = gApp != nullptr ? static_cast<float>(gApp->mArtRes) / 1200.0f : 1.0f;
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(DrawAlpha() * 255), 0, 255)));
    g->PushColorMult();
    const bool scaled = PushPieceScale(g);
    // One cel per 5 of bonus: 5 gives cel 0, 20 gives cel 3, and less than 5 is held at 0.
    const int cel = std::clamp(mBonus / 5 - 1, 0, std::max(digits->mCelCols - 1, 0));
    const int x = static_cast<int>((mX - 64) * unit) - SPEEDBOARD_GEMNUMS_OFFSET;
    const int y = static_cast<int>((mY - 64) * unit) - SPEEDBOARD_GEMNUMS_OFFSET;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, 255));
    g->DrawImage(digits, x, y, digits->GetCelRect(cel, 0));
    Board* board = HasLivePiece(*this) ? mPieceRel->mBoard : nullptr;
    // In the last 500 ticks the white digits are laid over the number for 18 updates, then left
    // out for 18.
    if (board != nullptr && IMAGE_LIGHTNING_GEMNUMS_WHITE != nullptr && board->GetTicksLeft() <= 500 &&
        board->mUpdateCount / 18 % 2 == 0) {
        g->SetColor(Color(255, 200, 200, 255));
        g->DrawImage(IMAGE_LIGHTNING_GEMNUMS_WHITE, x, y, IMAGE_LIGHTNING_GEMNUMS_WHITE->GetCelRect(cel, 0));
    }
    g->SetColorizeImages(false);
    if (scaled) Utils::PopScale(g);
    g->PopColorMult();
}

} // namespace Vilo
