// Particle effects that frame commands attach to sprite instances: finding
// and starting them, placing, updating, retiring and drawing them.

#include <algorithm>

#include "framework/anim/KelAnim.h"
#include "framework/anim/KelAnimText.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"

namespace Vilo {

namespace {

KATransform Scale(float sx, float sy) {
    KATransform t;
    t.m00 = sx;
    t.m11 = sy;
    return t;
}

// The point (x, y) under t.
TPoint<float> Map(const KATransform& t, float x, float y) {
    TPoint<float> p;
    t.Apply(x, y, &p.x, &p.y);
    return p;
}

// A fresh effect loaded from the first file of the list that loads.
PIEffect* LoadFirst(const std::vector<std::string>& files, bool clip) {
    // Each attempt uses a new effect, so a file that fails halfway leaves nothing behind in the
    // next one. The caller owns the result; AttachParticleEffect hands it to the record.
    for (const std::string& file : files) {
        auto effect = std::make_unique<PIEffect>();
        effect->mClipToGraphics = clip;
        if (effect->LoadEffect(file)) return effect.release();
    }
    return nullptr;
}

} // namespace

// Asks the listener first, then the resource manager, then loose files. Whatever the source, the
// record that receives the effect owns it; ref is filled only when the effect is a copy of a
// managed resource.
PIEffect* KelAnim::FindParticleEffect(const std::string& name, ResourceRef* ref) {
    if (mListener != nullptr)
        if (PIEffect* effect = mListener->KelAnimLoadParticleEffect(name)) return effect;

    // The effect lives in a folder of its own name, beside the animation or
    // one folder up.
    const std::string folder = GetFileDir(mLoadedKamFile);
    // For the name smoke and an animation in anims\hero, p1 is anims\hero\smoke\smoke and p2 is
    // anims\smoke\smoke, both still without an extension.
    const std::string p1 = GetPathFrom(name + "\\" + name, folder);
    const std::string p2 = GetPathFrom("..\\" + name + "\\" + name, folder);

    if (ResourceManager* manager = gViloAppBase ? gViloAppBase->mResourceManager : nullptr) {
        const ResourceRef candidates[] = {manager->GetResourceRefFromPath(p1 + ".kpf"),
                                          manager->GetResourceRefFromPath(p2 + ".kpf"),
                                          manager->GetResourceRef(ResType_PIEffect, "PIEFFECT_" + StringToUpper(name))};
        for (const ResourceRef& candidate : candidates)
            if (PIEffect* shared = candidate) {
                *ref = candidate;
                // Each record needs its own copy, because seed, transforms, colour and time scale
                // are written into the effect per instance.
                return shared->Duplicate();
            }
    }

    std::vector<std::string> files = {p1 + ".kpf", p2 + ".kpf", p1 + ".ip3"};
    for (const std::string& searchPath : mImageSearchPathVector) files.push_back(searchPath + name + ".ip3");
    return LoadFirst(files, mClip);
}

// Parses the command's options, finds the effect, seeds it, runs it ahead if the placement asks
// for that, and only then adds it to the instance. If no effect is found, the instance is left as
// it was.
void KelAnim::AttachParticleEffect(KASpriteInst* inst, const std::string& param, KAObjectPos* pos) {
    const CommandParams params = SplitCommandParams(param);
    KAParticleEffect record;
    record.mName = Trim(params.mName);
    bool once = false;
    // Options match by exact, lower-case text. Unknown ones are ignored, and so is an offset whose
    // number does not parse: it leaves the default in place.
    for (const std::string& option : params.mOptions) {
        double value = 0;
        if (option.rfind("x=", 0) == 0 && StringToDouble(option.substr(2), &value))
            record.mXOfs = value;
        else if (option.rfind("y=", 0) == 0 && StringToDouble(option.substr(2), &value))
            record.mYOfs = value;
        else if (option == "attachemitter")
            record.mAttachEmitter = true;
        else if (option == "once")
            once = true;
        else if (option == "behind")
            record.mBehind = true;
        else if (option == "transform")
            record.mTransformEffect = true;
    }
    // The duplicate test looks at this instance only and goes by name, so the same effect may
    // still run on other instances. It comes before the search to avoid loading an effect that
    // would be thrown away.
    if (once && std::any_of(inst->mParticleEffectVector.begin(), inst->mParticleEffectVector.end(),
                            [&](const KAParticleEffect& e) { return e.mName == record.mName; }))
        return;

    record.mEffect.reset(FindParticleEffect(record.mName, &record.mResourceRef));
    PIEffect* effect = record.mEffect.get();
    if (effect == nullptr) return;

    // The generator is seeded at the first effect after a load, and later effects continue its
    // sequence.
    if (!mRandSeeded) {
        mRandSeeded = true;
        mRand.SRand(EffectsRand());
    }
    // One number is drawn per effect whether or not it brings seeds of its own. With three seeds
    // and a draw of 10, the seed at index 1 is taken.
    const unsigned long next = mRand.Next();
    effect->mRand.SRand(effect->mRandSeeds.empty() ? next
                                                   : unsigned(effect->mRandSeeds[next % effect->mRandSeeds.size()]));
    effect->mWantReseed = false;

    const float rate = inst->mDef ? inst->mDef->mAnimRate : 0;
    if (pos != nullptr && rate != 0) {
        const KAObjectPosData* data = pos->mData;
        // Converts preload frames to effect updates at 100 per second, rounded to nearest: 30
        // frames at rate 30 and time scale 1 give 100.5, so 100 updates. The zero-rate test above
        // guards the division, and ReadAdd has refused time scales that are not positive.
        const double runs = 100.0 * data->mPreloadFrames / data->mTimeScale / rate + 0.5;
        // The clamp is done on the double, before the cast, as a tiny rate could give a value that
        // does not fit an int.
        const int count = int(std::clamp(runs, 0.0, double(kMaxEffectPreRunUpdates)));
        // The whole pre-run does the work of one pre-rolled update at most:
        // no further update starts once the work of those run passes it.
        long long work = 0;
        for (int i = 0; i < count && work <= effect->mMaxUpdateWork; ++i) {
            effect->Update();
            work += effect->mUpdateWork;
        }
    }
    // The record must carry the current count from the start, or a CleanParticles call in the same
    // round would remove it as stale.
    record.mLastUpdated = mLastManagerUpdateCount;
    inst->mParticleEffectVector.push_back(std::move(record));
}

// Handles effects whose emitter follows the instance. The emitter moves within an effect that
// itself stays put, while UpdateParticles moves the whole effect in the other case.
void KelAnim::PlaceParticleEffects(KASpriteInst* inst) {
    const KATransform offset = KATransform::Translation(mParticleEffectOffset.x, mParticleEffectOffset.y);
    for (KAParticleEffect& record : inst->mParticleEffectVector) {
        if (!record.mAttachEmitter) continue;
        PIEffect* effect = record.mEffect.get();
        KATransform placed;
        if (record.mTransformEffect) {
            // The transformed variant takes on the full matrix of the instance and centres on half
            // the effect's size; the x and y options have no influence here.
            placed = inst->mCurTransform.TransformSrc(
                KATransform::Translation(effect->mWidth / 2.0f, effect->mHeight / 2.0f));
        } else {
            // Only the position is taken from the instance, so its rotation and scale do not reach
            // the emitter.
            const TPoint<float> p = Map(inst->mCurTransform, float(record.mXOfs), float(record.mYOfs));
            placed = KATransform::Translation(p.x, p.y);
        }
        // The offset added here is taken out again by DrawParticleEffects for effects that are
        // both attached and transformed.
        effect->mEmitterTransform = offset.TransformSrc(placed).ToMatrix();
    }
}

// Advances the effects of one instance by one update and then those of the sprites its current
// frame places.
void KelAnim::UpdateParticles(KASpriteInst* inst, KAObjectPos* pos) {
    const int half = mAnimRect.width / 2;
    // Read from right to left: move the middle to zero, flip, move back, so x becomes 2 * half -
    // x. With a width of 400, 30 becomes 370.
    const KATransform mirror = KATransform::Translation(float(half), 0)
                                   .TransformSrc(Scale(-1, 1))
                                   .TransformSrc(KATransform::Translation(float(-half), 0));
    auto& effects = inst->mParticleEffectVector;
    for (size_t i = 0; i < effects.size();) {
        KAParticleEffect& record = effects[i];
        PIEffect* effect = record.mEffect.get();
        // An attached effect stays at the origin, as PlaceParticleEffects has already put the
        // position into its emitter.
        const TPoint<float> p = record.mAttachEmitter
                                    ? TPoint<float>(0, 0)
                                    : Map(inst->mCurTransform, float(record.mXOfs), float(record.mYOfs));
        KATransform placed = KATransform::Translation(p.x, p.y);
        if (mMirror) placed = mirror.TransformSrc(placed);
        effect->mEffectTransform = Scale(mDrawScale, mDrawScale).TransformSrc(placed).ToMatrix();
        // The effect gets the reciprocal of the placement's time scale: 2 in the file becomes 0.5.
        // Without a placement the effect's value is left alone.
        if (record.mTransformEffect && pos != nullptr) effect->mTimeScale = 1.0f / pos->mData->mTimeScale;
        effect->Update();
        record.mLastUpdated = mLastManagerUpdateCount;
        // Erasing moves the next record into slot i, so the index advances only when the current
        // one stays.
        if (effect->IsActive())
            ++i;
        else
            effects.erase(effects.begin() + std::ptrdiff_t(i));
    }
    if (inst->mDef == nullptr) return;
    // Only sprites shown in the current frame are visited. Effects of the others keep an old
    // update count, which is how CleanParticles recognises them.
    for (KAObjectPos* placement : inst->GetCurFrame().mFrameObjectPosVector)
        if (KASpriteInst* child = inst->ChildInstance(placement)) UpdateParticles(child, placement);
}

// Call this after UpdateParticles within the same manager update: a record not stamped with the
// current count is taken to belong to a sprite no longer shown. With force, all records go.
void KelAnim::CleanParticles(KASpriteInst* inst, bool force) {
    if (inst == nullptr) return;
    std::erase_if(inst->mParticleEffectVector, [&](const KAParticleEffect& record) {
        return force || record.mLastUpdated != mLastManagerUpdateCount;
    });
    // This walk covers all children, not just those in the current frame, because the stale
    // effects sit on the ones that left it.
    for (KAObjectInst& child : inst->mChildren) CleanParticles(child.mSpriteInst.get(), force);
}

void KelAnim::DrawParticleEffects(Graphics* g, KASpriteInst* inst, const KATransform* transform, const Color& color,
                                  bool front) {
    for (KAParticleEffect& record : inst->mParticleEffectVector) {
        PIEffect* effect = record.mEffect.get();
        // For these effects the matrix set by UpdateParticles is replaced at draw time, when the
        // instance's final transform is known.
        if (record.mTransformEffect) {
            if (record.mAttachEmitter) {
                effect->mEffectTransform =
                    KATransform::Translation(-mParticleEffectOffset.x, -mParticleEffectOffset.y).ToMatrix();
            } else {
                // The main instance is drawn without a transform of its own;
                // its effects go through the animation's placement.
                const KATransform base = transform ? *transform : MainDrawTransform();
                effect->mEffectTransform =
                    base.TransformSrc(KATransform::Translation(effect->mWidth / 2.0f, effect->mHeight / 2.0f))
                        .ToMatrix();
            }
        }
        effect->mColor = color;
        // DrawSpriteTree calls this twice per instance. With front false the effects marked behind
        // are drawn, with front true the others, so each is drawn once per walk.
        if (record.mBehind != front) effect->Draw(g);
    }
}

} // namespace Vilo
