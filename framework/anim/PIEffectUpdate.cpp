/*
 * Advances an effect by one update: it moves the timeline, places layers, deflectors and forces,
 * then lets each enabled emitter instance spawn members and step its groups. UpdateParticleDef
 * spawns, and UpdateParticleGroup chooses between the deferred plain step, a loop based on the
 * life table and a loop that evaluates curves. Emission states and per-emitter factors carry
 * values from the spawning code to the stepping code, so spawning must run first in a pass.
 * Pre-roll and warm-up repeat passes within one call, limited by pass counts and a work budget.
 */
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIMath.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/ViloTransform.h"
#include "framework/foundation/ViloVector.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo {

using PIMath::PickValue;
using PIMath::SaturateInt;

namespace {

// Motion randomness reads pairs from one table of products of two random
// draws, filled by the first group update of the process and shared by all effects.
float gRandSquareTable[1024];
// Minus one marks the table as not yet filled; afterwards this is the even index of the next pair.
int gRandSquareIdx = -1;

using PI = PIParticleInstance;

const PILifeValueEntry& LifeEntry(const PIParticleDef* type, int age) {
    return type->mLifeValueTable->mEntries[PIMath::LifeEntryIndex(age)];
}

// Adds a random push of strength m to the velocity (m > 0 only).
void PushRandomly(PI* p, float m, float x, float y) {
    // The test also drops a NaN strength, which compares false.
    if (m > 0) {
        p->mVel.x += m * x;
        p->mVel.y += m * y;
    }
}

// The next pair of the shared table.
void NextRandomPair(float* x, float* y) {
    *x = gRandSquareTable[gRandSquareIdx];
    *y = gRandSquareTable[gRandSquareIdx + 1];
    // Steps of two keep the index even, so the second read stays inside the table: after 1022
    // comes 0.
    gRandSquareIdx = (gRandSquareIdx + 2) % 1024;
}

// Whether a type animates its cels, and the cel of a particle that does.
bool Animates(const PIEffectDef* def, const PIParticleDef* type) {
    // A cycle of -1 switches animation off, and a type with one cel has nothing to cycle through.
    return type->mCelCycle != -1 && PIMath::CelCount(def, type) > 1;
}

int AnimatedCel(const PIEffectDef* def, const PIParticleDef* type, const PI* p, int frameRate) {
    // mCelCycle + 1 is the number of frames a cel stays: 0.5 seconds at frame rate 100 with a
    // cycle of 4 gives 50 / 5 = 10. A start frame of 3 makes it 13, which CelModulo brings into
    // range.
    double frames = double(p->mTimeAlive) * frameRate / (double(type->mCelCycle) + 1);
    // Added as unsigned so that a large frame number wraps instead of overflowing a signed int.
    int frame = int(unsigned(SaturateInt(frames)) + unsigned(p->mRandFrame));
    return PIMath::CelModulo(frame, PIMath::CelCount(def, type));
}

// Replaces the RGB and/or the alpha of the particle's sampled colour with the
// layer's colour-source pixel under the particle.
void SampleLayerColor(const PILayer* layer, const PIParticleDef* type, PI* p) {
    // The plain options take the colour until mColorSampled is set, the live ones at each call.
    // This function reads that flag but does not set it.
    bool takeRgb = (type->mColorFromSource && !p->mColorSampled) || type->mColorFromSourceLive;
    bool takeAlpha = (type->mAlphaFromSource && !p->mColorSampled) || type->mAlphaFromSourceLive;
    if (!takeRgb && !takeAlpha) return;
    int x = SaturateInt(p->mTransform.tx) + layer->mColorSourceOffset.x;
    int y = SaturateInt(p->mTransform.ty) + layer->mColorSourceOffset.y;
    // Stays zero when there is no image or the point lies outside it, which means black for RGB
    // and fully transparent for alpha.
    uint32_t pixel = 0;
    MemoryImage* source = layer->mColorSource != nullptr ? layer->mColorSource->AsMemoryImage() : nullptr;
    if (source != nullptr && x >= 0 && x < source->GetWidth() && y >= 0 && y < source->GetHeight())
        pixel = source->GetBits()[size_t(y) * size_t(source->GetWidth()) + size_t(x)];
    // Each mask keeps the half that is not taken: 0xFF112233 with pixel 0x80445566 becomes
    // 0xFF445566 for RGB alone, and 0x80445566 when alpha is taken as well.
    if (takeRgb) p->mSampledColor = (p->mSampledColor & 0xFF000000) | (pixel & 0x00FFFFFF);
    if (takeAlpha) p->mSampledColor = (p->mSampledColor & 0x00FFFFFF) | (pixel & 0xFF000000);
}

// The point a particle's transform puts its centre at.
TPoint<float> Centre(const PI* p) { return TPoint<float>(p->mTransform.tx, p->mTransform.ty); }

// Whether p lies inside the quadrilateral of the first four points (crossing rule).
bool InsideQuad(const TPoint<float>* q, const TPoint<float>& p) {
    bool inside = false;
    // j trails i by one corner, starting at 3, so the closing edge is tested too.
    for (int i = 0, j = 3; i < 4; j = i++) {
        // The half-open ranges count a corner at exactly p.y for one of two edges passing through
        // it, and they rule out level edges, so the division below never has a zero divisor.
        if (((q[i].y <= p.y && p.y < q[j].y) || (q[j].y <= p.y && p.y < q[i].y)) &&
            p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
            inside = !inside;
    }
    return inside;
}

// The work of updating one member of the layer: its own step plus a test
// against every deflector segment and force of the layer.
long long MemberWork(const PILayerDef* layerDef) {
    // Two forces and one deflector of five points give 1 + 2 + 4 = 7. Deflectors without points
    // are skipped because they would subtract one.
    long long work = 1 + (long long)layerDef->mForceVector.size();
    for (const PIDeflector& deflector : layerDef->mDeflectorVector)
        if (!deflector.mPoints.empty()) work += (long long)deflector.mPoints.size() - 1;
    return work;
}

} // namespace

// A frame time of 10 ms at time scale 1 gives 100. Scale 2 gives 50, so each update covers twice
// as much effect time. Neither value may be zero.
float PIEffect::UpdatesPerSecond() const { return 1000.0f / mFrameTime / mTimeScale; }

// Neutral at frame rate 100; 200 gives 1.05 and 60 gives 0.98.
float PIEffect::FrameRateFactor() const { return 1 + (float(mFrameRate) - 100) * 0.0005f; }

// Turns the curves into per-update factors. They are stored on the emitter, which several
// instances may name, so the last call wins.
void PIEffect::SetEmitterFactors(PIEmitter* emitter, PIValue& weight, PIValue& spin, PIValue& motion) {
    const float t = mFramePos, u = UpdatesPerSecond();
    // A weight of 1 at frame rate 100 and 100 updates per second gives 1 * 100 * 1 / 100 = 1 unit
    // of velocity per update.
    emitter->mWeightFactor = weight.GetValueAt(t) * 100 * FrameRateFactor() / u;
    // Spin is in degrees per second; this makes it radians per update, with the sign turned.
    emitter->mSpinFactor = spin.GetValueAt(t) * -DegToRad(1 / u);
    emitter->mMotionFactor = motion.GetValueAt(t);
}

// Uses the same value pairs as the picks in UpdateParticleGroup: 13, 14 and 15 of the emitter for
// free emitters, 4, 5 and 6 of the instance definition otherwise.
void PIEffect::SetInstanceFactors(PIEmitterInstance* instance) {
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    if (def->mIsSuperEmitter) {
        for (int index : def->mFreeEmitterIndices) {
            PIEmitter* emitter = mDef->mEmitterVector[size_t(index)].get();
            SetEmitterFactors(emitter, emitter->mValues[13], emitter->mValues[14], emitter->mValues[15]);
        }
    } else if (PIEmitter* emitter = EmitterOf(def)) {
        SetEmitterFactors(emitter, def->mValues[4], def->mValues[5], def->mValues[6]);
    }
}

// Moves one particle by d and applies the layer's deflectors (when
// testDeflectors) and forces; lifeFraction evaluates the bounce over life.
static void IntegrateAffectors(PIEffect* effect, PILayer* layer, PIEmitterInstance* instance, PIEmitter* emitter,
                               PIParticleDef* type, PIParticleGroup* group, const TPoint<float>& d,
                               PILayerDef* layerDef, PI* p, bool testDeflectors, float lifeFraction) {
    const float t = effect->mFramePos;
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    TPoint<float> after;
    if (testDeflectors && !layerDef->mDeflectorVector.empty()) {
        // Relies on the transform left by an earlier calculation. A new member has none yet, which
        // is why callers turn the deflector test off for its first step.
        TPoint<float> before = Centre(p);
        TPoint<float> saved = p->mPos;
        p->mPos += d;
        effect->CalcParticleTransform(layer, instance, emitter, type, group, p);
        after = Centre(p);
        const ViloMatrix3& fx = effect->mEffectTransform;
        for (PIDeflector& deflector : layerDef->mDeflectorVector) {
            // Switch curves hold 0 or 1, and the 0.99 threshold treats anything lower as off.
            if (deflector.mActive.GetLastKeyframe(t) < 0.99f) continue;
            // Each pair of neighbouring points forms a segment, so a deflector with a single point
            // stops nothing.
            for (size_t i = 1; i < deflector.mCurPoints.size(); ++i) {
                // Update put the effect transform into mCurPoints, while particle transforms leave
                // it out, so its translation is taken off again.
                TPoint<float> shift(fx.m[0][2], fx.m[1][2]);
                TPoint<float> a = deflector.mCurPoints[i - 1] - shift, b = deflector.mCurPoints[i] - shift;
                ViloVector2 n = ViloVector2(b.x - a.x, b.y - a.y).Normalize().Perp();
                // Shifts the segment along its normal by the particle's own mRandS, so particles
                // do not all bounce on one exact line.
                TPoint<float> move(n.x * deflector.mThickness * p->mRandS, n.y * deflector.mThickness * p->mRandS);
                a += move;
                b += move;
                // The random draw happens only after a crossing is found, so the number of draws
                // depends on the hits.
                if (!LineSegmentIntersects(before, after, a, b, nullptr, nullptr) ||
                    !(effect->GetRandFloatU() <= deflector.mHits))
                    continue;
                // Members without a type are free emitters and take their bounce from the
                // emitter's curves.
                bool overLifeOfType = type != nullptr;
                float bounceOverLife = overLifeOfType ? type->mValues[21].GetValueAt(lifeFraction)
                                                      : emitter->mValues[40].GetValueAt(lifeFraction, 1);
                float bounceBase = overLifeOfType ? type->mValues[7].GetValueAt(t) : emitter->mValues[6].GetValueAt(t);
                float bounce = deflector.mBounce * PickValue(group->mIsFreeEmitterGroup, emitter, 16, def, 7, t) *
                               bounceOverLife * (bounceBase + p->mVariation[PI::VAR_BOUNCE]);
                ViloVector2 v(d.x, d.y);
                // Mirrors the step about the segment, which needs n at unit length: step (3, -4)
                // with normal (0, 1) gives (3, 4).
                ViloVector2 r = v - n * (2 * v.Dot(n));
                float q = std::fabs(r.y / r.x);
                // Written as a negation so that a NaN from 0 / 0 becomes 1 along with the steep
                // cases.
                if (!(q <= 1)) q = 1;
                // The steeper the rebound, the more the bounce counts. For (3, 4) q is 1, so a
                // bounce of 0.25 halves y to 2; for (4, 1) q is 0.25 and y is multiplied by 0.75 +
                // 0.5 * 0.25 = 0.875.
                r.y *= (1 - q) + std::sqrt(std::max(bounce, 0.0f)) * q;
                p->mVel = TPoint<float>(r.x * 100, r.y * 100);
                // A bouncing particle goes back to where it stood before the step; otherwise it
                // would begin its next step beyond the segment.
                if (bounce > 0.001f) p->mPos = saved;
                // The remaining segments and the forces test against the corrected place, so the
                // transform has to be renewed here.
                effect->CalcParticleTransform(layer, instance, emitter, type, group, p);
                after = Centre(p);
            }
        }
    } else {
        p->mPos += d;
        // Without forces nothing here needs the new transform, so its cost is saved.
        if (layerDef->mForceVector.empty()) return;
        effect->CalcParticleTransform(layer, instance, emitter, type, group, p);
        after = Centre(p);
    }
    const float f = float(effect->mFrameRate);
    for (PIForce& force : layerDef->mForceVector) {
        // mWorkPoints must already hold this pass's corners, which Update computes before any
        // group moves.
        if (force.mValues[2].GetLastKeyframe(t) < 0.99f || !InsideQuad(force.mWorkPoints, after)) continue;
        float theta = DegToRad(-force.mValues[1].GetValueAt(t)) + DegToRad(-force.mValues[3].GetValueAt(t));
        // At frame rate 100 the scale is 0.085 * 1, so a strength of 1 adds 8.5 to the velocity in
        // the two lines below.
        float s = force.mValues[0].GetValueAt(t) * (f * 0.085f / 100) * ((f - 100) * 0.004f + 1);
        p->mVel.x += std::cos(theta) * s * 100;
        p->mVel.y += std::sin(theta) * s * 100;
    }
}

// An ordinary call makes one pass. While the position is below mPreRollFrames the loop repeats, so
// the first call can run through the whole pre-roll. An effect in error does nothing.
void PIEffect::Update() {
    mUpdateWork = 0;
    if (!mError.empty()) return;
    // Counted as unsigned so that the counter wraps instead of overflowing.
    mUpdateCount = int(unsigned(mUpdateCount) + 1);
    // An effect with twice the application's frame time works on odd calls only: with 10 and 20 ms
    // it advances on calls 1, 3, 5 and so on.
    if (gViloAppBase != nullptr && mFrameTime == 2 * gViloAppBase->mFrameTime && mUpdateCount % 2 == 0) return;
    bool first = mFramePos == 0;
    if (mWantReseed) {
        // With a seed list the effect plays one of a fixed set of variants; with an empty list the
        // seed itself is drawn.
        mRand.SRand(mRandSeeds.empty() ? EffectsRand()
                                       : (unsigned long)mRandSeeds[EffectsRand() % mRandSeeds.size()]);
        mWantReseed = false;
    }
    // A start state takes the place of the first step: this call loads the record and returns, and
    // stepping begins with the next one.
    if (first && mStartState.GetDataLen() > 0) {
        mStartState.SeekFront();
        LoadState(mStartState, true);
        // The short form holds no generator state and LoadState leaves the flag alone for it, so
        // it is cleared here to keep the generator as it is.
        mWantReseed = false;
        return;
    }
    const float u = UpdatesPerSecond();
    const float frameRate = float(mFrameRate);

    int extraPasses = 0;
    long long& work = mUpdateWork;
    do {
        mEmitterCount = 0;
        mParticleCount = 0;
        const float previous = mFramePos;
        const int wholeFrame = SaturateInt(mFramePos);
        // The tiny first step takes the position off zero, so the next update is not taken for a
        // first one. Later steps are timeline frames per update: 30 / 100 = 0.3.
        mFramePos += first ? 0.0001f : frameRate / u;
        // Random pushes are given only when the integer frame changes, which ties their number to
        // the timeline and not to the update rate.
        mIsNewFrame = SaturateInt(mFramePos) != wholeFrame;
        const float t = mFramePos;
        for (PILayer& layer : mLayerVector) {
            PILayerDef* layerDef = layer.mLayerDef;
            const TPoint<float> layerOffset = layerDef->mOffset.GetValueAt(t);
            const float layerAngle = layerDef->mAngle.GetValueAt(t);
            layer.mLayerOffset = layerOffset - layerDef->mLayerOrigin;
            layer.mLayerAngle = -DegToRad(layerAngle);
            // The layer's placement is set above even when it is hidden, but its emitters neither
            // spawn nor age.
            if (!layer.mVisible) continue;
            const long long memberWork = MemberWork(layerDef);
            // Places a local transform in the layer and under the effect transform.
            auto inLayer = [&](ViloTransform2D& tr) {
                tr.Translate(layerOffset.x, layerOffset.y);
                if (layerAngle != 0) tr.RotateDeg(layerAngle);
                tr = mEffectTransform * tr;
            };
            for (PIDeflector& deflector : layerDef->mDeflectorVector) {
                ViloTransform2D tr;
                float angle = deflector.mAngle.GetValueAt(t);
                if (angle != 0) tr.RotateDeg(angle);
                TPoint<float> at = deflector.mPosition.GetValueAt(t);
                tr.Translate(at.x, at.y);
                inLayer(tr);
                // The check against both sizes keeps writes inside mCurPoints if the two lists
                // differ.
                for (size_t i = 0; i < deflector.mPoints.size() && i < deflector.mCurPoints.size(); ++i)
                    deflector.mCurPoints[i] = TransformFPoint(tr, deflector.mPoints[i].GetValueAt(t));
            }
            for (PIForce& force : layerDef->mForceVector) {
                ViloTransform2D tr;
                // The corners below run from -1 to 1, so half the size is the right scale: a width
                // of 200 spans -100 to 100.
                tr.Scale(force.mValues[4].GetValueAt(t) / 2, force.mValues[5].GetValueAt(t) / 2);
                float angle = force.mValues[3].GetValueAt(t);
                if (angle != 0) tr.RotateDeg(angle);
                TPoint<float> at = force.mPosition.GetValueAt(t);
                tr.Translate(at.x, at.y);
                inLayer(tr);
                // InsideQuad uses the first four points; the fifth is the centre.
                static const TPoint<float> kCorners[5] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}};
                for (int i = 0; i < 5; ++i) force.mWorkPoints[i] = TransformFPoint(tr, kCorners[i]);
            }
            for (PIEmitterInstance& instance : layer.mEmitterInstanceVector) {
                PIEmitterInstanceDef* def = instance.mEmitterInstanceDef;
                instance.mTintInt = uint32_t(instance.mTintColor.ToInt());
                // Stored on the definition because CalcParticleTransform reads it there, and set
                // before the enabled test so that disabled instances have it too.
                def->mCurAngle = DegToRad(def->mValues[14].GetValueAt(t));
                if (!instance.mEnabled) continue;

                int passes = 1, active = 0, particles = 0;
                // Warm-up passes repeat at the same t: members age and move on while the timeline
                // stands still.
                while (passes > 0) {
                    --passes;
                    active = 0;
                    particles = 0;
                    // The spawn budget is renewed for each pass and shared by all types of the
                    // instance.
                    mSpawnsLeft = mMaxSpawnsPerPass;
                    PIValue& activeCurve = def->mValues[13];
                    bool on = activeCurve.GetLastKeyframe(t) > 0.99f;
                    if (!on) passes = 0;
                    // Warm-up starts only on the change from off to on. With 60 warm-up frames,
                    // frame rate 30 and 100 updates per second it asks for 200 further passes, cut
                    // to mMaxExtraPasses.
                    if (on && !instance.mWasActive) {
                        int warmup = SaturateInt(double(passes) + double(def->mWarmupFrames) * u / frameRate);
                        passes = std::clamp(warmup, 0, mMaxExtraPasses);
                    }
                    instance.mWasActive = on;
                    const float end = float(mLastFrame) + 1;
                    // Emission is open from the first key until the last one, or beyond it if the
                    // curve ends switched on, and stops at mLastFrame unless mEmitAfterTimeline is
                    // set.
                    instance.mEmitting = t >= activeCurve.GetNextKeyframeTime(0) &&
                                         (t < activeCurve.GetLastKeyframeTime(end) ||
                                          activeCurve.GetLastKeyframe(end) > 0.99f) &&
                                         (mEmitAfterTimeline || t < float(mLastFrame));
                    active = on || (def->mIsSuperEmitter && instance.mEmitting) ? 1 : 0;
                    if (def->mIsSuperEmitter) {
                        for (size_t j = 0; j < def->mFreeEmitterIndices.size(); ++j) {
                            PIEmitter* emitter = mDef->mEmitterVector[size_t(def->mFreeEmitterIndices[j])].get();
                            // Set before the groups are stepped, since plain particles read their
                            // factors from the emitter.
                            SetEmitterFactors(emitter, emitter->mValues[13], emitter->mValues[14],
                                              emitter->mValues[15]);
                            UpdateParticleDef(&layer, emitter, &instance, nullptr, &instance.mFreeEmitterDefInstances[j],
                                              &instance.mFreeEmitterGroup, nullptr);
                        }
                        // Finished free emitters are removed here, so the loop below meets only
                        // those still in the list.
                        UpdateParticleGroup(&layer, &instance, &instance.mFreeEmitterGroup);
                        for (PI* m = instance.mFreeEmitterGroup.mHead; m != nullptr; m = m->mNext) {
                            auto* f = static_cast<PIFreeEmitterInstance*>(m);
                            std::vector<PIParticleDef>& types = f->mEmitter->mParticleDefVector;
                            // Each free emitter keeps its own emission states, one per type, so it
                            // spawns independently of its siblings.
                            for (size_t j = 0; j < types.size() && j < f->mParticleDefInstances.size(); ++j)
                                UpdateParticleDef(&layer, f->mEmitter, &instance, &types[j],
                                                  &f->mParticleDefInstances[j], &f->mParticleGroup, f);
                            UpdateParticleGroup(&layer, &instance, &f->mParticleGroup);
                            particles += f->mParticleGroup.mCount;
                            ++active;
                        }
                    } else {
                        PIEmitter* emitter = mDef->mEmitterVector[size_t(def->mEmitterIdx)].get();
                        SetEmitterFactors(emitter, def->mValues[4], def->mValues[5], def->mValues[6]);
                        std::vector<PIParticleDef>& types = emitter->mParticleDefVector;
                        // Spawning precedes the group step, so in an ordinary group that steps at
                        // once a new member takes its first step in the pass that created it.
                        for (size_t j = 0; j < types.size(); ++j)
                            UpdateParticleDef(&layer, emitter, &instance, &types[j], &instance.mParticleDefInstances[j],
                                              &instance.mParticleGroup, nullptr);
                        UpdateParticleGroup(&layer, &instance, &instance.mParticleGroup);
                        particles = instance.mParticleGroup.mCount;
                    }
                    // With 20 spawns, 300 particles, no free emitters and a member work of 7 the
                    // pass costs 1 + 20 + 2100 = 2121. The total runs on over all instances and
                    // passes of this call.
                    work += 1 + (mMaxSpawnsPerPass - mSpawnsLeft) +
                            (particles + instance.mFreeEmitterGroup.mCount) * memberWork;
                    if (work > mMaxUpdateWork) passes = 0;
                }
                // active and particles are reset in each warm-up pass, so the totals count the
                // last pass once.
                mEmitterCount += active;
                mParticleCount += particles;
            }
        }
        first = false;
        // A pre-roll stops when the timeline does not advance (no frame
        // rate), after mMaxExtraPasses passes or once the passes' work
        // reaches mMaxUpdateWork.
        if (!(mFramePos > previous)) break;
    } while (mFramePos < float(mPreRollFrames) && extraPasses++ < mMaxExtraPasses && work <= mMaxUpdateWork);
}

// Adds this pass's share to the emission count and creates a member for each whole unit. type is
// null when the group holds free emitters, and freeEmitter is set when the members belong to one.
void PIEffect::UpdateParticleDef(PILayer* layer, PIEmitter* emitter, PIEmitterInstance* instance,
                                 PIParticleDef* type, PIParticleDefInstance* state, PIParticleGroup* group,
                                 PIFreeEmitterInstance* freeEmitter) {
    const float t = mFramePos;
    const float u = UpdatesPerSecond();
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    const bool superGroup = group->mIsSuperEmitterGroup;
    const bool freeGroup = group->mIsFreeEmitterGroup;
    const float g = freeEmitter != nullptr ? freeEmitter->mLifeFrac : 0;
    auto pick = [&](int e, int d) { return PickValue(freeGroup, emitter, e, def, d, t); };

    if (type != nullptr) {
        // The division puts full alpha at 256: 255 * 255 * 256 / 65025. Half alpha in one of the
        // two colours, 128, gives 128.
        int alpha = mColor.mAlpha * layer->mColor.mAlpha * 256 / 65025;
        state->mPassAlpha = SaturateInt(double(alpha) * def->mValues[9].GetValueAt(t) *
                                        emitter->mValues[18].GetValueAt(t, 1) * type->mValues[22].GetValueAt(t));
        // Kept in the state because the step of a plain group reads them from there without
        // evaluating curves for each particle.
        state->mCurWeight = type->mValues[4].GetValueAt(t);
        state->mCurSpin = type->mValues[5].GetValueAt(t);
        state->mCurMotionRand = type->mValues[6].GetValueAt(t);
    }
    // Redraws the variation of the number every 25 passes, so the rate wanders slowly instead of
    // flickering. The group test must hold here because type is null for free emitters.
    if (state->mPassCount % 25 == 0 && !superGroup)
        state->mNumberVar =
            GetRandFloat() * (state->mPassCount == 0 ? 0.5f : 0.75f) * type->mValues[9].GetValueAt(t) / 2;
    state->mPassCount = int(unsigned(state->mPassCount) + 1);

    float rate;
    if (!superGroup) {
        rate = pick(9, 1) * (type->mValues[1].GetValueAt(t) + state->mNumberVar) * emitter->mValues[33].GetValueAt(g, 1);
        if (rate < 0) rate = 0;
        // A free emitter at the end of its life stops spawning, so its particle list can run empty
        // and UpdateCurveEvaluatedGroup can release it.
        if (freeGroup && g >= 1) rate = 0;
    } else {
        rate = emitter->mValues[1].GetValueAt(t) * pick(9, 1);
    }
    rate *= instance->mNumberScale;
    const float np = float(def->mNumberOfPoints), nr = float(def->mNumberOfRows);
    // Scales the rate by the size of the shape. With fixed points it is multiplied by their
    // number; with none, a length or area stands in for it.
    if (!superGroup && !freeGroup) {
        const float w = def->mValues[15].GetValueAt(t), h = def->mValues[16].GetValueAt(t);
        switch (def->mEmitterGeom) {
        case PI_GEOM_PATH:
            if (np != 0) {
                rate *= np;
            } else {
                int length = 0;
                for (size_t i = 1; i < def->mPoints.size(); ++i)
                    length = SaturateInt(double(length) + (def->mPoints[i].GetValueAt(t) -
                                                           def->mPoints[i - 1].GetValueAt(t)).Magnitude());
                // One emission point per 35 units: a path of 350 units multiplies the rate by 10.
                rate *= float(length) / 35;
            }
            break;
        case PI_GEOM_ELLIPSE:
            // Approximates the circumference from the root mean square of both radii; with 70 and
            // 70 that is 439.8 / 35, about 12.6.
            rate *= np != 0 ? np : 6.28318f * std::sqrt((w * w + h * h) / 2) / 35;
            break;
        case PI_GEOM_AREA:
            // 120 by 60 gives 7200 / 900 / 4 + 1 = 3, and the added 1 keeps a tiny area emitting.
            rate *= np != 0 ? np * nr : w * h / 900 / 4 + 1;
            break;
        case PI_GEOM_CIRCLE:
            rate *= np != 0 ? np : 6.28318f * std::fabs(w) / 35;
            break;
        default:
            break;
        }
    }
    if (superGroup) rate *= 30;
    // The fraction carries over between passes: a rate of 20 at 100 updates per second adds 0.2
    // when both scales are 1, so a member appears about every fifth pass.
    state->mEmitAccum += mDef->mCountScale * (rate / u) * mGlobalCountScale;
    if ((!def->mIsSuperEmitter && !instance->mWasActive) || !instance->mEmitting) state->mEmitAccum = 0;

    bool useGeometry = true;
    // Single particles ignore the rate: the count is set to what is missing from the wanted
    // number, so 4 points with 3 members alive ask for one more. A surplus gives a negative count
    // and spawns nothing.
    if (!superGroup && type != nullptr && type->mSingleParticle) {
        double m = 1;
        if (def->mEmitterGeom == PI_GEOM_PATH || def->mEmitterGeom == PI_GEOM_CIRCLE) m = np;
        if (def->mEmitterGeom == PI_GEOM_AREA) m = double(np) * nr;
        // Without fixed points there is one member, placed at the emitter itself instead of on its
        // shape.
        if (m == 0) {
            m = 1;
            useGeometry = false;
        }
        int members = 0;
        for (PI* p = group->mHead; p != nullptr; p = p->mNext) members += p->mParticleDef == type ? 1 : 0;
        state->mEmitAccum = float(std::min(m, double(mMaxLiveMembers)) - members);
    }

    while (state->mEmitAccum >= 1) {
        int live = superGroup ? mFreeEmitterPool.GetLiveCount() : mParticlePool.GetLiveCount();
        if (live >= mMaxLiveMembers || mSpawnsLeft <= 0) {
            // What is still owed is dropped, so no burst follows once there is room again.
            state->mEmitAccum = 0;
            break;
        }
        // Both counts fall before the member is placed, so a cancelled spawn also uses them up and
        // the loop is sure to end.
        --mSpawnsLeft;
        state->mEmitAccum -= 1;

        PI* p;
        if (superGroup) {
            PIFreeEmitterInstance* f = mFreeEmitterPool.Alloc();
            // The free emitter needs one emission state per type before Update runs its spawning.
            f->mParticleDefInstances.resize(emitter->mParticleDefVector.size());
            p = f;
        } else {
            p = mParticlePool.Alloc();
        }
        p->mParticleDef = type;
        p->mDefInstance = state;
        p->mEmitter = emitter;
        p->mFreeEmitter = freeEmitter;
        p->mSerial = state->mSerial;
        state->mSerial = int(unsigned(state->mSerial) + 1);

        // The random draws from here on happen in a fixed order, on which the result of a given
        // seed depends; moving or adding one changes how the effect plays.
        float r = GetRandFloat();
        // The range spreads around the base: 90 degrees with a range of 40 and r of 0.5 gives 90 +
        // 10 = 100.
        float degrees = !superGroup && !type->mUseEmitterAngle
                            ? type->mValues[26].GetValueAt(t) + type->mValues[27].GetValueAt(t) * r / 2
                            : pick(21, 11) + pick(22, 12) * r / 2;
        float emitterAngle = freeEmitter != nullptr ? freeEmitter->mAngle : DegToRad(-def->mValues[14].GetValueAt(t));
        float dir = DegToRad(-degrees) + emitterAngle;
        // Remembered so that CalcParticleTransform can tell how far a free emitter has turned
        // since this birth.
        p->mEmitterAngle = emitterAngle;

        p->mRandFrame = type != nullptr && type->mRandomStartCel ? int(mRand.Next() & 0x7FFF) : 0;
        if (type != nullptr) p->mCelIdx = PIMath::CelModulo(p->mRandFrame, PIMath::CelCount(mDef, type));
        p->mZoom = pick(17, 8);

        float* var = p->mVariation;
        if (!superGroup) {
            var[PI::VAR_LIFE] = type->mValues[8].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_SIZE_X] = type->mValues[10].GetValueAt(t) * GetVariationScalar();
            // A locked aspect shares one draw, so width and height vary together.
            var[PI::VAR_SIZE_Y] = type->mLockAspect ? var[PI::VAR_SIZE_X]
                                                    : type->mValues[24].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_VELOCITY] = type->mValues[11].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_WEIGHT] = type->mValues[12].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_SPIN] = type->mValues[13].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_MOTION_RAND] = type->mValues[14].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_BOUNCE] = type->mValues[15].GetValueAt(t) * GetVariationScalar();
        } else {
            var[PI::VAR_LIFE] = emitter->mValues[23].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_SIZE_X] = emitter->mValues[25].GetValueAt(t) * GetRandFloat();
            var[PI::VAR_SIZE_Y] = var[PI::VAR_SIZE_X];
            var[PI::VAR_VELOCITY] = emitter->mValues[27].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_WEIGHT] = emitter->mValues[28].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_SPIN] = emitter->mValues[29].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_MOTION_RAND] = emitter->mValues[30].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_BOUNCE] = emitter->mValues[31].GetValueAt(t) * GetVariationScalar();
            var[PI::VAR_ZOOM] = emitter->mValues[32].GetValueAt(t) * GetVariationScalar();
        }

        if (!superGroup) {
            p->mSizeX = pick(10, 2) * (type->mValues[2].GetValueAt(t) + var[PI::VAR_SIZE_X]);
            p->mSizeY = pick(11, 17) * (type->mValues[23].GetValueAt(t) + var[PI::VAR_SIZE_Y]);
            if (freeGroup) {
                float sizeOverLife = emitter->mValues[34].GetValueAt(g, 1);
                // The owner's variation and its curve over life both scale the particle: 0.2 and
                // 0.5 give a factor of 1.2 * 0.5 = 0.6.
                p->mSizeX *= (1 + freeEmitter->mVariation[PI::VAR_SIZE_X]) * sizeOverLife;
                p->mSizeY *= (1 + freeEmitter->mVariation[PI::VAR_SIZE_Y]) * sizeOverLife;
                p->mZoom *= (1 + freeEmitter->mVariation[PI::VAR_ZOOM]) * emitter->mValues[41].GetValueAt(g, 1);
            }
        }

        p->mRandU = GetRandFloatU();
        p->mTimeAlive = 0;
        p->mRandS = GetRandFloat();
        p->mAngle = 0;

        p->mLife = !superGroup ? pick(8, 0) * (type->mValues[0].GetValueAt(t) + var[PI::VAR_LIFE])
                               : (emitter->mValues[0].GetValueAt(t) + var[PI::VAR_LIFE]) * 5 * pick(8, 0);
        if (p->mLife <= 1e-8f) p->mLifeFrac = 1;
        const float updates = p->mLife * u;
        // A life of 2 seconds at 100 updates per second gives 200 updates and 0.005; the test
        // avoids a division by zero.
        p->mUpdateInverse = updates != 0 ? 1 / updates : 0;
        p->mAge = 0;
        p->mAgeStep = PIMath::AgeStepFor(updates);
        // Same values as in LoadParticle: a step of zero keeps the age where it is.
        if (type != nullptr && type->mSingleParticle) {
            p->mAge = 1;
            p->mAgeStep = 0;
            p->mUpdateInverse = 0;
        }

        TPoint<float> spawnOffset;
        if (freeGroup) {
            // Starts at the free emitter's present place. The shape is not consulted, so the spawn
            // offset stays zero.
            p->mOrigin = freeEmitter->mCurOrigin + freeEmitter->mPos;
        } else {
            p->mOrigin = GetEmitterPos(instance, true);
            if (useGeometry) {
                bool cancel = false;
                TPoint<float> at = GetGeomPos(instance, p, &dir, &cancel);
                if (cancel) {
                    // The member is not in a group yet, so it goes straight back to the pool it
                    // came from.
                    if (superGroup)
                        mFreeEmitterPool.Free(static_cast<PIFreeEmitterInstance*>(p));
                    else
                        mParticlePool.Free(p);
                    continue;
                }
                spawnOffset = at - p->mOrigin;
            }
        }
        p->mCurOrigin = p->mOrigin;

        float speed = !superGroup ? pick(12, 3) * (type->mValues[3].GetValueAt(t) + var[PI::VAR_VELOCITY])
                                  : pick(12, 3) * (emitter->mValues[2].GetValueAt(t) + var[PI::VAR_VELOCITY]) * 160;
        p->mVel = TPoint<float>(std::cos(dir) * speed, std::sin(dir) * speed);

        if (!superGroup) {
            if (!type->mAlignToMotion) {
                p->mAngle = type->mRandomInitAngle
                                ? DegToRad(-(float(type->mInitAngleBase) +
                                             GetRandFloat() * float(type->mInitAngleRange) / 2))
                                : DegToRad(float(type->mInitAngle));
            } else {
                // Without velocity there is no direction to align to, so the angle starts from
                // zero or from the emitter's angle.
                if (p->mVel.x == 0 && p->mVel.y == 0) {
                    dir = 0;
                    p->mAngle = 0;
                    if (type->mSingleParticle && type->mAngleFromEmitter && !type->mAttachToEmitter)
                        p->mAngle += DegToRad(def->mValues[14].GetValueAt(t));
                } else {
                    p->mAngle = -dir;
                }
                p->mAngle += DegToRad(float(type->mAlignOffset));
            }
            // Needs mRandU and mSerial, which were set above.
            PickStartColor(type, p);
        }

        // Stored unturned, because CalcParticleTransform applies the emitter's current angle to
        // it; only the copy added to mOrigin is turned at birth.
        p->mSpawnOffset = spawnOffset;
        p->mOrigin += PIMath::RotateDeg(spawnOffset, def->mValues[14].GetValueAt(t));
        // The order of the list is the order in which the group loops visit and save members;
        // prepending puts the newest first.
        if (emitter->mReverseOrder)
            group->Prepend(p);
        else
            group->Append(p);
    }
}

// Divides the tint into two parts: when a colour is picked, mTintAlpha keeps just the alpha bits
// and mPickedColor just the RGB bits, so they never overlap. Without a pick the mask stays full
// and the picked colour zero.
void PIEffect::PickStartColor(const PIParticleDef* type, PIParticleInstance* p) {
    p->mTintAlpha = 0xFFFFFFFF;
    p->mPickedColor = 0;
    if (type == nullptr) return;
    const PIInterpolator& colors = type->mColor;
    const int keys = int(colors.mInterpolatorPointVector.size());
    if (type->mRandomStartColor) {
        p->mTintAlpha &= 0xFF000000;
        // With 4 keys an mRandU of 0.6 gives 2.4 and so key 2; the limit keeps a value of 1 from
        // asking for key 4.
        p->mPickedColor = type->mRandomStartColorKey
                              ? colors.GetKeyframeNum(std::min(SaturateInt(p->mRandU * float(keys)), keys - 1))
                              : colors.GetValueAt(p->mRandU);
        p->mPickedColor &= 0x00FFFFFF;
    } else if (type->mColorKeysInSequence) {
        p->mTintAlpha &= 0xFF000000;
        int step = type->mColorKeyStep;
        // The tests avoid dividing by zero and the one quotient an int cannot hold, INT_MIN / -1.
        // With a step of 3 and 2 keys, serials 0 to 2 take key 0, 3 to 5 key 1, and 6 to 8 key 0
        // again.
        int index = step != 0 && !(step == -1 && p->mSerial == INT_MIN) ? p->mSerial / step : 0;
        p->mPickedColor = colors.GetKeyframeNum(keys != 0 ? index % keys : 0) & 0x00FFFFFF;
    }
}

// Groups with single particles or free emitters leave early, so the code after those tests can
// count on a type for every member.
void PIEffect::UpdateParticleGroup(PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group) {
    if (gRandSquareIdx < 0) {
        // Filled from a generator of its own: drawing from this effect's
        // generator would make the first effect of the process play
        // differently from every later run of the same effect.
        MTRand tableRand;
        for (float& value : gRandSquareTable) {
            float a = PIMath::RandFloat(tableRand);
            value = a * PIMath::RandFloat(tableRand);
        }
        gRandSquareIdx = 0;
    }
    if (group->mHasSingleParticles) {
        UpdateParticleGroupWithSingleParticles(layer, instance, group);
        return;
    }
    if (group->mIsSuperEmitterGroup) {
        UpdateParticleGroupSuperEmitter(layer, instance, group);
        return;
    }
    if (!instance->mWasActive)
        for (PI* p = group->mHead; p != nullptr; p = p->mNext) p->mLifeFrac = 2147483648.0f;

    const bool full = group->mHasLiveColor || group->mHasAffectors;
    const bool animated = group->mHasCelAnim || group->mHasAlignToMotion;
    if (!full && !animated) {
        // A set flag means one step is still owed. Over three updates with nothing in between, the
        // first sets the flag and the other two each take one step, which leaves one owing.
        if (group->mIsPlain)
            IntegratePlainGroup(group);
        else
            group->mIsPlain = true;
        return;
    }

    const float t = mFramePos;
    const float u = UpdatesPerSecond();
    const float k = FrameRateFactor();
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    PILayerDef* layerDef = layer->mLayerDef;
    const bool hasAffectors = !layerDef->mForceVector.empty() || !layerDef->mDeflectorVector.empty();
    const PIParticleDef* lastType = nullptr;
    bool animates = false, readsImage = false;
    float weight = 0, weightBase = 0, spinFactor = 0, spinBase = 0, motion = 0, motionBase = 0;
    for (PI* p = group->mHead; p != nullptr;) {
        // Read before the member can be freed, because its links cannot be relied on afterwards.
        PI* next = p->mNext;
        if (!p->Age()) {
            FreeParticle(this, p, group);
            p = next;
            continue;
        }
        PIParticleDef* type = p->mParticleDef;
        PIParticleDefInstance* state = p->mDefInstance;
        PIEmitter* emitter = p->mEmitter;
        const PILifeValueEntry& e = LifeEntry(type, p->mAge);
        // Curve values depend on the type and t alone within this loop, so they are evaluated
        // again only when the type changes.
        if (type != lastType) {
            lastType = type;
            animates = Animates(mDef, type);
            if (full) {
                bool fromType = group->mIsFreeEmitterGroup;
                weight = PickValue(fromType, emitter, 13, def, 4, t) * 100;
                weightBase = type->mValues[4].GetValueAt(t);
                spinFactor = PickValue(fromType, emitter, 14, def, 5, t) * -DegToRad(1 / u);
                spinBase = type->mValues[5].GetValueAt(t);
                motion = PickValue(fromType, emitter, 15, def, 6, t);
                motionBase = type->mValues[6].GetValueAt(t);
                readsImage = type->ReadsLayerImage();
            }
        }
        if (animates) {
            // Only animated types need the time here; the other motion in this loop runs on mAge.
            p->mTimeAlive += 1 / u;
            p->mCelIdx = AnimatedCel(mDef, type, p, mFrameRate);
        }
        TPoint<float> d;
        if (full) {
            if (mIsNewFrame) {
                float x, y;
                NextRandomPair(&x, &y);
                PushRandomly(p, motion * e.mMotion * (motionBase + p->mVariation[PI::VAR_MOTION_RAND]), x, y);
            }
            // Same sum as the plain step, where mWeightFactor already holds weight * 100 * k / u.
            // A change to the motion has to be made here, in the branch below and in
            // IntegratePlainMember.
            p->mVel.y += weight * e.mWeight * (weightBase + p->mVariation[PI::VAR_WEIGHT]) * k / u;
            // A velocity of 200 at 100 updates per second and a table value of 0.5 moves the
            // particle 1 unit, while mVel itself is not scaled.
            d = p->mVel / u * e.mVelocity;
            if (hasAffectors)
                IntegrateAffectors(this, layer, instance, emitter, type, group, d, layerDef, p, p->mAge != p->mAgeStep,
                                   float(p->mAge / 2147483648.0));
            else
                p->mPos += d;
            if (readsImage) SampleLayerColor(layer, type, p);
        } else {
            if (mIsNewFrame) {
                float x, y;
                NextRandomPair(&x, &y);
                PushRandomly(p, emitter->mMotionFactor * e.mMotion * (state->mCurMotionRand +
                                                                      p->mVariation[PI::VAR_MOTION_RAND]),
                             x, y);
            }
            p->mVel.y += emitter->mWeightFactor * e.mWeight * (state->mCurWeight + p->mVariation[PI::VAR_WEIGHT]);
            d = p->mVel / u * e.mVelocity;
            p->mPos += d;
            spinFactor = emitter->mSpinFactor;
            spinBase = state->mCurSpin;
        }
        // Aligned particles do not spin: they turn toward their step when mAngleFromEmitter is set
        // and otherwise keep their angle.
        if (!type->mAlignToMotion)
            p->mAngle += (spinBase + p->mVariation[PI::VAR_SPIN]) * spinFactor * e.mSpin;
        else if (type->mAngleFromEmitter)
            p->mAngle = std::atan2(d.y, d.x) + DegToRad(float(type->mAlignOffset));
        p = next;
    }
}

// Works without the layer or the instance: everything comes from the particle, its emitter's
// factors and its emission state, which is what lets the step be taken later.
void PIEffect::IntegratePlainMember(PIParticleInstance* p, const PILifeValueEntry& e, float u) {
    PIEmitter* emitter = p->mEmitter;
    PIParticleDefInstance* state = p->mDefInstance;
    if (mIsNewFrame) {
        float x, y;
        NextRandomPair(&x, &y);
        PushRandomly(p, emitter->mMotionFactor * e.mMotion * (state->mCurMotionRand + p->mVariation[PI::VAR_MOTION_RAND]),
                     x, y);
    }
    p->mVel.y += emitter->mWeightFactor * e.mWeight * (state->mCurWeight + p->mVariation[PI::VAR_WEIGHT]);
    p->mPos.x += e.mVelocity * (p->mVel.x / u);
    p->mPos.y += e.mVelocity * (p->mVel.y / u);
    p->mAngle += (state->mCurSpin + p->mVariation[PI::VAR_SPIN]) * emitter->mSpinFactor * e.mSpin;
}

// Ages first, so the table entry belongs to the new age and particles at the end of their life are
// freed without a last move.
void PIEffect::IntegratePlainGroup(PIParticleGroup* group) {
    const float u = UpdatesPerSecond();
    for (PI* p = group->mHead; p != nullptr;) {
        PI* next = p->mNext;
        if (p->Age())
            IntegratePlainMember(p, LifeEntry(p->mParticleDef, p->mAge), u);
        else
            FreeParticle(this, p, group);
        p = next;
    }
}

void PIEffect::UpdateParticleGroupSuperEmitter(PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group) {
    UpdateCurveEvaluatedGroup(layer, instance, group);
}

void PIEffect::UpdateParticleGroupWithSingleParticles(PILayer* layer, PIEmitterInstance* instance,
                                                      PIParticleGroup* group) {
    UpdateCurveEvaluatedGroup(layer, instance, group);
}

// Evaluates the curves at the member's life fraction instead of reading the life table. It
// therefore costs more per member, but also serves free emitters, which have no type, and single
// particles, which do not age.
void PIEffect::UpdateCurveEvaluatedGroup(PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group) {
    const float t = mFramePos;
    const float u = UpdatesPerSecond();
    const float k = FrameRateFactor();
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    PILayerDef* layerDef = layer->mLayerDef;
    const bool superGroup = group->mIsSuperEmitterGroup;
    const bool fromType = group->mIsFreeEmitterGroup;
    auto pick = [&](PIEmitter* emitter, int e, int d) { return PickValue(fromType, emitter, e, def, d, t); };
    for (PI* p = group->mHead; p != nullptr;) {
        PI* next = p->mNext;
        PIParticleDef* type = p->mParticleDef;
        PIEmitter* emitter = p->mEmitter;
        // Must be taken before the time advances, since afterwards no member would look new.
        const bool wasNew = p->mTimeAlive == 0;
        p->mTimeAlive += 1 / u;
        float f;
        if (type != nullptr && type->mSingleParticle) {
            PIValue& activeCurve = def->mValues[13];
            float keyTime = activeCurve.GetNextKeyframeTime(t);
            int keyIndex = activeCurve.GetNextKeyframeIdx(t);
            // A single particle's fraction is its progress to the second key of the activity
            // curve: t 30 of 60 without warm-up is 0.5. Past that key it rests at 0.02, and the
            // lower limit of 1 avoids dividing by zero.
            f = keyTime < t || keyIndex != 1 ? 0.02f
                                             : std::min(1.0f, (t + float(def->mWarmupFrames)) / std::max(keyTime, 1.0f));
        } else {
            f = p->mTimeAlive / p->mLife;
        }
        // UpdateParticleDef reads this later in the same pass to scale what a free emitter spawns.
        p->mLifeFrac = f;

        if (type == nullptr) {
            // A free emitter ends at the end of its life and goes once its
            // own particles are gone.
            auto* freeEmitter = static_cast<PIFreeEmitterInstance*>(p);
            // A finished free emitter that still has particles stays in the list but no longer
            // moves or turns.
            if (f >= 0.9999999f || p->mLife <= 1e-8f) {
                if (freeEmitter->mParticleGroup.mHead == nullptr) {
                    group->Unlink(p);
                    mFreeEmitterPool.Free(freeEmitter);
                }
                p = next;
                continue;
            }
        } else {
            if (!p->Age()) {
                FreeParticle(this, p, group);
                p = next;
                continue;
            }
            p->mCelIdx = type->mCelCycle != -1 ? AnimatedCel(mDef, type, p, mFrameRate)
                                               : PIMath::CelModulo(p->mRandFrame, PIMath::CelCount(mDef, type));
        }

        const bool single = type != nullptr && type->mSingleParticle;
        if (single && !superGroup) {
            double points = def->mEmitterGeom == PI_GEOM_AREA ? double(def->mNumberOfPoints) * def->mNumberOfRows
                            : def->mEmitterGeom == PI_GEOM_PATH || def->mEmitterGeom == PI_GEOM_CIRCLE
                                ? double(def->mNumberOfPoints)
                                : 0;
            // Placed anew in every pass so that single particles follow a shape that moves or
            // changes; the offset is stored unturned, as at birth.
            if (points > 0) {
                p->mOrigin = p->mCurOrigin = GetEmitterPos(instance, true);
                p->mSpawnOffset = GetGeomPos(instance, p, nullptr, nullptr) - p->mOrigin;
                p->mOrigin += PIMath::RotateDeg(p->mSpawnOffset, def->mValues[14].GetValueAt(t));
            }
            if (type->mAngleFromEmitter && !type->mAttachToEmitter) {
                TPoint<float> v = def->mPosition.GetVelocityAt(t);
                // The direction comes from the movement of the emitter, as a single particle has
                // no motion of its own; an emitter at rest gives 0.
                float heading = v.x == 0 && v.y == 0 ? 0 : std::atan2(v.y, v.x);
                p->mAngle = heading + DegToRad(float(type->mAlignOffset));
            }
        }

        // Single particles stay with the emitter, so pushes, weight, deflectors and forces do not
        // reach them.
        if (!single) {
            float* var = p->mVariation;
            if (mIsNewFrame) {
                float x1 = GetRandFloat(), x = x1 * GetRandFloat();
                float y1 = GetRandFloat(), y = y1 * GetRandFloat();
                float m = type != nullptr ? pick(emitter, 15, 6) * type->mValues[20].GetValueAt(f) *
                                                (type->mValues[6].GetValueAt(t) + var[PI::VAR_MOTION_RAND])
                                          : pick(emitter, 15, 6) * emitter->mValues[39].GetValueAt(f, 1) *
                                                (emitter->mValues[5].GetValueAt(t) + var[PI::VAR_MOTION_RAND]) * 30;
                PushRandomly(p, m, x, y);
            }
            // The curve is stored one too high: 1 means no weight and 1.5 means half of it. The
            // spin curves below work the same way.
            float w = type != nullptr ? pick(emitter, 13, 4) * (type->mValues[18].GetValueAt(f) - 1) *
                                            (type->mValues[4].GetValueAt(t) + var[PI::VAR_WEIGHT])
                                      : pick(emitter, 13, 4) * (emitter->mValues[37].GetValueAt(f, 1) - 1) *
                                            (emitter->mValues[3].GetValueAt(t) + var[PI::VAR_WEIGHT]) / 2;
            w *= 100 * k;
            p->mVel.y += w / u;
            float overLife = type != nullptr ? type->mValues[17].GetValueAt(f) : emitter->mValues[36].GetValueAt(f, 1);
            TPoint<float> d = p->mVel / u * overLife;
            // A new member has no earlier transform to test a crossing from, so deflectors wait
            // until its second step.
            IntegrateAffectors(this, layer, instance, emitter, type, group, d, layerDef, p, !wasNew, f);
            if (type != nullptr && type->mAlignToMotion && type->mAngleFromEmitter)
                p->mAngle = std::atan2(d.y, d.x) + DegToRad(float(type->mAlignOffset));
        }
        if (type != nullptr) {
            SampleLayerColor(layer, type, p);
            // Degrees per second become radians per update, with the sign turned as in
            // mSpinFactor.
            if (!type->mAngleFromEmitter)
                p->mAngle += DegToRad(-(pick(emitter, 14, 5) * (type->mValues[19].GetValueAt(f) - 1) *
                                        (type->mValues[5].GetValueAt(t) + p->mVariation[PI::VAR_SPIN]))) /
                             u;
        } else {
            // Free emitters use their emitter's own spin curves and a further factor of 160.
            p->mAngle += DegToRad(-(pick(emitter, 14, 5) * (emitter->mValues[38].GetValueAt(f, 1) - 1) *
                                    (emitter->mValues[4].GetValueAt(t) + p->mVariation[PI::VAR_SPIN]))) /
                         u * 160;
        }
        p = next;
    }
}

} // namespace Vilo
