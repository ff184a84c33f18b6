#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/anim/PIValue.h"
#include "framework/foundation/Point.h"
#include "framework/graphics/SharedImage.h"

namespace Vilo {

class Image;
class PITexture;

// One cel of a texture as a particle type draws it.
class PITextureChunk {
public:
    PITexture* mTexture = nullptr; // the texture the cel belongs to
    Image* mImage = nullptr;       // drawn from: the strip, or the atlas holding it
    float mWidthRatio = 0;         // cel width / larger side; negative when flipped
    float mHeightRatio = 0;
    float mOffsetX = 0; // reference point offset, set per particle type
    float mOffsetY = 0;
    float mU0 = 0, mV0 = 0, mU1 = 0, mV1 = 0;
    float mScale = 0; // larger cel side in pixels
};

// A texture of an effect file: an image strip of cels (versioned form) or
// one image per cel (older form).
class PITexture {
public:
    std::vector<PITextureChunk> mTextureChunkVector;
    std::string mName;
    std::vector<SharedImageRef> mImageVector;
    SharedImageRef mImageStrip;
    int mNumCels = 0;
    bool mPadded = false;
};

// One of the 33 rows of over-life values of a particle type, for life
// fractions i / 32. The layout has no padding: tables are shared by digest.
struct PILifeValueEntry {
    float mSize;
    float mSizeY;
    float mVelocity;
    float mWeight; // weight over life minus 1
    float mSpin;   // spin over life minus 1
    float mMotion;
    uint32_t mColor; // RGB of the colour gradient, alpha of the alpha gradient on top
};

class PILifeValueTable {
public:
    static constexpr int kRows = 33;
    PILifeValueEntry mEntries[kRows];
};

// A particle type of an emitter type. The curve roles of mValues:
// 0 life, 1 number, 2 size, 3 velocity, 4 weight, 5 spin, 6 motion
// randomness, 7 bounce, 8-15 their variations, 16 size over life,
// 17 velocity over life, 18 weight over life, 19 spin over life, 20 motion
// randomness over life, 21 bounce over life, 22 visibility, 23 size y,
// 24 size y variation, 25 size y over life, 26 emission angle, 27 emission range.
class PIParticleDef {
public:
    static constexpr int kNumValues = 28;

    const PILifeValueTable* mLifeValueTable = nullptr; // shared process-wide
    std::string mName;
    int mTextureIdx = 0;
    std::vector<PITextureChunk> mTextureChunkVector;
    PIValue mValues[kNumValues];
    TPoint<float> mRefPointOfs;
    bool mLockAspect = false;
    bool mAdditive = false;
    bool mSingleParticle = false;
    bool mPreserveColor = false;
    bool mAttachToEmitter = false;
    int mCelCycle = -1;
    bool mRandomStartCel = false;
    float mAttachVal = 0;
    bool mFlipX = false;
    bool mFlipY = false;
    int mColorCycles = 0;
    int mAlphaCycles = 0;
    bool mRandomStartColor = false;
    bool mColorKeysInSequence = false;
    bool mColorFromSource = false;
    bool mColorFromSourceLive = false;
    bool mAlphaFromSource = false;
    bool mAlphaFromSourceLive = false;
    int mColorKeyStep = 0;
    bool mRandomStartColorKey = false;
    bool mUseEmitterAngle = false;
    bool mAlignToMotion = false;
    bool mAngleFromEmitter = false;
    bool mRandomInitAngle = false;
    int mAlignOffset = 0;
    int mInitAngle = 0;
    int mInitAngleRange = 0;
    int mInitAngleBase = 0;
    bool mFollowEmitterAngle = false;
    PIInterpolator mColor;
    PIInterpolator mAlpha;
    int mDrawMode = 0;

    // Identical life tables of all effects, keyed by the MD5 digest of
    // their bytes; entries are never removed. Loading threads share it.
    static std::map<std::string, std::unique_ptr<PILifeValueTable>> mPILifeValueTableMap;
    static std::mutex mPILifeValueTableLock;

    // Samples the over-life curves and gradients into a table and points
    // mLifeValueTable at the shared copy of it.
    void BuildLifeValueTable();
    // True when the type samples the layer's colour source image.
    bool ReadsLayerImage() const {
        return mColorFromSource || mColorFromSourceLive || mAlphaFromSource || mAlphaFromSourceLive;
    }
};

// Particle types read by every load of the process.
extern std::atomic<int> gParticleTypeCount;

// An emitter type. The curve roles of mValues: 0 life, 1 number, 2 velocity,
// 3 weight, 4 spin, 5 motion randomness, 6 bounce; 8 to 22 what a free
// emitter of this type applies to the particles it emits (8 life, 9 number,
// 10 size x, 11 size y, 12 velocity, 13 weight, 14 spin, 15 motion
// randomness, 16 bounce, 17 zoom, 18 visibility, 20 tint strength,
// 21 emission angle, 22 emission range); 23 to 32 variations (23 life,
// 25 size, 26 size y, 27 velocity, 28 weight, 29 spin, 30 motion
// randomness, 31 bounce, 32 zoom); 33 to 41 over-life curves (33 number,
// 34 size, 36 velocity, 37 weight, 38 spin, 39 motion randomness,
// 40 bounce, 41 zoom).
class PIEmitter {
public:
    static constexpr int kNumValues = 42;

    std::string mName;
    PIValue mValues[kNumValues];
    std::vector<PIParticleDef> mParticleDefVector;
    bool mReverseOrder = false;
    // Rewritten by every update pass and before every draw.
    float mWeightFactor = 0;
    float mSpinFactor = 0;
    float mMotionFactor = 0;
};

// Emitter geometry kinds.
enum {
    PI_GEOM_PATH = 1,
    PI_GEOM_ELLIPSE = 2,
    PI_GEOM_AREA = 3,
    PI_GEOM_CIRCLE = 4,
};

// A placed emitter of a layer. The curve roles of mValues: 0 life, 1 number,
// 2 size, 3 velocity, 4 weight, 5 spin, 6 motion randomness, 7 bounce,
// 8 zoom, 9 visibility, 10 tint strength, 11 emission angle, 12 emission
// range, 13 active, 14 angle, 15 geometry width or x radius, 16 geometry
// height or y radius, 17 size y, 18 (stored only).
class PIEmitterInstanceDef {
public:
    static constexpr int kNumValues = 19;

    std::string mName;
    int mWarmupFrames = 0;
    int mEmitterIdx = 0;
    int mEmitterGeom = 0;
    bool mEmitIn = false;
    bool mEmitOut = false;
    int mNumberOfPoints = 0;
    int mNumberOfRows = 0;
    bool mIsSuperEmitter = false;
    std::vector<int> mFreeEmitterIndices;
    bool mInvertMask = false;
    PIValue2D mPosition;
    PIValue mValues[kNumValues];
    std::vector<PIValue2D> mPoints;
    float mCurAngle = 0; // radians, refreshed by every update pass
};

class PIDeflector {
public:
    std::string mName;
    float mBounce = 0;
    float mHits = 0;
    float mThickness = 0;
    bool mVisible = false;
    PIValue2D mPosition;
    PIValue mActive;
    PIValue mAngle;
    std::vector<PIValue2D> mPoints;
    std::vector<TPoint<float>> mCurPoints; // recomputed each pass
};

class PIBlocker {
public:
    std::string mName;
    PIValue2D mPosition;
    PIValue mActive;
    PIValue mAngle;
    std::vector<PIValue2D> mPoints;
};

// A force field. The curve roles of mValues: 0 strength, 1 direction,
// 2 active, 3 angle, 4 width, 5 height.
class PIForce {
public:
    static constexpr int kNumValues = 6;

    std::string mName;
    bool mVisible = false;
    PIValue2D mPosition;
    PIValue mValues[kNumValues];
    TPoint<float> mWorkPoints[5]; // the four corners and the centre, recomputed each pass
};

class PILayerDef {
public:
    std::string mName;
    std::vector<PIEmitterInstanceDef> mEmitterInstanceDefVector;
    std::vector<PIDeflector> mDeflectorVector;
    std::vector<PIBlocker> mBlockerVector;
    std::vector<PIForce> mForceVector;
    PIValue2D mOffset;
    TPoint<float> mLayerOrigin;
    PIValue mAngle; // degrees
};

// The loaded content of an effect file, shared by an effect and its
// duplicates; the last effect to release it deletes it.
class PIEffectDef {
public:
    int mRefCount = 1;
    float mCountScale = 1.0f;
    std::vector<std::unique_ptr<PIEmitter>> mEmitterVector;
    std::vector<std::unique_ptr<PITexture>> mTextureVector;
    std::vector<PILayerDef> mLayerDefVector;
    std::map<int, int> mEmitterRefMap; // older file form: class-table index to emitter type
    bool mHasAtlasTextures = false;
};

} // namespace Vilo
