// The portal: the whirlpool's flight through a tunnel of 18 rings.
#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/HyperspaceWhirlpool.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/zen/ZenBoard.h"

namespace Vilo {

// Resets the whole flight, so it has to run before the first Update3dPortal of a transition.
void HyperspaceWhirlpool::InitPortal() {
    mFadeCounter = WHIRLPOOL_TO_HYPERSPACE_FADE_TIME;
    mPortalActive = false;
    mFlashAlpha = mRingPhase = 0;
    mWander[0] = mWander[1] = 0;
    mWanderPhase1 = mWanderPhase2 = 0;
    mCamera0 = mCamera1 = Vec2();
    mTunnelDelay = HYPERSPACE_TUNNEL_TIME;
    mTunnelProgress = 0;
    mFinished = false;
    mExitDelay = 0;
    for (int k = 0; k < kRings; ++k) {
        Ring& ring = mRings[k];
        ring = Ring();
        for (int n = 0; n < kRingPoints; ++n) {
            ring.mPoints[n].mU = 0.05f * static_cast<float>(n);
            // V starts below zero on all 18 rings, from -0.36 on the nearest to -0.02 on the
            // farthest. Draw3dPortal skips panels with a negative V and each update adds 0.006, so
            // the tunnel appears from its far end, and the nearest ring follows after about 60
            // updates.
            ring.mPoints[n].mV = 0.02f * static_cast<float>(k) - 0.36f;
        }
    }
}

void HyperspaceWhirlpool::Update3dPortal() {
    // Returning here freezes all counters, so the flight resumes where it stopped.
    if (mBoard != nullptr && (mBoard->IsGamePaused() || mBoard->mSuspended)) return;
    // The fade, and the flash over its last 20 updates.
    if (mFadeCounter >= 1) {
        const int previous = mFadeCounter--;
        if (mFadeCounter == 0) mPortalActive = true;
        // The flash rises from 0.05 to 1 and peaks in the update that sets mPortalActive, which
        // hides the change of texture. It then fades over about 67 updates.
        if (previous <= 20) mFlashAlpha = static_cast<float>(21 - previous) / 20;
        MarkDirty();
    } else if (mFlashAlpha > 0) {
        mFlashAlpha -= 0.015f;
        MarkDirty();
    }
    if (mPortalActive) {
        if (mTunnelDelay >= 1) {
            --mTunnelDelay;
        } else if (mTunnelProgress < 1) {
            // The step grows with progress, from 0.001 at 0 to 0.011 at 0.5, and is braked above
            // about 0.8. Using 1.001 instead of 1 keeps the step above zero near the end;
            // otherwise progress would creep towards 1 and might not reach it.
            mTunnelProgress += (mTunnelProgress / 50 + 0.001f) * std::min((1.001f - mTunnelProgress) * 5, 1.0f);
        }
        // mFinished is set two updates after progress reaches 1.
        if (mExitDelay >= 1) {
            if (--mExitDelay == 0) mFinished = true;
        } else if (mTunnelProgress >= 1) {
            mTunnelProgress = 1;
            mExitDelay = 2;
        }
        mWander[0] += 0.006f;
        mWander[1] += 0.0093f;
        mWanderPhase1 += 0.006f;
        mWanderPhase1 += 0.0017f;
        mWanderPhase2 += 0.01f;
        mWanderPhase2 += 0.003f;
        // Only the farthest ring is steered; the others inherit its path through the shift below.
        // Its A and B values are kept equal, so blending between them has no effect.
        Ring& far = mRings[kRings - 1];
        const float roll = far.mRollA + std::sin(mWander[0]) * 0.002f + std::sin(mWander[1]) * 0.001f;
        far.mRollA = far.mRollB = roll;
        far.mPosA.x = far.mPosB.x = far.mPosA.x + 4 * std::sin(mWanderPhase1);
        far.mPosA.y = far.mPosB.y = far.mPosA.y + 4 * std::sin(mWanderPhase2);
    }
    // The path moves one ring towards the viewer every four updates.
    mRingPhase += 0.25f;
    // Ascending order matters: ring k reads the A values of ring k + 1 before they are
    // overwritten. The old B becomes the new A just as the phase drops from 1 to 0, so the blended
    // position does not jump.
    if (mRingPhase >= 1) {
        for (int k = 0; k < kRings - 1; ++k) {
            mRings[k].mPosA = mRings[k].mPosB;
            mRings[k].mPosB = mRings[k + 1].mPosA;
            mRings[k].mRollA = mRings[k].mRollB;
            mRings[k].mRollB = mRings[k + 1].mRollA;
        }
        mRingPhase -= 1;
    }
    // Read before the loop below recomputes mPos, so the camera uses ring 0's position from the
    // previous update.
    mCamera0 = mRings[0].mPos;
    mCamera1.x += (mRings[1].mPos.x - mCamera1.x) * 0.08f;
    mCamera1.y += (mRings[1].mPos.y - mCamera1.y) * 0.08f;
    if (mTunnelProgress < 1) {
        // The geometry is computed in units of a 1200 high layout, and Draw3dPortal scales it
        // back. If ArtRes(1200) is 600 and the width 800, cx is 800 here and 400 on screen.
        const float R = static_cast<float>(boardapp::ArtRes(1200));
        const float cx = static_cast<float>(mWidth) * 1200 / R / 2, cy = static_cast<float>(mHeight) * 1200 / R / 2;
        const float p = mRingPhase, r = 1 - mTunnelProgress;
        for (int k = 0; k < kRings; ++k) {
            Ring& ring = mRings[k];
            // The roll index as the tunnel was tuned: a negative index mirrors.
            int K = static_cast<int>((ring.mRollA * (1 - p) + ring.mRollB * p) * 4096 / 3.14159f * 2);
            // Keeps the table index from going negative: -100 becomes 4196, which the modulo below
            // turns into 100.
            if (K < 0) K = 4096 - K;
            ring.mPos.x = ring.mPosA.x * (1 - p) + ring.mPosB.x * p;
            ring.mPos.y = ring.mPosA.y * (1 - p) + ring.mPosB.y * p;
            const float z = r * static_cast<float>(k);
            // Perspective scale. z is never negative, so the divisor is at least 224. At the
            // start, ring 0 gets f = 6.86 and h = 200, a radius of about 1371; ring 17 gets 0.31
            // and 58, about 18. As r shrinks, all rings approach the size of ring 0.
            const float f = 1024 / (z * 5000 / 18 - 800 + 1024) * 1.5f;
            const float h = static_cast<float>(static_cast<int>(z * -150 / 18 + 200));
            const float gx = r * (ring.mPos.x - mCamera0.x), gy = r * (ring.mPos.y - mCamera0.y);
            ring.mScreenX = gx * f + cx;
            ring.mScreenY = gy * f + cy;
            ring.mScreenRadius = f * h;
            for (int n = 0; n < kRingPoints; ++n) {
                RingPoint& point = ring.mPoints[n];
                const int index = (4096 * n / kRingPoints + K) % 4096;
                point.mX = (COS_TAB[index] * h + gx) * f + cx;
                point.mY = (SIN_TAB[index] * h + gy) * f + cy;
                point.mV += 0.006f;
                if (point.mV > 1) point.mV -= 1;
            }
        }
    }
    MarkDirty();
}

void HyperspaceWhirlpool::Draw3dPortal(Graphics* g) {
    const float toPixels = static_cast<float>(boardapp::ArtRes(1200)) / 1200;
    const Ring& far = mRings[kRings - 1];
    auto square = [&](float side) {
        // The side is a multiple of the far ring's radius, so these images grow with the tunnel's
        // end.
        const float s = side * far.mScreenRadius * toPixels;
        return TRect<int>(static_cast<int>(far.mScreenX * toPixels - s / 2), static_cast<int>(far.mScreenY * toPixels - s / 2),
                          static_cast<int>(s), static_cast<int>(s));
    };
    if (mPortalActive && mTunnelProgress < 1 && IMAGE_HYPERSPACE_WHIRLPOOL_TUNNELEND != nullptr) {
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->DrawImageCel(IMAGE_HYPERSPACE_WHIRLPOOL_TUNNELEND, square(2.5f), 0);
    }
    Image* texture = !mPortalActive ? IMAGE_HYPERSPACE_WHIRLPOOL_INITIAL
                     : boardapp::CurrentMode() == ZenBoard::kGameMode ? IMAGE_HYPERSPACE_WHIRLPOOL_HYPERSPACE_ZEN
                                                                       : IMAGE_HYPERSPACE_WHIRLPOOL_HYPERSPACE_NORMAL;
    if (mTunnelProgress < 1 && texture != nullptr) {
        const int mode = mPortalActive ? DRAW_MODE_NORMAL : DRAW_MODE_ADDITIVE;
        if (Graphics3D* g3 = g->Get3D(); g3 != nullptr) {
            g3->SetTexture(0, texture);
            g3->SetBackfaceCulling(false, true);
            g3->SetTextureWrap(0, true);
        }
        ViloVertex2D strip[kRingPoints * 2][3];
        // Drawn from far to near so that closer bands cover those behind. Each band joins rings b
        // and b + 1, hence the start at kRings - 2.
        for (int b = kRings - 2; b >= 0; --b) {
            // Darkens with distance: band 16 gets 64, band 7 gets 244, and bands 6 to 0 are capped
            // at 255.
            const int grey = std::min(384 - 20 * b, 255);
            const Ring& nearRing = mRings[b];
            const Ring& farRing = mRings[b + 1];
            int count = 0;
            for (int n = 0; n < kRingPoints; ++n) {
                const int n2 = (n + 1) % kRingPoints;
                RingPoint a = nearRing.mPoints[n], a2 = nearRing.mPoints[n2];
                RingPoint c = farRing.mPoints[n], c2 = farRing.mPoints[n2];
                if (a.mV < 0) continue;
                // The last panel closes the circle at point 0, whose U is 0. Adding 1 continues
                // the texture instead of running it backwards across the panel.
                if (n == kRingPoints - 1) {
                    a2.mU += 1;
                    c2.mU += 1;
                }
                // The far ring has already wrapped while the near one has not: 0.99 against 0.01
                // becomes 0.99 against 1.01. V can therefore pass 1, which needs the texture wrap
                // set above.
                if (a.mV > c.mV) {
                    c.mV += 1;
                    c2.mV += 1;
                }
                auto vertex = [toPixels](const RingPoint& q) {
                    return ViloVertex2D(q.mX * toPixels, q.mY * toPixels, q.mU, q.mV);
                };
                strip[count][0] = vertex(a);
                strip[count][1] = vertex(a2);
                strip[count][2] = vertex(c);
                ++count;
                strip[count][0] = vertex(a2);
                strip[count][1] = vertex(c);
                strip[count][2] = vertex(c2);
                ++count;
            }
            if (count > 0)
                g->DrawTrianglesTex(texture, strip, count, Color(grey, grey, grey, 255), mode, 0, 0, true, nullptr);
        }
    }
    if (mPortalActive && mTunnelProgress < 1 && IMAGE_HYPERSPACE_WHIRLPOOL_FIRERING != nullptr) {
        // Full brightness is reached at a progress of about 0.64.
        const int grey = std::min(static_cast<int>(mTunnelProgress * 400), 255);
        if (grey > 0) {
            Image* ring = IMAGE_HYPERSPACE_WHIRLPOOL_FIRERING;
            const int counter = gApp != nullptr ? gApp->mUpdateCount : 0;
            g->SetDrawMode(DRAW_MODE_ADDITIVE);
            g->SetColorizeImages(true);
            g->SetColor(Color(grey, grey, grey, 255));
            // The cel changes every two updates; the max avoids a modulo by zero if the image
            // reports no cels.
            g->DrawImageCel(ring, square(4), (counter / 2) % std::max(1, ring->GetCelCount()));
            g->SetColorizeImages(false);
            g->SetDrawMode(DRAW_MODE_NORMAL);
        }
    }
    // Drawn last so that the flash covers the tunnel and the ring.
    if (mFlashAlpha > 0) {
        g->SetColor(Color(255, 255, 255, std::min(static_cast<int>(mFlashAlpha * 255), 255)));
        g->FillRect(0, 0, mWidth, mHeight);
    }
}

} // namespace Vilo
