/*
 * Paints an effect's particles layer by layer, then the blockers, deflectors and forces of each
 * layer over them. Draw resolves the colour and the offset that the deeper calls read from mColor,
 * mDrawRotated and gDrawBatcher, so these must be set before a group is drawn. DrawGroup turns a
 * particle's age into a colour from its life table, has its transform worked out, and hands both
 * to DrawQuad, which queues the quad or draws it directly. Drawing is not read-only: a plain group
 * whose integration is pending is aged, moved and thinned of dead particles here.
 */
#include <algorithm>
#include <cmath>

#include "framework/anim/DrawBatcher.h"
#include "framework/anim/PIEffect.h"
#include "framework/anim/PIMath.h"
#include "framework/foundation/DividePoly.h"
#include "framework/foundation/Transform.h"
#include "framework/foundation/ViloTransform.h"
#include "framework/foundation/ViloVector.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo {

namespace {

// Points of a blocker past this count are left out of both its fill and its debug outline.
constexpr int kMaxBlockerPoints = 512;
// Sizes an array on the stack in DrawAffectors: 256 triangles of three float points take about 6
// KB.
constexpr int kMaxBlockerTriangles = 256;

uint32_t Alpha(uint32_t color) { return color >> 24; }
// Takes a wide signed alpha so that callers can pass a raw product; 200 scaled by a pass alpha of
// 512 gives 400 and is stored as 255 instead of spilling out of the top byte.
uint32_t WithAlpha(uint32_t color, int64_t alpha) {
    return (color & 0x00FFFFFFu) | uint32_t(std::clamp<int64_t>(alpha, 0, 255)) << 24;
}

// Each of R, G, B times (the tint's channel + 1) / 256.
uint32_t TintRgb(uint32_t color, const Color& tint) {
    // Adding 1 makes a tint channel of 255 an exact identity (200 * 256 >> 8 = 200), while a
    // channel of 0 still gives 0, since 255 * 1 >> 8 = 0. The alpha of the colour passes through
    // untouched.
    uint32_t r = ((color >> 16 & 0xFF) * uint32_t(tint.mRed + 1)) >> 8;
    uint32_t g = ((color >> 8 & 0xFF) * uint32_t(tint.mGreen + 1)) >> 8;
    uint32_t b = ((color & 0xFF) * uint32_t(tint.mBlue + 1)) >> 8;
    return (color & 0xFF000000u) | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// Unlike TintRgb this divides by 255 and includes alpha. White is neutral, and other products
// round down: 128 * 128 / 255 = 64.
Color Multiply(const Color& a, const Color& b) {
    return Color(a.mRed * b.mRed / 255, a.mGreen * b.mGreen / 255, a.mBlue * b.mBlue / 255,
                 a.mAlpha * b.mAlpha / 255);
}

// What the colour steps of a group share: the tint colour C of effect and
// layer, and the tint strength T of the member's emitter type.
struct GroupColor {
    Color tint;
    bool tinted;
    float strength = 0;
    // The emitter type that strength was computed for; null at first, so the first member forces
    // an evaluation.
    const PIEmitter* strengthOf = nullptr;

    // Evaluates the two strength curves only when the emitter type differs from the previous
    // member's, so a run of particles of one type costs one evaluation. The cache ignores t and
    // def, so an object must serve a single frame position and a single emitter instance.
    void Refresh(float t, PIEmitterInstanceDef* def, PIEmitter* emitter) {
        if (emitter == strengthOf) return;
        strengthOf = emitter;
        strength = def->mValues[10].GetValueAt(t) * emitter->mValues[20].GetValueAt(t, 1);
    }
};

} // namespace

void PIEffect::Draw(Graphics* g) {
    const Color savedColor = mColor;
    g->PushState();
    g->SetColor(mColor);
    // From here to the end of Draw, mColor holds the colour as combined by the graphics state, and
    // DrawGroup reads it as the effect's tint. It must be put back afterwards, or the tint would
    // compound with each draw.
    mColor = g->GetFinalColor();
    gDrawBatcher.Setup(g);
    const ViloMatrix3& fx = mEffectTransform;
    // An off-diagonal term means rotation or shear, and DrawQuad then applies the whole matrix.
    // Otherwise it applies only the scale, and the translation goes into the batcher offset below;
    // doing both would shift the particles twice.
    mDrawRotated = fx.m[1][0] != 0 || fx.m[0][1] != 0;
    const float shiftX = mDrawRotated ? 0 : fx.m[0][2], shiftY = mDrawRotated ? 0 : fx.m[1][2];
    gDrawBatcher.mOffsetX += shiftX;
    gDrawBatcher.mOffsetY += shiftY;
    for (PILayer& layer : mLayerVector)
        if (layer.mVisible) DrawLayer(g, &layer);
    if (mDebugDraw) {
        g->PushState();
        g->SetColor(Color(0, 0, 0));
        g->FillRect(-4, -4, 8, 8);
        g->SetColor(Color(255, 255, 255));
        g->FillRect(-3, -3, 6, 6);
        g->PopState();
    }
    // Quads still queued go out before the offset is taken back and the graphics state is popped.
    // The batcher is global, so the shift added above has to be removed again for its next user.
    gDrawBatcher.FlushTriQueue();
    gDrawBatcher.mOffsetX -= shiftX;
    gDrawBatcher.mOffsetY -= shiftY;
    mColor = savedColor;
    g->PopState();
}

void PIEffect::DrawLayer(Graphics* g, PILayer* layer) {
    g->PushState();
    g->SetColorizeImages(true);
    // Direct drawing is the fallback when one of these conditions fails. Clipping rules out the
    // queue because only the direct call in DrawQuad is given the clip rectangle.
    const bool batched = !mNoAccelDraw && !mClipToGraphics && gIs3D && mDef->mHasAtlasTextures && g->Get3D() != nullptr;
    for (PIEmitterInstance& instance : layer->mEmitterInstanceVector) {
        if (!instance.mEnabled) continue;
        // The first pass lays black under additive particles that preserve their colour, the
        // second draws the particles themselves. Both run for one emitter before the next starts,
        // so the black of a later emitter also darkens what earlier ones have drawn.
        for (bool preservePass : {true, false}) {
            if (preservePass && !mGlobalAllowPreserveColor) continue;
            SetInstanceFactors(&instance);
            if (!instance.mEmitterInstanceDef->mIsSuperEmitter) {
                DrawGroup(g, layer, &instance, &instance.mParticleGroup, preservePass, batched);
                continue;
            }
            // A super emitter's own group holds free emitters, each with a particle group of its
            // own. The cast below relies on this list holding nothing but PIFreeEmitterInstance
            // objects.
            for (PIParticleInstance* m = instance.mFreeEmitterGroup.mHead; m != nullptr; m = m->mNext) {
                auto* f = static_cast<PIFreeEmitterInstance*>(m);
                DrawGroup(g, layer, &instance, &f->mParticleGroup, preservePass, batched);
                // Limited to the second pass so that the marker of a free emitter is drawn once
                // per frame.
                if (!preservePass && mDebugDraw) {
                    TPoint<float> p = f->mTransform.TransformPoint(TPoint<float>(0, 0));
                    g->SetDrawMode(0);
                    g->SetColor(Color(0, 0, 0));
                    g->DrawRect(PIMath::SaturateInt(p.x - 3), PIMath::SaturateInt(p.y - 3), 3, 3);
                    g->SetColor(Color(255, 255, 255));
                    g->DrawRect(PIMath::SaturateInt(p.x - 2), PIMath::SaturateInt(p.y - 2), 3, 3);
                }
            }
        }
    }
    g->SetDrawMode(0);
    // Comes after all emitters of the layer so that blockers can cover their particles; layers
    // drawn later are not covered by them.
    DrawAffectors(g, layer);
    g->PopState();
}

void PIEffect::DrawParticleGroupAccel(Graphics* g, PILayer* layer, PIEmitterInstance* instance,
                                      PIParticleGroup* group, bool preservePass) {
    // Forces the queue without the checks DrawLayer makes, so the caller has to know that batching
    // is possible.
    DrawGroup(g, layer, instance, group, preservePass, true);
}

void PIEffect::DrawParticleGroup(Graphics* g, PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group,
                                 bool preservePass) {
    // Direct drawing still reads the batcher's offset and mDrawRotated, so it depends on the
    // values set up by Draw.
    DrawGroup(g, layer, instance, group, preservePass, false);
}

bool PIEffect::DrawQuad(Graphics* g, PIParticleInstance* p, uint32_t color, int drawMode, bool batched) {
    const PITextureChunk* cel = p->mCel;
    if (cel == nullptr || cel->mImage == nullptr) return false;
    // Works on a copy, so the effect transform does not accumulate in the particle from one draw
    // to the next.
    SimpleMatrix m = p->mTransform;
    const ViloMatrix3& fx = mEffectTransform;
    if (mDrawRotated) {
        m.Concat(SimpleMatrix(fx.m[0][0], fx.m[1][0], fx.m[0][1], fx.m[1][1], fx.m[0][2], fx.m[1][2]));
    } else {
        m.a *= fx.m[0][0];
        m.b *= fx.m[0][0];
        m.c *= fx.m[1][1];
        m.d *= fx.m[1][1];
        m.tx *= fx.m[0][0];
        m.ty *= fx.m[1][1];
    }
    // A particle the arithmetic has lost (no finite corner) is not drawn.
    if (!std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) return false;
    // The cel spans -1 to 1 on both axes, so (a, b) and (c, d) are half its edges. With a = 8, d =
    // 4, b = c = 0 and a centre of (100, 50), the corners run from (92, 46) to (108, 54). The
    // order is top left, top right, bottom left, bottom right.
    ViloVertex2D quad[4] = {
        ViloVertex2D(m.tx - m.a - m.c, m.ty - m.b - m.d, cel->mU0, cel->mV0, color),
        ViloVertex2D(m.tx + m.a - m.c, m.ty + m.b - m.d, cel->mU1, cel->mV0, color),
        ViloVertex2D(m.tx - m.a + m.c, m.ty - m.b + m.d, cel->mU0, cel->mV1, color),
        ViloVertex2D(m.tx + m.a + m.c, m.ty + m.b + m.d, cel->mU1, cel->mV1, color),
    };
    if (batched) {
        gDrawBatcher.QueueQuad(cel->mImage, drawMode, quad);
    } else {
        g->DrawQuadTex(cel->mImage, quad, Color::FromInt(color), drawMode, gDrawBatcher.mOffsetX,
                       gDrawBatcher.mOffsetY, g->GetLinearBlend(), mClipToGraphics ? &g->mClipRect : nullptr);
    }
    // Reached only for a particle that was queued or drawn; the early returns above leave the flag
    // as it was.
    p->mColorSampled = true;
    return true;
}

void PIEffect::DrawGroup(Graphics* g, PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group,
                         bool preservePass, bool batched) {
    // Leaves before mIsPlain is touched, so a pending integration stays pending while the emitter
    // is inactive.
    if (!instance->mWasActive) return;
    const float t = mFramePos;
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    GroupColor shared;
    shared.tint = Multiply(mColor, layer->mColor);
    shared.tinted = shared.tint != Color::White;

    // Steps 2 to 5 of a member's colour from its base colour; 0 when the
    // member is not drawn.
    auto finish = [&](const PIParticleInstance* p, uint32_t base) -> uint32_t {
        // mTintAlpha is a bit mask: the bits it keeps come from the life table, the others are
        // filled by mPickedColor. A mask of 0xFF000000 keeps the table's alpha and takes RGB from
        // the picked colour.
        uint32_t color = (base & p->mTintAlpha) | p->mPickedColor;
        if (shared.strength != 0) color = InterpColor(color, instance->mTintInt, shared.strength);
        // A pass alpha of 256 means unchanged, which is why products with it are shifted down by
        // 8.
        const int64_t passAlpha = p->mDefInstance->mPassAlpha;
        const int64_t alpha = Alpha(color);
        if (!shared.tinted) {
            if (passAlpha != 256) color = WithAlpha(color, alpha * passAlpha >> 8);
        } else if (batched) {
            color = TintRgb(WithAlpha(color, alpha * passAlpha >> 8), shared.tint);
        } else {
            // Both alpha factors are on a scale of 256, so one shift by 16 removes them together:
            // alpha 200, pass alpha 128 and tint alpha 127 give 200 * 128 * 128 >> 16 = 50.
            color = TintRgb(WithAlpha(color, alpha * passAlpha * (shared.tint.mAlpha + 1) >> 16), shared.tint);
        }
        return color;
    };

    // Takes one table row per age without blending between rows. This branch comes first because
    // it is the only one that handles the preserve pass.
    if (group->mHasLiveColor || group->mHasPreserveColor) {
        const PIParticleDef* lastType = nullptr;
        bool skipType = false;
        int drawMode = 0;
        for (PIParticleInstance* p = group->mHead; p != nullptr; p = p->mNext) {
            PIParticleDef* type = p->mParticleDef;
            if (type != lastType) {
                // Draw mode and skipping depend only on the particle type and the pass, so they
                // are worked out again only when the type changes along the list.
                lastType = type;
                drawMode = type->mAdditive && !preservePass ? 1 : 0;
                skipType = preservePass && !(type->mAdditive && type->mPreserveColor);
            }
            if (skipType) continue;
            shared.Refresh(t, def, p->mEmitter);
            const PILifeValueEntry& e = type->mLifeValueTable->mEntries[PIMath::LifeEntryIndex(p->mAge)];
            uint32_t color = e.mColor;
            if (type->mColorFromSource) color = (color & 0xFF000000u) | (p->mSampledColor & 0x00FFFFFFu);
            if (type->mAlphaFromSource) color = (color & 0x00FFFFFFu) | (p->mSampledColor & 0xFF000000u);
            if (shared.strength != 0)
                color = InterpColor(color, uint32_t(instance->mTintColor.ToInt()), shared.strength);
            // Keeps the alpha but turns the colour black. Drawn in mode 0 it darkens the
            // background in the particle's shape, so the additive pass that follows adds its
            // colour to something dark and does not wash out.
            if (preservePass) color &= 0xFF000000u;
            bool visible;
            if (!shared.tinted) {
                visible = Alpha(color) != 0;
                const int64_t passAlpha = p->mDefInstance->mPassAlpha;
                if (passAlpha != 256) color = WithAlpha(color, int64_t(Alpha(color)) * passAlpha >> 8);
            } else {
                Color c = Color::FromInt(color);
                g->SetColor(Multiply(c, shared.tint));
                visible = g->GetColor().mAlpha != 0;
            }
            if (!visible) continue;
            CalcParticleTransform(layer, instance, p->mEmitter, type, group, p);
            DrawQuad(g, p, color, drawMode, batched);
        }
        return;
    }
    // Groups without live or preserved colour have nothing to add in the first pass. Going on
    // would draw them twice.
    if (preservePass) return;

    if (group->mHasSingleParticles || group->mHasAttached) {
        for (PIParticleInstance* p = group->mHead; p != nullptr; p = p->mNext) {
            PIParticleDef* type = p->mParticleDef;
            shared.Refresh(t, def, p->mEmitter);
            const PILifeValueEntry& e = type->mLifeValueTable->mEntries[PIMath::LifeEntryIndex(p->mAge)];
            uint32_t color = finish(p, e.mColor);
            if (Alpha(color) == 0) continue;
            CalcParticleTransform(layer, instance, p->mEmitter, type, group, p);
            DrawQuad(g, p, color, type->mDrawMode, batched);
        }
        return;
    }

    // Plain groups: integrated here when the update left that pending.
    const bool integrate = group->mIsPlain;
    group->mIsPlain = false;
    const float u = UpdatesPerSecond();
    for (PIParticleInstance* p = group->mHead; p != nullptr;) {
        // Read before the particle can be freed below, after which its link must not be used.
        PIParticleInstance* next = p->mNext;
        PIParticleDef* type = p->mParticleDef;
        const PILifeValueEntry* table = type->mLifeValueTable->mEntries;
        if (integrate) {
            if (!p->Age()) {
                FreeParticle(this, p, group);
                p = next;
                continue;
            }
            // Runs before the colour is known, so particles that turn out invisible still move and
            // age.
            IntegratePlainMember(p, table[p->mAge >> 26], u);
        }
        // A whole life spans 2^31 age units, so each of the 32 steps is 2^26 long. Age 100663296
        // gives row 1 and a fraction of 0.5, halfway between rows 1 and 2. The largest int gives
        // row 31, so i + 1 stays within the 33 rows.
        const int i = std::max(p->mAge, 0) >> 26;
        const PILifeValueEntry& a = table[i];
        const PILifeValueEntry& b = table[i + 1];
        const float f = float(std::max(p->mAge, 0) & 0x3FFFFFF) / 67108864.0f;
        shared.Refresh(t, def, p->mEmitter);
        uint32_t color = finish(p, InterpColor(a.mColor, b.mColor, f));
        if (Alpha(color) != 0) {
            CalcParticleTransformSimple(layer, instance, p->mEmitter, type, group, p, a.mSize + (b.mSize - a.mSize) * f,
                                        a.mSizeY + (b.mSizeY - a.mSizeY) * f);
            DrawQuad(g, p, color, type->mDrawMode, batched);
        }
        p = next;
    }
}

// Blockers paint the background back over the particles; deflectors and
// forces are outlined when shown or when debugging.
void PIEffect::DrawAffectors(Graphics* g, PILayer* layer) {
    const float t = mFramePos;
    PILayerDef* layerDef = layer->mLayerDef;
    const TPoint<float> layerOffset = layerDef->mOffset.GetValueAt(t);
    const float layerAngle = layerDef->mAngle.GetValueAt(t);
    auto line = [g](const TPoint<float>& a, const TPoint<float>& b) {
        g->DrawLine(PIMath::SaturateInt(a.x), PIMath::SaturateInt(a.y), PIMath::SaturateInt(b.x),
                    PIMath::SaturateInt(b.y));
    };
    for (PIBlocker& blocker : layerDef->mBlockerVector) {
        const bool active = blocker.mActive.GetLastKeyframe(t) > 0.99f;
        if (!active && !mDebugDraw) continue;
        ViloTransform2D tr;
        const float angle = blocker.mAngle.GetValueAt(t);
        // The steps apply in this order: the blocker's own turn, its position, the layer offset,
        // the layer's turn. With position (10, 0), offset (5, 0) and a layer angle of 90, the
        // blocker's origin is moved to (15, 0) and then swung a quarter turn about the layer's
        // origin.
        if (angle != 0) tr.RotateDeg(angle);
        const TPoint<float> at = blocker.mPosition.GetValueAt(t);
        tr.Translate(at.x, at.y);
        tr.Translate(layerOffset.x, layerOffset.y);
        if (layerAngle != 0) tr.RotateDeg(layerAngle);
        // The full effect transform is needed even without rotation, because these shapes go
        // straight to the graphics object and miss the batcher offset.
        tr = mEffectTransform * tr;
        const int count = int(std::min<size_t>(blocker.mPoints.size(), kMaxBlockerPoints));
        std::vector<TPoint<float>> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) points[size_t(i)] = TransformFPoint(tr, blocker.mPoints[size_t(i)].GetValueAt(t));
        if (active) {
            TPoint<float> triangles[kMaxBlockerTriangles][3];
            int triangleCount = 0;
            DividePoly(points.data(), count, triangles, kMaxBlockerTriangles, &triangleCount);
            MemoryImage* source = layer->mColorSource != nullptr ? layer->mColorSource->AsMemoryImage() : nullptr;
            // Without a source image the triangles are filled with the background colour; with
            // one, white leaves the image's own colours unchanged.
            g->SetColor(source == nullptr ? mBkgColor : Color::White);
            for (int i = 0; i < triangleCount; ++i) {
                if (source == nullptr) {
                    TPoint<int> corners[3];
                    for (int k = 0; k < 3; ++k)
                        corners[k] = TPoint<int>(PIMath::SaturateInt(triangles[i][k].x),
                                                 PIMath::SaturateInt(triangles[i][k].y));
                    g->PolyFill(corners, 3, true);
                    continue;
                }
                // The lower bound of 1 avoids dividing by zero for an empty image. Dividing the
                // shifted position by the size maps the image pixel for pixel: x = 50 with an
                // offset of 14 and a width of 128 gives u = 0.5.
                const float w = float(std::max(source->GetWidth(), 1)), h = float(std::max(source->GetHeight(), 1));
                ViloVertex2D v[3];
                for (int k = 0; k < 3; ++k) {
                    const TPoint<float>& q = triangles[i][k];
                    v[k] = ViloVertex2D(q.x, q.y, (q.x + float(layer->mColorSourceOffset.x)) / w,
                                        (q.y + float(layer->mColorSourceOffset.y)) / h);
                }
                g->DrawTriangleTex(source, v[0], v[1], v[2]);
            }
        }
        if (mDebugDraw) {
            g->SetColor(active ? Color(0, 255, 255) : Color(0, 64, 64));
            // The modulo joins the last point to the first; with no points the loop body, and so
            // the modulo by zero, is not reached.
            for (int i = 0; i < count; ++i) line(points[size_t(i)], points[size_t((i + 1) % count)]);
        }
    }
    for (PIDeflector& deflector : layerDef->mDeflectorVector) {
        const bool active = deflector.mActive.GetLastKeyframe(t) >= 0.99f;
        if (!(deflector.mVisible && active) && !mDebugDraw) continue;
        g->SetColor(active ? Color(255, 0, 0) : Color(64, 0, 0));
        // Starts at the second point and does not close the shape, so a deflector is an open
        // chain, and one with fewer than two points draws nothing.
        for (size_t i = 1; i < deflector.mCurPoints.size(); ++i) {
            const TPoint<float> a = deflector.mCurPoints[i - 1], b = deflector.mCurPoints[i];
            if (deflector.mThickness <= 1.5f) {
                line(a, b);
                continue;
            }
            ViloVector2 dir = ViloVector2(b.x - a.x, b.y - a.y).Normalize().Perp();
            TPoint<float> n = TransformFPoint(mEffectTransform, TPoint<float>(dir.x, dir.y)) * deflector.mThickness;
            const TPoint<float> corners[4] = {a + n, b + n, b - n, a - n};
            for (int k = 0; k < 4; ++k) line(corners[k], corners[(k + 1) % 4]);
        }
    }
    for (PIForce& force : layerDef->mForceVector) {
        const bool active = force.mValues[2].GetLastKeyframe(t) >= 0.99f;
        if (!(force.mVisible && active) && !mDebugDraw) continue;
        g->SetColor(active ? Color(255, 0, 255) : Color(64, 0, 64));
        // The modulo by 4 closes the outline and keeps the fifth point, the centre, out of it.
        for (int k = 0; k < 4; ++k) line(force.mWorkPoints[k], force.mWorkPoints[(k + 1) % 4]);
        // The angles are negated here and theta is negated again below, so the arrow turns by
        // their sum: direction 30 and angle 15 turn it by 45 degrees.
        const float theta = DegToRad(-force.mValues[1].GetValueAt(t)) + DegToRad(-force.mValues[3].GetValueAt(t));
        Transform turn;
        turn.RotateRad(-theta);
        turn.Translate(force.mWorkPoints[4].x, force.mWorkPoints[4].y);
        const ViloTransform2D& m = turn.GetMatrix();
        // The arrow points along +x before it is turned, with its tip at (5, 0). Only its centre
        // has been through the effect transform, so its size does not follow the effect's scale.
        const TPoint<float> arrow[3] = {TransformFPoint(m, TPoint<float>(5, 0)), TransformFPoint(m, TPoint<float>(-5, -10)),
                                        TransformFPoint(m, TPoint<float>(-5, 10))};
        for (int k = 0; k < 3; ++k) line(arrow[k], arrow[(k + 1) % 3]);
    }
}

} // namespace Vilo
