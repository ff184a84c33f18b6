/*
 * Keeps the running state of a particle effect and supplies the geometry, random draws and list
 * handling that spawning and drawing rest on. Effects share one counted definition, while layers,
 * emitter instances and particles belong to each effect alone and point into that definition. A
 * copy takes its share first, builds its layers from the definition, derives the group flags from
 * them and then rewinds. Particles and free emitters are drawn from two separate pools and linked
 * into groups, so a record has to leave its group before, or together with, its return to the
 * pool.
 */
#include "framework/anim/PIEffect.h"

#include <algorithm>
#include <cmath>

#include "framework/anim/PIMath.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/DeviceImage.h"

namespace Vilo {

using PIMath::CelCount;
using PIMath::TextureOf;

float PIEffect::mGlobalCountScale = 0.5f;
bool PIEffect::mGlobalAllowPreserveColor = true;
std::atomic<int> PIParticleInstance::mCount{0};

namespace {

// kHalfPi is exactly half of kPi, and the ellipse code subtracts twice kPi, so its quadrant limits
// meet without gaps. A more precise value in one place only would break that.
constexpr float kPi = 3.14159f;
constexpr float kHalfPi = 1.570795f;

// The application's step in milliseconds, doubled when below 10.
float InitialFrameTime() {
    // Without an application the step is 10, which is not below the limit and so stays 10; an
    // application step of 7 becomes 14.
    float frameTime = gViloAppBase != nullptr ? gViloAppBase->mFrameTime : 10.0f;
    return frameTime < 10 ? frameTime * 2 : frameTime;
}

// Both constructors add the effect and the destructor removes it. The set belongs to the
// application and is changed only under its lock; without an application nothing is recorded.
void Register(PIEffect* effect, bool add) {
    if (gViloAppBase == nullptr) return;
    AutoCrit lock(gViloAppBase->mCritSect);
    if (add)
        gViloAppBase->mPIEffectSet.insert(effect);
    else
        gViloAppBase->mPIEffectSet.erase(effect);
}

bool EqualsNoCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// A file name reduced to a plain name: separators, drive colons and leading
// dots cannot lead the write elsewhere.
std::string PlainName(const std::string& name) {
    // Separators are replaced before the leading dots are cut: "../a:b" becomes ".._a_b" and then
    // "_a_b". A name made only of dots gives an empty string.
    std::string plain;
    for (char c : name) plain += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    size_t first = plain.find_first_not_of('.');
    return first == std::string::npos ? std::string() : plain.substr(first);
}

} // namespace

ViloMatrix3 IdentityMatrix3() {
    ViloMatrix3 m;
    m.LoadIdentity();
    return m;
}

// ---- Groups and layers ----

void PIParticleGroup::Append(PIParticleInstance* p) {
    // Overwrites both links of p, so p must not be a member of another group at this point.
    p->mNext = nullptr;
    p->mPrev = mTail;
    if (mTail != nullptr)
        mTail->mNext = p;
    else
        mHead = p;
    mTail = p;
    ++mCount;
}

void PIParticleGroup::Prepend(PIParticleInstance* p) {
    p->mPrev = nullptr;
    p->mNext = mHead;
    if (mHead != nullptr)
        mHead->mPrev = p;
    else
        mTail = p;
    mHead = p;
    ++mCount;
}

// p must be a member of this group: a missing neighbour on either side is taken to mean that p is
// the head or the tail. The links stored in p itself are left as they were.
void PIParticleGroup::Unlink(PIParticleInstance* p) {
    if (p->mPrev != nullptr)
        p->mPrev->mNext = p->mNext;
    else
        mHead = p->mNext;
    if (p->mNext != nullptr)
        p->mNext->mPrev = p->mPrev;
    else
        mTail = p->mPrev;
    --mCount;
}

PIEmitterInstance* PILayer::GetEmitter(int index) {
    // The negative test comes before the cast, which would turn -1 into a huge index. The pointer
    // returned leads into the vector and lasts only until that vector is resized.
    if (index < 0 || size_t(index) >= mEmitterInstanceVector.size()) return nullptr;
    return &mEmitterInstanceVector[size_t(index)];
}

PIEmitterInstance* PILayer::GetEmitter(const std::string& name) {
    for (PIEmitterInstance& instance : mEmitterInstanceVector)
        if (name.empty() || EqualsNoCase(instance.mEmitterInstanceDef->mName, name)) return &instance;
    return nullptr;
}

// ---- Construction ----

PIEffect::PIEffect() : mDef(new PIEffectDef), mFrameTime(InitialFrameTime()) { Register(this, true); }

// Settings, notes and the definition pointer are copied. The reader's state, the random generator,
// the pools and the frame position start fresh, since none of them is in the list.
PIEffect::PIEffect(const PIEffect& other)
    : mMaxLiveMembers(other.mMaxLiveMembers), mMaxSpawnsPerPass(other.mMaxSpawnsPerPass),
      mMaxExtraPasses(other.mMaxExtraPasses),
      mMaxUpdateWork(other.mMaxUpdateWork), mChecksum(other.mChecksum), mIsKpf(other.mIsKpf), mVersion(other.mVersion), mFileName(other.mFileName),
      mStartState(other.mStartState), mNotes(other.mNotes), mWidth(other.mWidth), mHeight(other.mHeight),
      mBkgColor(other.mBkgColor), mFrameRate(other.mFrameRate), mPreRollFrames(other.mPreRollFrames),
      mLastFrame(other.mLastFrame), mNotesParams(other.mNotesParams), mDef(other.mDef), mError(other.mError),
      mLoaded(other.mLoaded), mTimeScale(other.mTimeScale), mColor(other.mColor),
      mEmitAfterTimeline(other.mEmitAfterTimeline), mRandSeeds(other.mRandSeeds), mWantReseed(other.mWantReseed),
      mEffectTransform(other.mEffectTransform), mEmitterTransform(other.mEmitterTransform),
      mFrameTime(other.mFrameTime), mDebugDraw(other.mDebugDraw), mClipToGraphics(other.mClipToGraphics),
      mNoAccelDraw(other.mNoAccelDraw) {
    Register(this, true);
    // Pairs with the Deref in the destructor; without it the first of the two effects to go would
    // delete the definition under the other.
    ++mDef->mRefCount;
    // The order matters: the flags are written into groups that exist only once the layers are
    // built, and ResetAnim then walks the same layers.
    BuildRunningState(other);
    DetermineGroupFlags();
    ResetAnim();
}

void PIEffect::BuildRunningState(const PIEffect& source) {
    mLayerVector.resize(mDef->mLayerDefVector.size());
    for (size_t i = 0; i < mLayerVector.size(); ++i) {
        PILayer& layer = mLayerVector[i];
        // This pointer and the one to each emitter definition lead into the definition's vectors,
        // so those vectors must not be resized while an effect runs on them.
        layer.mLayerDef = &mDef->mLayerDefVector[i];
        // The definition decides how many layers and emitters there are; where the source has
        // fewer, the extra ones keep their default state.
        const PILayer* sourceLayer = i < source.mLayerVector.size() ? &source.mLayerVector[i] : nullptr;
        std::vector<PIEmitterInstanceDef>& defs = layer.mLayerDef->mEmitterInstanceDefVector;
        layer.mEmitterInstanceVector.resize(defs.size());
        for (size_t j = 0; j < defs.size(); ++j) {
            PIEmitterInstance& instance = layer.mEmitterInstanceVector[j];
            instance.mEmitterInstanceDef = &defs[j];
            const PIEmitterInstance* sourceInstance =
                sourceLayer != nullptr && j < sourceLayer->mEmitterInstanceVector.size()
                    ? &sourceLayer->mEmitterInstanceVector[j]
                    : nullptr;
            if (sourceInstance != nullptr) {
                // Only the tint and the number of free-emitter states come from the source. The
                // states themselves start at their defaults, so no particles are owed.
                instance.mTintColor = sourceInstance->mTintColor;
                instance.mFreeEmitterDefInstances.resize(sourceInstance->mFreeEmitterDefInstances.size());
            }
            // A negative index turns into a huge value here and fails the range test like any
            // other bad index, leaving the instance without particle states.
            size_t e = size_t(defs[j].mEmitterIdx);
            if (e < mDef->mEmitterVector.size())
                instance.mParticleDefInstances.resize(mDef->mEmitterVector[e]->mParticleDefVector.size());
        }
    }
}

// The effect leaves the application's set first, so that a reader of the set under its lock does
// not meet one half torn down. Members then go back to the pools, and the share in the definition
// is dropped last.
PIEffect::~PIEffect() {
    Register(this, false);
    ResetAnim();
    Deref();
}

PIEffect* PIEffect::Duplicate() { return new PIEffect(*this); }

void PIEffect::Deref() {
    if (mDef == nullptr) return;
    // A count of 2 falls to 1 and the definition stays for the other holder; a count of 1 falls to
    // 0 and it is deleted.
    if (--mDef->mRefCount <= 0) {
        delete mDef;
        mDef = nullptr;
    }
}

void PIEffect::FreeGroup(PIParticleGroup* group) {
    for (PIParticleInstance* p = group->mHead; p != nullptr;) {
        // The link is read before the record goes back to the pool, after which its contents can
        // no longer be relied on.
        PIParticleInstance* next = p->mNext;
        mParticlePool.Free(p);
        p = next;
    }
    group->Empty();
}

// Tints, transforms, offsets and group flags survive a rewind; only members, emission states and
// counters are cleared.
void PIEffect::ResetAnim() {
    mFramePos = 0;
    for (PILayer& layer : mLayerVector) {
        for (PIEmitterInstance& instance : layer.mEmitterInstanceVector) {
            for (PIParticleInstance* p = instance.mFreeEmitterGroup.mHead; p != nullptr;) {
                // The cast holds because this group contains only free emitters. Each one's own
                // particles are freed before it, as the list that reaches them is stored inside
                // it.
                auto* freeEmitter = static_cast<PIFreeEmitterInstance*>(p);
                p = p->mNext;
                FreeGroup(&freeEmitter->mParticleGroup);
                mFreeEmitterPool.Free(freeEmitter);
            }
            instance.mFreeEmitterGroup.Empty();
            FreeGroup(&instance.mParticleGroup);
            for (PIParticleDefInstance& state : instance.mFreeEmitterDefInstances) state.Reset();
            for (PIParticleDefInstance& state : instance.mParticleDefInstances) state.Reset();
            instance.mEmitting = true;
            instance.mWasActive = false;
        }
    }
    mParticleCount = 0;
    mEmitterCount = 0;
    mWantReseed = true;
}

// One particle type with a property is enough to set the flag for the whole group. Flags are only
// switched on here, never off.
void PIEffect::DetermineGroupFlags() {
    auto addFlags = [this](PIParticleGroup& group, const PIEmitter& emitter, bool hasAffectors) {
        for (const PIParticleDef& type : emitter.mParticleDefVector) {
            group.mHasLiveColor |= type.mColorFromSourceLive || type.mAlphaFromSourceLive;
            group.mHasAffectors |= hasAffectors;
            group.mHasAlignToMotion |= type.mAlignToMotion;
            group.mHasAdditive |= type.mAdditive;
            group.mHasPreserveColor |= type.mPreserveColor;
            group.mHasSingleParticles |= type.mSingleParticle;
            group.mHasAttached |= type.mAttachToEmitter;
            // Needs both a cycle other than -1 and more than one cel, since a single cel has
            // nothing to step through.
            group.mHasCelAnim |= type.mCelCycle != -1 && CelCount(mDef, &type) > 1;
        }
    };
    auto emitterAt = [this](int index) -> const PIEmitter* {
        return index >= 0 && size_t(index) < mDef->mEmitterVector.size() ? mDef->mEmitterVector[size_t(index)].get()
                                                                         : nullptr;
    };
    for (PILayer& layer : mLayerVector) {
        const PILayerDef* layerDef = layer.mLayerDef;
        bool hasAffectors = !layerDef->mForceVector.empty() || !layerDef->mDeflectorVector.empty();
        for (PIEmitterInstance& instance : layer.mEmitterInstanceVector) {
            const PIEmitterInstanceDef* def = instance.mEmitterInstanceDef;
            // A super emitter has several emitter types, and the flags of all of them gather on
            // the instance's one particle group. Indexes outside the definition are skipped.
            if (def->mIsSuperEmitter) {
                for (int index : def->mFreeEmitterIndices)
                    if (const PIEmitter* emitter = emitterAt(index))
                        addFlags(instance.mParticleGroup, *emitter, hasAffectors);
            } else if (const PIEmitter* emitter = emitterAt(def->mEmitterIdx)) {
                addFlags(instance.mParticleGroup, *emitter, hasAffectors);
            }
        }
    }
}

// ---- Random numbers ----

float PIEffect::GetRandFloat() { return PIMath::RandFloat(mRand); }

// The draw is cut to seven decimal digits: a remainder of 2500000 gives 0.25. The largest
// remainder, 9999999, still rounds to a float below 1.
float PIEffect::GetRandFloatU() { return float(double(mRand.Next() % 10000000) / 1e7); }

float PIEffect::GetRandSign() { return (mRand.Next() & 1) != 0 ? -1.0f : 1.0f; }

float PIEffect::GetVariationScalar() {
    // The product gathers around zero, so small variations are likelier than large ones: 0.5 and
    // -0.4 give -0.2.
    float a = GetRandFloat();
    return a * GetRandFloat();
}

// ---- Emitter geometry ----

TPoint<float> PIEffect::GetEmitterPos(PIEmitterInstance* instance, bool transformed) {
    TPoint<float> p = instance->mEmitterInstanceDef->mPosition.GetValueAt(mFramePos);
    if (transformed) {
        // The instance transform runs first, then the effect-wide one. The offset is added last
        // and is therefore neither rotated nor scaled here.
        p = TransformFPoint(instance->mTransform, p);
        p = TransformFPoint(mEmitterTransform, p);
        p += instance->mOffset;
    }
    return p;
}

TPoint<float> PIEffect::GetGeomPos(PIEmitterInstance* instance, PIParticleInstance* particle, float* angle,
                                   bool* cancel) {
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    const float t = mFramePos;
    // A point count of zero, or a negative one taken as zero, means random placement. Otherwise
    // the particle's serial number picks one of n fixed places in turn.
    const unsigned n = unsigned(std::max(def->mNumberOfPoints, 0));
    // Unsigned, so that the remainders below stay in range even if the serial number has wrapped
    // to a negative value.
    const unsigned serial = unsigned(particle->mSerial);
    // Gives 1 when inward emission is off, -1 when only inward is on and a random sign when both
    // are on. Only the last case uses up a random draw.
    float sigma = !def->mEmitIn ? 1.0f : (!def->mEmitOut ? -1.0f : GetRandSign());
    TPoint<float> p;
    switch (def->mEmitterGeom) {
    case PI_GEOM_PATH: {
        const size_t count = def->mPoints.size();
        // A path needs two points to have a segment; with fewer, the spawn point is the emitter's
        // own position and the angle stays unchanged.
        if (count < 2) break;
        std::vector<TPoint<float>> points(count);
        for (size_t i = 0; i < count; ++i) points[i] = def->mPoints[i].GetValueAt(t);
        // Squared segment lengths summed into an int, each addition truncated.
        auto segment = [&points](size_t i) {
            TPoint<float> d = points[i] - points[i - 1];
            return d.x * d.x + d.y * d.y;
        };
        int total = 0;
        for (size_t i = 1; i < count; ++i) total = PIMath::SaturateInt(double(total) + segment(i));
        // Points (0,0), (3,0), (3,4) have squared lengths 9 and 16, total 25. With n = 3, serial 1
        // aims at 12.5, which is 3.5 into the second segment, so f is 0.21875 and the point is (3,
        // 0.875). A single point sits at the start, as n - 1 would divide by zero.
        float target = n == 0 ? GetRandFloatU() * float(total)
                       : n == 1 ? 0.0f
                                : float(serial % n) * float(total) / float(n - 1);
        // The last segment is the fallback when rounding leaves the target in none of them;
        // pairSum then holds the sum before that segment.
        size_t pair = count - 1;
        int sum = 0, pairSum = 0;
        for (size_t i = 1; i < count; ++i) {
            float length = segment(i);
            if (float(sum) <= target && target <= float(sum) + length) {
                pair = i;
                pairSum = sum;
                break;
            }
            pairSum = sum;
            sum = PIMath::SaturateInt(double(sum) + length);
        }
        float length = segment(pair);
        // Coinciding points give a zero length, and f = 0 then avoids the division. The clamp
        // keeps the point on the segment.
        float f = length != 0 ? std::clamp((target - float(pairSum)) / length, 0.0f, 1.0f) : 0.0f;
        p = points[pair - 1] * (1 - f) + points[pair] * f;
        // For a segment along +x the direction is 0, so sigma 1 adds a half turn and sigma -1 adds
        // nothing: the two sides are opposite.
        if (angle != nullptr) {
            TPoint<float> d = points[pair] - points[pair - 1];
            *angle += std::atan2(d.y, d.x) + kHalfPi + sigma * kPi / 2;
        }
        break;
    }
    case PI_GEOM_ELLIPSE: {
        float rx = def->mValues[15].GetValueAt(t);
        float ry = def->mValues[16].GetValueAt(t);
        float a = n == 0 ? GetRandFloat() * kPi : float(serial % n) * kPi * 2 / float(n);
        // Brings the angle into the range from -pi to pi that the quadrant tests below expect.
        // With n = 4, serial 3 gives 3/2 pi, which becomes -pi/2.
        if (a > kPi) a -= 6.28318f;
        // Points bunch towards the ends of the longer axis; degenerate
        // radii (zero or negative) keep the even spread.
        auto bend = [](float x, float k) { return std::pow(x / kHalfPi, k) * kHalfPi; };
        if (rx > ry && ry > 0) {
            // Radii 20 and 10 give k = 1.3. The bend keeps 0 and a quarter turn in place and pulls
            // what lies between towards 0: pi/4, about 0.785, becomes about 0.638. Each branch
            // measures its quadrant from the nearer end of the x axis.
            float k = (rx / ry - 1) * 0.3f + 1;
            if (a < -kHalfPi)
                a = kPi + bend(a + kPi, k);
            else if (a < 0)
                a = -bend(-a, k);
            else if (a < kHalfPi)
                a = bend(a, k);
            else
                a = kPi - bend(kPi - a, k);
        } else if (ry > rx && rx > 0) {
            // The same bend for a tall ellipse, with each quadrant measured from the nearer end of
            // the y axis.
            float k = (ry / rx - 1) * 0.3f + 1;
            if (a < -kHalfPi)
                a = -kHalfPi - bend(-kHalfPi - a, k);
            else if (a < 0)
                a = bend(a + kHalfPi, k) - kHalfPi;
            else if (a < kHalfPi)
                a = kHalfPi - bend(kHalfPi - a, k);
            else
                a = bend(a - kHalfPi, k) + kHalfPi;
        }
        p = TPoint<float>(std::cos(a) * rx, std::sin(a) * ry);
        if (angle != nullptr) *angle += a + sigma * kPi / 2;
        break;
    }
    case PI_GEOM_AREA: {
        float w = def->mValues[15].GetValueAt(t);
        float h = def->mValues[16].GetValueAt(t);
        if (n == 0) {
            // Drawn into a variable first because C++ leaves the order of argument evaluation
            // open; this fixes x as the first draw, so a seed gives the same points everywhere.
            float rx = GetRandFloat();
            p = TPoint<float>(rx * w / 2, GetRandFloat() * h / 2);
        } else {
            const unsigned rows = unsigned(std::max(def->mNumberOfRows, 0));
            unsigned column = serial % n;
            unsigned row = rows > 0 ? (serial / n) % rows : 0;
            // Serial numbers fill a row before moving to the next. With n = 5, two rows and w =
            // 100, serial 7 is column 2 of row 1, at x = 0; column 0 would be at -50. A single
            // column or row adds no displacement and avoids dividing by zero.
            if (n > 1) p.x = (float(column) / float(n - 1) - 0.5f) * w;
            if (rows > 1) p.y = (float(row) / float(rows - 1) - 0.5f) * h;
        }
        MemoryImage* mask = instance->mMaskImage;
        // The mask is consulted only when the caller can take a cancel. Empty masks are skipped,
        // since the clamp below needs at least one cell.
        if (mask != nullptr && cancel != nullptr && mask->GetWidth() > 0 && mask->GetHeight() > 0) {
            const int width = mask->GetWidth(), height = mask->GetHeight();
            auto cell = [](float fraction, int size) {
                // Maps -0.5 to 0.5 onto the cells: in a width of 64, 0 gives cell 32, and 0.5
                // gives 64, which is clamped to 63.
                return std::clamp(PIMath::SaturateInt(double(fraction + 0.5f) * size), 0, size - 1);
            };
            int x = cell(p.x / w, width), y = cell(p.y / h, height);
            uint32_t pixel = mask->GetBits()[size_t(y) * size_t(width) + size_t(x)];
            // A clear top bit cancels the point, or a set one when the mask is inverted. The
            // position is still worked out, so the caller has to look at the flag.
            if (((pixel >> 31) == 0) != def->mInvertMask) *cancel = true;
        }
        break;
    }
    case PI_GEOM_CIRCLE: {
        float r = def->mValues[15].GetValueAt(t);
        float a = n == 0 ? GetRandFloat() * kPi : float(serial % n) * kPi * 2 / float(n);
        p = TPoint<float>(std::cos(a) * r, std::sin(a) * r);
        if (angle != nullptr) *angle += a + sigma * kPi / 2;
        break;
    }
    default:
        break;
    }
    // The untransformed position is used because the transforms follow for the whole sum. The
    // offset is added before them here, so unlike in GetEmitterPos it is rotated and scaled too.
    p += GetEmitterPos(instance, false);
    p += instance->mOffset;
    p = TransformFPoint(instance->mTransform, p);
    return TransformFPoint(mEmitterTransform, p);
}

// ---- Queries ----

int PIEffect::CountParticles(PIParticleInstance* first) {
    // Walks the links instead of using a group's count, so it can start at any member and counts
    // from there to the end.
    int count = 0;
    for (PIParticleInstance* p = first; p != nullptr; p = p->mNext) ++count;
    return count;
}

bool PIEffect::HasTimelineExpired() { return float(mLastFrame) <= mFramePos; }

bool PIEffect::IsActive() {
    // Hidden layers and disabled emitters cannot keep the effect active, even while they still
    // hold particles.
    for (PILayer& layer : mLayerVector) {
        if (!layer.mVisible) continue;
        for (PIEmitterInstance& instance : layer.mEmitterInstanceVector) {
            if (!instance.mEnabled) continue;
            PIValue& active = instance.mEmitterInstanceDef->mValues[13];
            // One emitter is enough: a key of this curve not yet passed, emission still switched
            // on, or any free emitter or particle left.
            if (mFramePos <= active.GetNextKeyframeTime(mFramePos) || instance.mEmitting ||
                instance.mFreeEmitterGroup.mHead != nullptr || instance.mParticleGroup.mHead != nullptr)
                return true;
        }
    }
    return false;
}

PILayer* PIEffect::GetLayer(int index) {
    if (index < 0 || size_t(index) >= mLayerVector.size()) return nullptr;
    return &mLayerVector[size_t(index)];
}

PILayer* PIEffect::GetLayer(const std::string& name) {
    for (PILayer& layer : mLayerVector)
        if (name.empty() || EqualsNoCase(layer.mLayerDef->mName, name)) return &layer;
    return nullptr;
}

std::string PIEffect::GetNotesParam(const std::string& key, const std::string& defaultValue) {
    // The lookup is by upper-case key, so entries must be stored in upper case to be found.
    auto it = mNotesParams.find(Upper(key));
    return it != mNotesParams.end() ? it->second : defaultValue;
}

// ---- Images ----

SharedImageRef PIEffect::GetImage(const std::string&, const std::string& fileName) {
    if (gViloAppBase == nullptr) return SharedImageRef();
    bool isNew = false;
    // Only the file name decides which image is loaded, relative to the effect file's folder; the
    // first argument is ignored.
    return gViloAppBase->GetSharedImage(GetFileDir(mFileName, true) + fileName, "", &isNew, true, false);
}

void PIEffect::SetImageOpts(DeviceImage*) {}

std::string PIEffect::WriteImage(const std::string& name, int index, DeviceImage* image, bool*) {
    // With "fire.x" as destination, index 2 and name "a/b", the base is "fire_2_a_b". PlainName
    // keeps a separator in the name from choosing another folder.
    std::string base = mDestFileName.substr(0, mDestFileName.find('.')) + StrFormat("_%d_", index) + PlainName(name);
    // A null image writes nothing, yet the name is still returned.
    if (image != nullptr) {
        ImageLib::Image out(image->GetWidth(), image->GetHeight());
        const uint32_t* bits = image->GetBits();
        std::copy(bits, bits + size_t(image->GetWidth()) * size_t(image->GetHeight()), out.GetBits());
        ImageLib::WritePNGImage(base + ".png", &out);
    }
    return GetFileName(base);
}

// ---- Geometry helpers ----

bool IsIdentityMatrix(const ViloMatrix3& m) {
    // The comparison is exact, so a matrix that has picked up the slightest rounding error does
    // not count as the identity.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

float GetMatrixScale(const ViloMatrix3& m) {
    // Multiplies the lengths of the first two rows, which makes it an area factor: scales of 2 and
    // 3 give 6, a uniform 2 gives 4 and a pure rotation about 1. Mirroring does not show, as
    // lengths have no sign.
    return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1]) *
           std::sqrt(m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1]);
}

TPoint<float> TransformFPoint(const ViloMatrix3& m, const TPoint<float>& p) {
    // The third column is the translation. The bottom row is not read, so the matrix has to be
    // affine.
    return TPoint<float>(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2], m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2]);
}

bool LineSegmentIntersects(const TPoint<float>& a1, const TPoint<float>& a2, const TPoint<float>& b1,
                           const TPoint<float>& b2, float* u, TPoint<float>* point) {
    // The cross product of the two directions is zero for parallel segments, and these report no
    // crossing even when they overlap. For (0,0)-(4,0) and (1,-1)-(1,1), d is 8, ua 0.25 and ub
    // 0.5, so they cross at (1,0).
    double d = double(b2.y - b1.y) * (a2.x - a1.x) - double(b2.x - b1.x) * (a2.y - a1.y);
    if (d == 0) return false;
    double ua = (double(b2.x - b1.x) * (a1.y - b1.y) - double(b2.y - b1.y) * (a1.x - b1.x)) / d;
    double ub = (double(a2.x - a1.x) * (a1.y - b1.y) - double(a2.y - a1.y) * (a1.x - b1.x)) / d;
    // Touching end points count as a crossing. Written as a negation so that a NaN is rejected as
    // well; u and point are left untouched on failure.
    if (!(ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1)) return false;
    if (u != nullptr) *u = float(ua);
    if (point != nullptr) *point = a1 + (a2 - a1) * ua;
    return true;
}

void FreeParticle(PIEffect* effect, PIParticleInstance* particle, PIParticleGroup* group) {
    // Unlinking reads the particle's links and so must come before the record returns to the pool.
    // Free emitters belong to the other pool and must not be passed here.
    group->Unlink(particle);
    effect->mParticlePool.Free(particle);
}

} // namespace Vilo
