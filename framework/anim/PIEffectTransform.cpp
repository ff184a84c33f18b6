/*
 * Builds the matrix that places a particle: size, angle, cel offset and zoom first, then the
 * origin and the layer's offset and angle. CalcParticleTransform handles every kind of member,
 * including those tied to a moving emitter, while CalcParticleTransformSimple takes ready sizes
 * and skips the emitter-dependent steps. Both read the layer placement that Update stores for the
 * current frame position, so that has to be set first.
 */
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIMath.h"

namespace Vilo {

namespace {

// The cel a particle draws, or null when its texture has no such cel.
const PITextureChunk* CelOf(const PIParticleDef* type, int index) {
    if (index < 0 || size_t(index) >= type->mTextureChunkVector.size()) return nullptr;
    return &type->mTextureChunkVector[size_t(index)];
}

// The particle matrix for an angle, half sizes (already at least 1.5 and
// scaled by the cel ratios), a local position and a zoom.
SimpleMatrix ParticleMatrix(float angle, float sx, float sy, const TPoint<float>& local, const PITextureChunk* cel,
                            float zoom) {
    float cs = std::cos(angle), sn = std::sin(angle);
    float offsetX = cel != nullptr ? cel->mOffsetX : 0, offsetY = cel != nullptr ? cel->mOffsetY : 0;
    // The cel offset counts in half sizes: with sx 10 and an offset of 0.5 the picture moves 5
    // units.
    SimpleMatrix m(cs * sx, sn * sx, -sn * sy, cs * sy, local.x + sx * offsetX, local.y + sy * offsetY);
    // Zoom scales the translation too, so a particle 10 units from its origin lands 20 away at
    // zoom 2.
    if (zoom != 1) {
        m.a *= zoom;
        m.b *= zoom;
        m.c *= zoom;
        m.d *= zoom;
        m.tx *= zoom;
        m.ty *= zoom;
    }
    return m;
}

// Half sizes are never below 1.5 pixels before the cel's ratios.
float AtLeastOneAndHalf(float size) { return size > 1.5f ? size : 1.5f; }

// Translation and rotation do not commute, so the order of the two calls is part of the result.
void PlaceInLayer(SimpleMatrix& m, const TPoint<float>& origin, const PILayer* layer) {
    TPoint<float> at = origin + layer->mLayerOffset;
    m.Translate(at.x, at.y);
    if (layer->mLayerAngle != 0) m.RotateRad(layer->mLayerAngle);
}

} // namespace

// Works from mPos and the stored angles without changing them, so it can be called repeatedly
// within one step, as IntegrateAffectors does after moving or bouncing a particle.
void PIEffect::CalcParticleTransform(PILayer* layer, PIEmitterInstance* instance, PIEmitter* emitter,
                                     PIParticleDef* type, PIParticleGroup* group, PIParticleInstance* p) {
    const float t = mFramePos;
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    TPoint<float> origin;
    // A free emitter has no type, hence no cel, size or attachment.
    if (type == nullptr) {
        p->mTransform.Identity();
        if (p->mAngle != 0) p->mTransform.RotateRad(p->mAngle);
        p->mTransform.Translate(p->mPos.x, p->mPos.y);
        if (p->mZoom != 1) p->mTransform.Scale(p->mZoom, p->mZoom);
        origin = p->mOrigin;
    } else {
        const bool inFreeGroup = group->mIsFreeEmitterGroup;
        const PILifeValueEntry& e = type->mLifeValueTable->mEntries[PIMath::LifeEntryIndex(p->mAge)];
        p->mCel = CelOf(type, p->mCelIdx);
        // Single particles do not age, so their size follows the timeline here instead of staying
        // as it was at birth.
        if (type->mSingleParticle) {
            p->mSizeX = PIMath::PickValue(inFreeGroup, emitter, 10, def, 2, t) *
                        (type->mValues[2].GetValueAt(t) + p->mVariation[PIParticleInstance::VAR_SIZE_X]);
            p->mSizeY = PIMath::PickValue(inFreeGroup, emitter, 11, def, 17, t) *
                        (type->mValues[23].GetValueAt(t) + p->mVariation[PIParticleInstance::VAR_SIZE_Y]);
        }
        // The minimum applies before the ratio: a size of 0.4 becomes 1.5 and, at ratio 0.5, 0.75.
        // Without a cel the scale is zero.
        float sx = AtLeastOneAndHalf(e.mSize * p->mSizeX) * (p->mCel != nullptr ? p->mCel->mWidthRatio : 0);
        float sy = AtLeastOneAndHalf(e.mSizeY * p->mSizeY) * (p->mCel != nullptr ? p->mCel->mHeightRatio : 0);

        PIFreeEmitterInstance* f = p->mFreeEmitter;
        SimpleMatrix aux;
        if (type->mFollowEmitterAngle) {
            if (def->mCurAngle != 0) aux.RotateRad(def->mCurAngle);
            if (f != nullptr && f->mAngle != 0) aux.RotateRad(-f->mAngle);
        }
        float theta = p->mAngle;
        // Adds a share of the emitter's turn: at mAttachVal 0.5, a free emitter that turned 0.4
        // radians since the birth adds 0.2.
        if (type->mAttachToEmitter)
            theta += type->mAttachVal * (f != nullptr ? f->mAngle - p->mEmitterAngle : def->mCurAngle);
        if (type->mSingleParticle && (!type->mAngleFromEmitter || type->mAttachToEmitter)) theta += def->mCurAngle;
        if (type->mSingleParticle)
            p->mZoom = PIMath::PickValue(inFreeGroup, emitter, 17, def, 8, t) * emitter->mValues[17].GetValueAt(t, 1);

        TPoint<float> local = p->mPos;
        if (type->mAttachToEmitter) {
            SimpleMatrix turn;
            turn.RotateRad(p->mEmitterAngle);
            // Blends the particle's own path with the path turned along with the emitter; 0 keeps
            // the first and 1 the second.
            local = p->mPos * (1 - type->mAttachVal) +
                    aux.TransformPoint(turn.TransformPoint(p->mPos)) * type->mAttachVal;
        }
        p->mTransform = ParticleMatrix(theta, sx, sy, local, p->mCel, p->mZoom);

        if (type->mSingleParticle) {
            origin = aux.TransformPoint(p->mSpawnOffset) + GetEmitterPos(instance, !inFreeGroup);
        } else if (type->mAttachToEmitter && !group->mIsSuperEmitterGroup) {
            TPoint<float> target = f != nullptr ? f->mCurOrigin + f->mSpawnOffset + f->mPos
                                                : aux.TransformPoint(p->mSpawnOffset) +
                                                      GetEmitterPos(instance, !inFreeGroup);
            // At mAttachVal 0.25, a birth origin at x 100 and a target at 140 give 75 + 35 = 110.
            origin = p->mOrigin * (1 - type->mAttachVal) + target * type->mAttachVal;
        } else {
            origin = p->mOrigin;
        }
    }
    // Kept because particles born from a free emitter start at its mCurOrigin, and attached ones
    // follow it.
    p->mCurOrigin = origin;
    PlaceInLayer(p->mTransform, origin, layer);
}

// The caller supplies width and height in place of the life table's sizes. Attachment, emitter
// angle and single-particle rules are not applied, and mCurOrigin stays as it was.
void PIEffect::CalcParticleTransformSimple(PILayer* layer, PIEmitterInstance*, PIEmitter*, PIParticleDef* type,
                                           PIParticleGroup*, PIParticleInstance* p, float width, float height) {
    p->mCel = CelOf(type, p->mCelIdx);
    float sx = AtLeastOneAndHalf(width * p->mSizeX) * (p->mCel != nullptr ? p->mCel->mWidthRatio : 0);
    float sy = AtLeastOneAndHalf(height * p->mSizeY) * (p->mCel != nullptr ? p->mCel->mHeightRatio : 0);
    p->mTransform = ParticleMatrix(p->mAngle, sx, sy, p->mPos, p->mCel, p->mZoom);
    PlaceInLayer(p->mTransform, p->mOrigin, layer);
}

} // namespace Vilo
