#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Rect.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SharedImage.h"

namespace Vilo {

class ViloMatrix3;

// The animation player's 2D affine transform: a 3x3 float matrix of which
// only the affine part is used. (x, y) maps to (m00 x + m01 y + m02,
// m10 x + m11 y + m12).
class KATransform {
public:
    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 1;

    KATransform() = default;
    explicit KATransform(const ViloMatrix3& matrix);

    static KATransform Translation(float x, float y);

    // this x other: the transform that applies other first, then this.
    KATransform TransformSrc(const KATransform& other) const;
    // Each affine coefficient blended as this (1 - t) + other t.
    KATransform InterpolateTo(const KATransform& other, float t) const;
    // The image of (x, y).
    void Apply(float x, float y, float* outX, float* outY) const;
    ViloMatrix3 ToMatrix() const;
};

// A pool of records handed out in blocks of 128 and freed only with the pool.
template <class T>
class KAPool {
public:
    static constexpr int kBlockSize = 128;

    KAPool() { mBlocks.reserve(256); }
    KAPool(const KAPool&) = delete;
    KAPool& operator=(const KAPool&) = delete;

    T* Alloc() {
        if (mCurBlock == nullptr || mUsed > kBlockSize - 1) {
            mBlocks.push_back(std::make_unique<T[]>(kBlockSize));
            mCurBlock = mBlocks.back().get();
            mUsed = 0;
        }
        return &mCurBlock[mUsed++];
    }

private:
    std::vector<std::unique_ptr<T[]>> mBlocks;
    T* mCurBlock = nullptr;
    int mUsed = 0;
};

struct KASpriteDef;

// Attributes of an object that stay fixed while it is placed; shared by the
// placements of consecutive frames.
struct KAObjectPosData {
    const char* mName = nullptr;
    int mObjectNum = 0;
    bool mIsSprite = false;
    bool mIsAdditive = false;
    int mResNum = 0;
    int mPreloadFrames = 0;
    float mTimeScale = 1.0f;
    bool mHasSrcRect = false;
    TRect<int> mSrcRect;
};

// The placement of one object in one or more consecutive frames.
struct KAObjectPos {
    KATransform mTransform;
    int mAnimFrameNum = 0;
    uint64_t mColorInt = 0xFFFFFFFF;
    bool mMayInterpolate = false;
    KAObjectPosData* mData = nullptr;
};

struct KACommand {
    std::string mCommand;
    std::string mParam;
};

struct KAFrame {
    std::vector<KAObjectPos*> mFrameObjectPosVector; // ascending object id
    bool mHasStop = false;
    std::vector<KACommand> mCommandVector;
};

struct KAObjectDef {
    const char* mName = nullptr;
    KASpriteDef* mSpriteDef = nullptr;
};

// One sprite: a timeline of frames.
struct KASpriteDef {
    const char* mName = nullptr;
    std::vector<KAFrame> mFrames;
    int mWorkAreaStart = 0;
    int mWorkAreaDuration = 0; // the work area is mWorkAreaStart to mWorkAreaStart + mWorkAreaDuration
    std::map<std::string, int> mLabels; // upper-cased label -> frame
    std::vector<KAObjectDef> mObjectDefVector; // by object id
    float mAnimRate = 0;                       // frames per second

    // The frame of a label (any case), or -1.
    int GetLabelFrame(const std::string& label) const;
};

// The content of one loaded animation file, shared by the copies of an
// animation.
struct KelAnimDef {
    KAPool<KAObjectPos> mObjectPosPool;
    KAPool<KAObjectPosData> mObjectPosDataPool;
    std::unique_ptr<KASpriteDef> mMainSpriteDef;
    std::vector<KASpriteDef> mSpriteDefVector;
    std::list<std::string> mNameStore;
    bool mHasTextureChunks = false;
    int mRefCount = 0; // users beyond the first

    // Keeps a copy of the name for the life of the definition.
    const char* StoreName(const std::string& name);
};

// Whether rect is a non-empty rectangle inside the image's pixels.
inline bool RectInsideImage(const TRect<int>& rect, const Image* image) {
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
           int64_t(rect.x) + rect.width <= image->GetWidth() && int64_t(rect.y) + rect.height <= image->GetHeight();
}

// One cel of an image-table entry as the batched draw path sees it.
struct KelAnimTextureChunk {
    Image* mImage = nullptr; // the image, or the atlas page holding it
    float mU0 = 0, mV0 = 0, mU1 = 0, mV1 = 0;
    float mWidth = 0, mHeight = 0;
    // The triangles covering the cel's opaque part, kept as a copy so that
    // later pixel changes of the shared image cannot leave them dangling.
    // Positions are in cel units (0 to 1 across the cel), texture
    // coordinates in mImage.
    std::vector<MemoryImage::TriRep::Tri> mTris;
    int mNumTris = 0;
};

// One entry of an animation's image table.
struct KAImage {
    std::vector<KelAnimTextureChunk> mChunks;
    std::vector<SharedImageRef> mImages;
    // Per image: whether this animation's load created the shared image, so
    // that one-time changes (mirroring, mod-file tints) happen exactly once.
    std::vector<bool> mImageIsNew;
    int mOrigWidth = -1;
    int mOrigHeight = -1;
    int mCols = 1;
    int mRows = 1;
    std::string mImageName;
    int mDrawMode = 0;
    KATransform mTransform;
};

} // namespace Vilo
