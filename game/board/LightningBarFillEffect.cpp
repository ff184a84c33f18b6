/*
 * Animates a jagged bolt whose age is mProgress and draws it as two additive strips. Update ages
 * the bolt and refreshes mPoints from the layout constants and the board's time bar. Draw turns
 * the stored points into triangles, so the shape holds still between rebuilds. Both methods cope
 * with a missing manager or board.
 */
#include "game/board/LightningBarFillEffect.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/modes/lightning/SpeedBoard.h"

namespace Vilo {

SimpleMemPool LightningBarFillEffect::msPool(static_cast<unsigned>(LightningBarFillEffect::kBlockSize), 24);

LightningBarFillEffect::LightningBarFillEffect() : Effect(TYPE_SELF_DRAWN) { mDAlpha = 0; }

// The block comes from the class's own pool, so it has to go back through the matching operator
// delete below.
void* LightningBarFillEffect::operator new(std::size_t size) { return msPool.GetMemory(static_cast<unsigned>(size)); }

void LightningBarFillEffect::operator delete(void* p) { msPool.ReturnMemory(static_cast<unsigned char*>(p)); }

void LightningBarFillEffect::Update() {
    mProgress += 0.012f;
    if (mProgress > 1) mDead = true;
    Board* board = mFXManager != nullptr ? mFXManager->mBoard : nullptr;
    // The first call builds the points whatever the board's count is, so Draw has a shape at once.
    // With no board, that first shape then stays until the bolt dies.
    if (mBuilt && (board == nullptr || board->mUpdateCount % 3 != 0)) return;
    mBuilt = true;
    const auto* speed = dynamic_cast<SpeedBoard*>(board);
    // On a board that is not a SpeedBoard the cast gives null, the fraction counts as 0 and the
    // bolt stops at the base end position.
    const float end = static_cast<float>(SPEEDBOARD_TIME_LIGHTNING_END_X) +
                      (speed != nullptr ? speed->mTimeBarFraction : 0) * static_cast<float>(SPEEDBOARD_TIME_LIGHTNING_END_X_FULL);
    const float width = static_cast<float>(SPEEDBOARD_TIME_LIGHTNING_WIDTH);
    for (int i = 0; i < 8; ++i) {
        const float d = static_cast<float>(i) / 7;
        // A tent weight: 0 at both ends, which pins them, and 6/7 at the two middle points (i = 3
        // gives d = 3/7), where the random shift is largest.
        const float bulge = 1 - std::fabs(1 - 2 * d);
        const float x = static_cast<float>(SPEEDBOARD_TIME_LIGHTNING_START_X) * (1 - d) + end * d + GetEffectsRandFloat() * 60 * bulge;
        const float y = static_cast<float>(SPEEDBOARD_TIME_LIGHTNING_START_Y) * (1 - d) +
                        static_cast<float>(SPEEDBOARD_TIME_LIGHTNING_END_Y) * d + GetEffectsRandFloat() * 60 * bulge;
        float* point = mPoints[i];
        // Both edges share one position here, so the ribbon tapers to a point at its two ends.
        if (i == 0 || i == 7) {
            point[0] = point[2] = x;
            point[1] = point[3] = y;
        } else {
            point[0] = x + GetEffectsRandFloat() * width;
            point[1] = y + GetEffectsRandFloat() * width;
            point[2] = x + GetEffectsRandFloat() * width;
            point[3] = y + GetEffectsRandFloat() * width;
        }
    }
}

void LightningBarFillEffect::Draw(Graphics* g) {
    const float boardAlpha = mFXManager != nullptr && mFXManager->mBoard != nullptr ? mFXManager->mBoard->GetAlpha() : 1.0f;
    // Stays at full strength until progress 0.875; at 0.95 the factor is 0.4, so b is about 102.
    // The clamp catches the last update, where progress is past 1 and the product is negative.
    const int b = std::clamp(static_cast<int>(std::min((1 - mProgress) * 8, 1.0f) * boardAlpha * 255), 0, 255);
    const float unit = gApp != nullptr ? static_cast<float>(gApp->mArtRes) / 1200.0f : 1.0f;
    // Each segment as two triangles between the edge points, blended from
    // the outer edges (0) or the inner 30-70 % band (0.3).
    auto strip = [&](float across, ViloVertex2D (*out)[3]) {
        auto at = [&](int i, bool first) {
            const float* p = mPoints[i];
            const float t = first ? across : 1 - across;
            return ViloVertex2D((p[0] + (p[2] - p[0]) * t) * unit, (p[1] + (p[3] - p[1]) * t) * unit, first ? 0.0f : 1.0f,
                                static_cast<float>(i) / 8);
        };
        for (int i = 0; i < 7; ++i) {
            out[2 * i][0] = at(i, true);
            out[2 * i][1] = at(i, false);
            out[2 * i][2] = at(i + 1, false);
            out[2 * i + 1][0] = at(i + 1, false);
            out[2 * i + 1][1] = at(i + 1, true);
            out[2 * i + 1][2] = at(i, true);
        }
    };
    ViloVertex2D outer[14][3], inner[14][3];
    strip(0, outer);
    strip(gIs3D ? 0 : 0.3f, inner);
    g->PushState();
    g->DrawTrianglesTex(gIs3D ? IMAGE_LIGHTNING_TEX : nullptr, outer, 14, Color(255, 200, 100, 255), DRAW_MODE_ADDITIVE,
                        g->mTransX, g->mTransY, g->mLinearBlend, &g->mClipRect);
    g->DrawTrianglesTex(gIs3D ? IMAGE_LIGHTNING_CENTER : nullptr, inner, 14, Color(b, b, b, 255), DRAW_MODE_ADDITIVE,
                        g->mTransX, g->mTransY, g->mLinearBlend, &g->mClipRect);
    g->PopState();
}

} // namespace Vilo
