/*
 * Keeps a straight bolt as two lists of edge points and draws the band between them. Update ages
 * the bolt and now and then replaces both lists with newly jittered points; Draw turns them into
 * triangles, first a glow and then the bolt itself. The two lists are filled together and must
 * keep the same length, since Draw reads them by one index.
 */
#include "game/board/LightningZap.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"

namespace Vilo {

namespace {

// A range of 80 gives -39 to 40, and a range of 1 gives 0. The range must be at least 1, because
// it is the divisor of the remainder.
int Jitter(int range) { return range / 2 - static_cast<int>(EffectsRand() % static_cast<unsigned long>(range)); }

} // namespace

LightningZap::LightningZap(Board* board, int x1, int y1, int x2, int y2, Color color, float life, bool)
    : mBoard(board), mLife(life), mColor(color) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (board != nullptr) board->GetLightningZapOffset(left, top, right, bottom);
    // Equal x values mean a vertical bolt, which is shortened at top and bottom; others are
    // shortened at left and right. Without a board the offsets stay 0.
    if (x1 == x2) {
        y1 += top;
        y2 -= bottom;
    } else {
        x1 += left;
        x2 -= right;
    }
    mX1 = static_cast<float>(x1);
    mY1 = static_cast<float>(y1);
    mX2 = static_cast<float>(x2);
    mY2 = static_cast<float>(y2);
    mLength = std::hypot(mX2 - mX1, mY2 - mY1);
    // Counts as the first update, so the edge lists are still empty afterwards and Draw shows
    // nothing until the count reaches 5, or 10 in calm play.
    Update();
}

void LightningZap::Update() {
    const bool calm = mBoard != nullptr && mBoard->WantsCalmEffects();
    ++mUpdateCnt;
    // A life of 10 lasts about 100 updates, or about 200 in calm play.
    mElapsed += calm ? 0.05f : 0.1f;
    if (mUpdateCnt % (calm ? 10 : 5) == 0) {
        mLeft.clear();
        mRight.clear();
        mCel = static_cast<int>(EffectsRand() % 5);
        int n = 2;
        const int celHeight = IMAGE_LIGHTNING != nullptr ? IMAGE_LIGHTNING->GetCelHeight() : 0;
        if (celHeight > 0) {
            const float artRes = static_cast<float>(boardapp::ArtRes(1200));
            // One segment per two cel heights of length in pixels. A length of 1024 at art
            // resolution 1200 with a cel 128 high gives 4, hence 5 points. Short bolts or a
            // missing image keep 2 points, so n - 1 below is never 0.
            const float segments = mLength * artRes / 1200 * 0.5f / static_cast<float>(celHeight);
            if (segments >= 1) n = static_cast<int>(std::floor(segments + 1));
        }
        const float dx = mX2 - mX1, dy = mY2 - mY1;
        // The lower limit of 1 avoids a division by zero when both ends coincide.
        const float len = std::max(std::hypot(dx, dy), 1.0f);
        // The offset (-tx, ty) is at right angles to the bolt, so the edges lie
        // LIGHTNING_THICKNESS to either side of its centre line.
        const float tx = LIGHTNING_THICKNESS * dy / len, ty = LIGHTNING_THICKNESS * dx / len;
        for (int i = 0; i < n; ++i) {
            int range = 1;
            if (i > 0 && i < n - 1) {
                // The spread stays at 80 for the first half of the life and then grows towards
                // 160; at three quarters it is 120. The end points keep range 1 and so do not
                // move.
                range = std::max(static_cast<int>(std::floor(mElapsed * 160 / mLife)), 80);
                if (calm) range = std::max(range / 2, 1);
            }
            const float f = static_cast<float>(i) / static_cast<float>(n - 1);
            const float x = mX1 + dx * f + static_cast<float>(Jitter(range));
            const float y = mY1 + dy * f + static_cast<float>(Jitter(range));
            // Both edges use the same jittered centre, so the bolt bends without changing width.
            mLeft.push_back({x - tx, y + ty});
            mRight.push_back({x + tx, y - ty});
        }
    }
    mPercent = mElapsed / mLife;
    if (mPercent >= 1) mFinished = true;
}

void LightningZap::Draw(Graphics* g) {
    if (mLeft.size() < 2) return;
    const float fade = std::clamp((1 - mPercent) * 8, 0.0f, 1.0f);
    const float h = (mBoard != nullptr ? mBoard->GetPieceAlpha() : 1.0f) * fade;
    // The factor 800 keeps the alpha at 255 until h drops below about 0.32; at 0.25 it is 200. The
    // visible fade is therefore shorter than the last eighth.
    const int a = std::min(static_cast<int>(std::floor(h * 800)), 255);
    const Color glow(mColor.mRed, mColor.mGreen, mColor.mBlue, a);
    // Halfway to white: a pure red bolt gets a core of (255, 127, 127).
    const Color core((mColor.mRed + 255) / 2, (mColor.mGreen + 255) / 2, (mColor.mBlue + 255) / 2, a);
    const float unit = static_cast<float>(boardapp::ArtRes(1200)) / 1200;
    const float originX = mBoard != nullptr ? static_cast<float>(mBoard->GetBoardX()) * unit : 0;
    const float originY = mBoard != nullptr ? static_cast<float>(mBoard->GetBoardY()) * unit : 0;
    // The limit of 16 matches the 32 triangles in the arrays below; raise them together.
    const int segments = std::min(static_cast<int>(mLeft.size()) - 1, 16);
    // Two triangles per segment; the bolt set textured with the zap's cel,
    // the glow set with the whole blurred image.
    ViloVertex2D bolt[32][3], glowSet[32][3];
    // Picks the cel's strip of the texture with a margin: cel 0 spans 0.02 to 0.13625, cel 4 spans
    // 0.645 to 0.76125.
    const float uLeft = 0.15625f * static_cast<float>(mCel) + 0.02f, uRight = 0.15625f * static_cast<float>(mCel) + 0.13625f;
    for (int i = 0; i < segments; ++i) {
        const float v0 = static_cast<float>(i) / static_cast<float>(segments);
        const float v1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        auto vertex = [&](const Point& p, float u, float v) {
            return ViloVertex2D(p.mX * unit + originX, p.mY * unit + originY, u, v);
        };
        const Point& l0 = mLeft[static_cast<std::size_t>(i)];
        const Point& r0 = mRight[static_cast<std::size_t>(i)];
        const Point& l1 = mLeft[static_cast<std::size_t>(i + 1)];
        const Point& r1 = mRight[static_cast<std::size_t>(i + 1)];
        bolt[2 * i][0] = vertex(l0, uLeft, v0);
        bolt[2 * i][1] = vertex(r0, uRight, v0);
        bolt[2 * i][2] = vertex(r1, uRight, v1);
        bolt[2 * i + 1][0] = vertex(r1, uRight, v1);
        bolt[2 * i + 1][1] = vertex(l1, uLeft, v1);
        bolt[2 * i + 1][2] = vertex(l0, uLeft, v0);
        glowSet[2 * i][0] = vertex(l0, 0, v0);
        glowSet[2 * i][1] = vertex(r0, 1, v0);
        glowSet[2 * i][2] = vertex(r1, 1, v1);
        glowSet[2 * i + 1][0] = vertex(r1, 1, v1);
        glowSet[2 * i + 1][1] = vertex(l1, 0, v1);
        glowSet[2 * i + 1][2] = vertex(l0, 0, v0);
    }
    const int count = 2 * segments;
    const bool blend = g->mLinearBlend;
    if (gIs3D) {
        Image* glowImage = IMAGE_GRITTYBLURRY != nullptr ? IMAGE_GRITTYBLURRY : IMAGE_LIGHTNING;
        // Drawing additively twice doubles the light each set adds.
        for (int pass = 0; pass < 2; ++pass)
            g->DrawTrianglesTex(glowImage, glowSet, count, glow, DRAW_MODE_ADDITIVE, g->mTransX, g->mTransY, blend,
                                &g->mClipRect);
        for (int pass = 0; pass < 2; ++pass)
            g->DrawTrianglesTex(IMAGE_LIGHTNING, bolt, count, core, DRAW_MODE_ADDITIVE, g->mTransX, g->mTransY, blend,
                                &g->mClipRect);
    } else {
        for (auto* set : {glowSet, glowSet, bolt, bolt})
            g->DrawTrianglesTex(IMAGE_LIGHTNING, set, count, glow, DRAW_MODE_ADDITIVE, g->mTransX, g->mTransY, blend,
                                &g->mClipRect);
    }
}

} // namespace Vilo
