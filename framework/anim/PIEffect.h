#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/anim/ObjectPool.h"
#include "framework/anim/PIEffectDef.h"
#include "framework/anim/SimpleMatrix.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/MTRand.h"
#include "framework/foundation/Point.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/SharedImage.h"

namespace Vilo {

class DeviceImage;
class Graphics;
class Image;
class PIEffect;
class PIFreeEmitterInstance;

// The identity as a 3x3 matrix.
ViloMatrix3 IdentityMatrix3();

// The emission state of one particle type in one emitter instance.
class PIParticleDefInstance {
public:
    float mEmitAccum = 0; // particles owed
    float mNumberVar = 0;
    int mSerial = 0; // serial number of the next particle
    int mPassCount = 0;
    // The type's weight, spin and motion-randomness curves, stored each pass.
    float mCurWeight = 0;
    float mCurSpin = 0;
    float mCurMotionRand = 0;
    int mPassAlpha = 0; // particle alpha of the pass on a 0-256 scale

    void Reset() {
        mEmitAccum = 0;
        mNumberVar = 0;
        mSerial = 0;
        mPassCount = 0;
    }
};

// One particle; a free emitter begins with the same fields.
class PIParticleInstance {
public:
    // Indexes of mVariation.
    enum {
        VAR_MOTION_RAND,
        VAR_VELOCITY,
        VAR_WEIGHT,
        VAR_SPIN,
        VAR_SIZE_X,
        VAR_SIZE_Y,
        VAR_BOUNCE,
        VAR_LIFE,
        VAR_ZOOM,
        NUM_VARIATIONS
    };

    PIParticleInstance* mNext = nullptr;
    PIParticleDef* mParticleDef = nullptr;           // null for a free emitter
    PIParticleDefInstance* mDefInstance = nullptr;   // the emission state that emitted it
    TPoint<float> mPos;                              // displacement from mOrigin, pixels
    TPoint<float> mVel;                              // pixels per second
    float mAngle = 0;                                // radians
    int mCelIdx = 0;
    // 0 at birth; mAgeStep is added with wrap-around and the particle dies on
    // the update where the sum is no longer positive.
    int mAge = 0;
    int mAgeStep = 0;
    float mVariation[NUM_VARIATIONS] = {};
    uint32_t mTintAlpha = 0xFFFFFFFF;
    uint32_t mPickedColor = 0;
    float mTimeAlive = 0; // seconds
    float mLife = 0;      // seconds
    float mLifeFrac = 0;
    float mUpdateInverse = 0; // 1 / (life x updates per second); 0 for single particles
    PIEmitter* mEmitter = nullptr;
    int mSerial = 0;
    PIParticleInstance* mPrev = nullptr;
    PIFreeEmitterInstance* mFreeEmitter = nullptr; // the free emitter that emitted it
    TPoint<float> mSpawnOffset;
    TPoint<float> mOrigin;
    TPoint<float> mCurOrigin;
    float mZoom = 1;
    float mSizeX = 1;
    float mSizeY = 1;
    float mRandU = 0;
    float mEmitterAngle = 0;
    int mRandFrame = 0;
    SimpleMatrix mTransform;
    const PITextureChunk* mCel = nullptr;
    float mRandS = 0;
    bool mColorSampled = false;
    uint32_t mSampledColor = 0xFFFFFFFF;

    // Live particle records of the process.
    static std::atomic<int> mCount;

    PIParticleInstance() { ++mCount; }
    ~PIParticleInstance() { --mCount; }
    PIParticleInstance(const PIParticleInstance&) = delete;
    PIParticleInstance& operator=(const PIParticleInstance&) = delete;

    // Adds mAgeStep to mAge in 32-bit wrap-around; false once the particle is dead.
    bool Age() {
        mAge = int32_t(uint32_t(mAge) + uint32_t(mAgeStep));
        return mAge >= 1;
    }
};

// A doubly linked list of particles or free emitters with the flags that
// choose its update and draw paths.
class PIParticleGroup {
public:
    PIParticleInstance* mHead = nullptr;
    PIParticleInstance* mTail = nullptr;
    int mCount = 0;
    bool mIsSuperEmitterGroup = false;
    bool mIsFreeEmitterGroup = false;
    bool mHasLiveColor = false;
    bool mHasAffectors = false;
    bool mHasAlignToMotion = false;
    bool mHasAdditive = false;
    bool mHasPreserveColor = false;
    bool mHasSingleParticles = false;
    bool mHasAttached = false;
    bool mHasCelAnim = false;
    bool mIsPlain = false;

    void Append(PIParticleInstance* p);
    void Prepend(PIParticleInstance* p);
    void Unlink(PIParticleInstance* p);
    // Forgets the members (they must have been freed); the flags stay.
    void Empty() {
        mHead = mTail = nullptr;
        mCount = 0;
    }
};

class PIEmitterBase {
public:
    std::vector<PIParticleDefInstance> mParticleDefInstances;
    PIParticleGroup mParticleGroup;
};

// A free emitter: a particle that emits particles of its own emitter type.
class PIFreeEmitterInstance : public PIParticleInstance, public PIEmitterBase {
public:
    PIFreeEmitterInstance() { mParticleGroup.mIsFreeEmitterGroup = true; }
};

// The running form of a placed emitter.
class PIEmitterInstance : public PIEmitterBase {
public:
    PIEmitterInstanceDef* mEmitterInstanceDef = nullptr;
    bool mWasActive = false;
    bool mEmitting = true;
    std::vector<PIParticleDefInstance> mFreeEmitterDefInstances;
    PIParticleGroup mFreeEmitterGroup;
    Color mTintColor = Color(0, 0, 0, 255);
    uint32_t mTintInt = 0xFF000000; // mTintColor packed, refreshed every pass
    SharedImageRef mMaskImage;
    ViloMatrix3 mTransform = IdentityMatrix3();
    TPoint<float> mOffset;
    float mNumberScale = 1.0f;
    bool mEnabled = true;

    PIEmitterInstance() { mFreeEmitterGroup.mIsSuperEmitterGroup = true; }
};

// The running form of a layer.
class PILayer {
public:
    PILayerDef* mLayerDef = nullptr;
    std::vector<PIEmitterInstance> mEmitterInstanceVector;
    TPoint<float> mLayerOffset;
    float mLayerAngle = 0; // radians
    bool mVisible = true;
    Color mColor = Color::White;
    Image* mColorSource = nullptr; // not owned
    TPoint<int> mColorSourceOffset;

    PILayer() { mEmitterInstanceVector.reserve(10); }

    void SetVisible(bool visible) { mVisible = visible; }
    // Null when index is out of range.
    PIEmitterInstance* GetEmitter(int index);
    // The first whose name matches ignoring case; an empty name gives the first.
    PIEmitterInstance* GetEmitter(const std::string& name);
};

// One playable particle effect: the shared definition read from an effect
// file and its running layers, emitters and particles. Update and Draw run
// on the thread that owns the effect; effects that share a definition must
// be updated and drawn on one thread.
class PIEffect {
public:
    // Members an effect holds at once (particles and free emitters each);
    // emission stops at this bound.
    static constexpr int kMaxLiveMembers = 1 << 18;
    // Members one pass of a placed emitter spawns at most, over all its
    // particle types and free emitters; what more is owed is dropped.
    static constexpr int kMaxSpawnsPerPass = 1 << 10;
    // Extra update passes one Update runs for pre-roll or warm-up at most.
    static constexpr int kMaxExtraPasses = 10000;
    // The work of one Update over all its passes at most, counted per pass
    // of a placed emitter as one, plus the members it spawned, plus the
    // particles and free emitters it holds after the pass, each times one
    // plus the deflector segments and forces of its layer: no further
    // pre-roll or warm-up pass starts beyond it, so that no effect spends
    // more than a few milliseconds in one Update's extra passes.
    static constexpr long long kMaxUpdateWork = 1 << 15;
    // The bounds this effect runs with: the ones above unless its owner sets
    // lower ones.
    int mMaxLiveMembers = kMaxLiveMembers;
    int mMaxSpawnsPerPass = kMaxSpawnsPerPass;
    int mMaxExtraPasses = kMaxExtraPasses;
    long long mMaxUpdateWork = kMaxUpdateWork;

    // The reader's state: the file's bytes, the read position, the next
    // 1024-byte block the checksum has not taken yet, and whether a read ran
    // past the end (every later read then gives zeros).
    Buffer mReadBuffer;
    int mReadPos = 0;
    int mNextChecksumBlock = 0;
    bool mReadFailed = false;

    int mChecksum = 0;
    bool mIsKpf = false;
    int mVersion = 0;
    std::string mFileName;
    std::string mDestFileName;
    MTRand mRand;
    Buffer mStartState;
    std::string mNotes;
    std::vector<std::string> mClassNames;
    int mWidth = 0;
    int mHeight = 0;
    Color mBkgColor = Color(0, 0, 0, 255);
    int mFrameRate = 0;
    int mPreRollFrames = 0;
    int mLastFrame = 0;
    std::map<std::string, std::string> mNotesParams;
    PIEffectDef* mDef;
    std::vector<PILayer> mLayerVector;
    std::string mError;
    bool mLoaded = false;
    int mUpdateCount = 0;
    // The work the last Update counted over its passes (0 for one that ran none).
    long long mUpdateWork = 0;
    float mFramePos = 0;
    bool mIsNewFrame = false;
    ObjectPool<PIParticleInstance> mParticlePool;
    ObjectPool<PIFreeEmitterInstance> mFreeEmitterPool;
    int mParticleCount = 0;
    int mEmitterCount = 0;
    float mTimeScale = 1.0f;
    Color mColor = Color::White;
    bool mEmitAfterTimeline = false;
    std::vector<int> mRandSeeds;
    bool mWantReseed = true;
    ViloMatrix3 mEffectTransform = IdentityMatrix3();
    ViloMatrix3 mEmitterTransform = IdentityMatrix3();
    float mFrameTime;
    // Drawing options.
    bool mDebugDraw = false;
    bool mClipToGraphics = false;
    bool mDrawRotated = false; // set by every Draw: the effect transform rotates
    // Draws every particle on its own (DrawParticleGroup), never batched.
    bool mNoAccelDraw = false;

    // Multiplies every emission.
    static float mGlobalCountScale;
    // When false the loader clears every type's preserve-colour switch.
    static bool mGlobalAllowPreserveColor;

    PIEffect();
    // Shares other's definition and starts at frame 0 with fresh running state.
    PIEffect(const PIEffect& other);
    PIEffect& operator=(const PIEffect&) = delete;
    virtual ~PIEffect();

    // A new copy sharing the definition, owned by the caller.
    PIEffect* Duplicate();
    // A new copy with a definition of its own (emitters, layers and textures
    // copied, the images shared), owned by the caller: its emitter geometry
    // can change without moving any other copy.
    PIEffect* DuplicateWithOwnDefinition();
    // Reads an effect file; false with mError set on failure.
    bool LoadEffect(const std::string& fileName);
    // Rewinds to frame 0, returning every particle and free emitter.
    void ResetAnim();
    // Releases this effect's hold on the definition.
    void Deref();
    void DetermineGroupFlags();

    // Random numbers from mRand: [-1, 1), [0, 1), +-1 and the product of two
    // GetRandFloat draws.
    float GetRandFloat();
    float GetRandFloatU();
    float GetRandSign();
    float GetVariationScalar();

    // The placed emitter's position at the current frame, through the
    // instance transform, mEmitterTransform and the instance offset when
    // transformed.
    TPoint<float> GetEmitterPos(PIEmitterInstance* instance, bool transformed);
    // A spawn point on the emitter's geometry for particle; adds the
    // geometry's direction to *angle and sets *cancel for masked-out points.
    TPoint<float> GetGeomPos(PIEmitterInstance* instance, PIParticleInstance* particle, float* angle, bool* cancel);

    std::string GetNotesParam(const std::string& key, const std::string& defaultValue);

    // The running state (full form for saved games, short form for the
    // start state of an effect file).
    bool SaveState(Buffer& buffer, bool shortForm);
    bool LoadState(const Buffer& buffer, bool shortForm);
    void SaveParticle(Buffer& buffer, PILayer* layer, PIParticleInstance* particle);
    // False when the record holds a value no particle can have.
    bool LoadParticle(const Buffer& buffer, PILayer* layer, PIParticleInstance* particle);
    void SaveParticleDefInstance(Buffer& buffer, PIParticleDefInstance* state);
    void LoadParticleDefInstance(const Buffer& buffer, PIParticleDefInstance* state);

    // One update step.
    void Update();
    void UpdateParticleDef(PILayer* layer, PIEmitter* emitter, PIEmitterInstance* instance, PIParticleDef* def,
                           PIParticleDefInstance* state, PIParticleGroup* group, PIFreeEmitterInstance* freeEmitter);
    void UpdateParticleGroup(PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group);
    void UpdateParticleGroupSuperEmitter(PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group);
    void UpdateParticleGroupWithSingleParticles(PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group);

    // Drawing; Draw leaves the Graphics state as it found it.
    void Draw(Graphics* g);
    void DrawLayer(Graphics* g, PILayer* layer);
    void DrawParticleGroupAccel(Graphics* g, PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group,
                                bool preservePass);
    void DrawParticleGroup(Graphics* g, PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group,
                           bool preservePass);

    // The particle's mTransform from its state, its life-table entry and its cel.
    void CalcParticleTransform(PILayer* layer, PIEmitterInstance* instance, PIEmitter* emitter, PIParticleDef* def,
                               PIParticleGroup* group, PIParticleInstance* particle);
    void CalcParticleTransformSimple(PILayer* layer, PIEmitterInstance* instance, PIEmitter* emitter,
                                     PIParticleDef* def, PIParticleGroup* group, PIParticleInstance* particle,
                                     float width, float height);

    int CountParticles(PIParticleInstance* first);
    bool HasTimelineExpired();
    bool IsActive();
    PILayer* GetLayer(int index);
    PILayer* GetLayer(const std::string& name);

    // Records text as mError unless an error is recorded; returns false.
    bool Fail(const std::string& text);
    // Empties the definition and the per-load tables.
    void Clear();
    void WriteToCache();

    // Readers of the effect file items, at the read position.
    std::string ReadString();
    std::string ReadStringS();
    bool ExpectCmd(const std::string& tag);
    void ReadValue(PIValue* value);
    void ReadValue2D(PIValue2D* value);
    void ReadEPoint(PIValue2D* value);
    void ReadEmitterType(PIEmitter* emitter);

    // The image of an effect texture or mask, resolved against the effect
    // file's folder.
    virtual SharedImageRef GetImage(const std::string& name, const std::string& fileName);
    // Called for every image the effect loads.
    virtual void SetImageOpts(DeviceImage* image);
    // Writes an image as "<mDestFileName up to its first '.'>_<index>_<name>.png"
    // and returns that name without folder and extension.
    virtual std::string WriteImage(const std::string& name, int index, DeviceImage* image, bool* out);

private:
    // Members the current pass of a placed emitter may still spawn.
    int mSpawnsLeft = 0;

    // Builds the running layers and emitter instances of a copy.
    void BuildRunningState(const PIEffect& source);
    void FreeGroup(PIParticleGroup* group);
    float UpdatesPerSecond() const;
    // K, the frame-rate factor of weight terms.
    float FrameRateFactor() const;
    // Sets an emitter type's per-pass factors from its weight, spin and
    // motion-randomness curves at the current frame.
    void SetEmitterFactors(PIEmitter* emitter, PIValue& weight, PIValue& spin, PIValue& motion);
    // Sets the factors every update pass and draw take for an emitter instance.
    void SetInstanceFactors(PIEmitterInstance* instance);
    // The colour a particle picks at birth (and again when it is restored).
    void PickStartColor(const PIParticleDef* type, PIParticleInstance* p);
    // One update step of a member of a plain group, and of a whole plain group.
    void IntegratePlainMember(PIParticleInstance* p, const PILifeValueEntry& e, float u);
    void IntegratePlainGroup(PIParticleGroup* group);
    // Takes the step that the last update left to the next draw, in every group.
    void IntegratePendingGroups();
    // The update of groups that evaluate over-life curves per member
    // (single particles and free emitters).
    void UpdateCurveEvaluatedGroup(PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group);
    // Draws a group by the batched route or per particle.
    void DrawGroup(Graphics* g, PILayer* layer, PIEmitterInstance* instance, PIParticleGroup* group,
                   bool preservePass, bool batched);
    // Queues or draws one particle's quad in colour; false when nothing was drawn.
    bool DrawQuad(Graphics* g, PIParticleInstance* p, uint32_t color, int drawMode, bool batched);
    void DrawAffectors(Graphics* g, PILayer* layer);
    // The helpers of LoadEffect (PIEffectLoad.cpp) and LoadState.
    bool ReadBytes(void* out, int n);
    uint8_t ReadU8();
    int16_t ReadI16();
    int32_t ReadI32();
    float ReadF32();
    TPoint<float> ReadF32Point();
    bool ReadBool();
    Color ReadColor3();
    void Skip(int n);
    int BytesLeft() const;
    // An int16 count of records of at least minBytesEach bytes; 0 (with the
    // load failed) when negative or longer than the bytes left.
    int ReadCount(int minBytesEach);
    int CheckCount(int count, int minBytesEach);
    // The end of a curve or path key: its control points (relative to at),
    // collected unless first's incoming one, and in the older form the word
    // whose clear low bit makes the curve smooth (the result).
    bool ReadKeyTail(const TPoint<float>& at, bool first, bool withControls, std::vector<TPoint<float>>* controls);
    // Fails the load for a malformed item, naming the file.
    void FailData(const std::string& what);
    void ReadTexture(PITexture* texture, int* blankImages);
    void ReadParticleDef(PIParticleDef* type);
    void ReadPoints(std::vector<PIValue2D>* points);
    void ReadLayer(PILayer* layer, PILayerDef* layerDef);
    void ReadEmitterInstance(PIEmitterInstance* instance, PIEmitterInstanceDef* def);
    void PruneUnused();
    void ParseNotes();
    // The emitter type of a placed emitter, or null for an index the effect lacks.
    PIEmitter* EmitterOf(const PIEmitterInstanceDef* def) const;
    void SaveEmitterBlock(Buffer& buffer, PILayer* layer, PIEmitterInstance* instance);
    // False when the block does not fit the definition or the record's end.
    bool LoadEmitterBlock(const Buffer& buffer, PILayer* layer, PIEmitterInstance* instance, int recordEnd);
};

// Geometry helpers of the particle system.
bool IsIdentityMatrix(const ViloMatrix3& m);
float GetMatrixScale(const ViloMatrix3& m);
TPoint<float> TransformFPoint(const ViloMatrix3& m, const TPoint<float>& p);
bool LineSegmentIntersects(const TPoint<float>& a1, const TPoint<float>& a2, const TPoint<float>& b1,
                           const TPoint<float>& b2, float* u, TPoint<float>* point);
// Degrees to radians with pi taken as 3.14159.
inline float DegToRad(float degrees) { return degrees * 3.14159f / 180.0f; }
// Returns a particle to the effect's pool and unlinks it from its group.
void FreeParticle(PIEffect* effect, PIParticleInstance* particle, PIParticleGroup* group);

} // namespace Vilo
