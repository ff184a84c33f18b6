/*
 * Creates, copies, empties and destroys animation objects, and answers small queries on sprites,
 * frames and the drawing transform. Copies share one loaded definition through its reference
 * count, while each object has its own tree of running sprites that points into that definition.
 * Clear is the common teardown: the constructor uses it to set defaults and the destructor to let
 * go of the definition. Live objects are also listed in the application's set, which is changed
 * only under its lock.
 */
#include "framework/anim/KelAnim.h"

#include <algorithm>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"

namespace Vilo {

// The explicit order matters: implicit destruction runs in reverse order of declaration and would
// delete this sprite's effects before its children.
KASpriteInst::~KASpriteInst() {
    mChildren.clear();
    while (!mParticleEffectVector.empty()) mParticleEffectVector.pop_back();
}

int KASpriteInst::GetCurFrameNum() const {
    // Frame positions stay inside the timeline; the clamp only guards the index.
    const int last = int(mDef->mFrames.size()) - 1;
    // The cast drops the fraction, so position 3.9 shows frame 3. The definition must be set and
    // have at least one frame, since an empty timeline would give clamp an upper bound of -1.
    return std::clamp(int(mFrameNum), 0, last);
}

// Null covers three cases: the placement shows an image, its object number is beyond mChildren, or
// that child has no instance yet.
KASpriteInst* KASpriteInst::ChildInstance(const KAObjectPos* pos) const {
    if (!pos->mData->mIsSprite) return nullptr;
    const size_t object = size_t(pos->mData->mObjectNum);
    return object < mChildren.size() ? mChildren[object].mSpriteInst.get() : nullptr;
}

KAFrame& KASpriteInst::GetCurFrame() const { return mDef->mFrames[size_t(GetCurFrameNum())]; }

KelAnim::KelAnim(int id, KelAnimListener* listener) : mId(id), mListener(listener) {
    mClip = false;
    RegisterWithApp();
    Clear();
    mVersion = 0;
    // Clear touches neither the version nor these paths, so both outlive it.
    mImageSearchPathVector = {"images\\", ""};
}

KelAnim::KelAnim(const KelAnim& other)
    : Widget(), mId(other.mId), mListener(other.mListener), mVersion(other.mVersion), mAnimRate(other.mAnimRate),
      mAnimRect(other.mAnimRect), mImageVector(other.mImageVector), mMainAnimDef(other.mMainAnimDef),
      mImageSearchPathVector(other.mImageSearchPathVector), mRemapList(other.mRemapList),
      mModKamFile(other.mModKamFile), mLoadedKamFile(other.mLoadedKamFile), mModImageVariant(other.mModImageVariant),
      mError(other.mError), mLoaded(other.mLoaded), mMirror(other.mMirror), mImagesAreNew(other.mImagesAreNew),
      mImageScale(other.mImageScale), mSpriteDataPos(other.mSpriteDataPos), mStructureBuffer(other.mStructureBuffer),
      mLastPlayedLabel(other.mLastPlayedLabel), mTransform(other.mTransform), mColor(other.mColor),
      mDrawScale(other.mDrawScale), mAnimRunning(other.mAnimRunning), mPaused(other.mPaused),
      mTransDirty(other.mTransDirty), mInterpolate(other.mInterpolate), mAdditive(other.mAdditive),
      mDebugDraw(other.mDebugDraw), mDidLoopNotified(other.mDidLoopNotified), mBlendTicksTotal(other.mBlendTicksTotal),
      mBlendTicksCur(other.mBlendTicksCur), mBlendDelay(other.mBlendDelay), mRand(other.mRand),
      mRandSeeded(other.mRandSeeded), mParticleEffectOffset(other.mParticleEffectOffset) {
    // The widget's own state; the copy is not in the tree until its owner adds it.
    mX = other.mX;
    mY = other.mY;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mHasAlpha = other.mHasAlpha;
    mClip = other.mClip;
    mFlagsMod = other.mFlagsMod;
    mPriority = other.mPriority;
    mZOrder = other.mZOrder;
    mVisible = other.mVisible;
    mHitTestable = other.mHitTestable;
    mDisabled = other.mDisabled;
    mHasTransparencies = other.mHasTransparencies;
    mColors = other.mColors;
    mInsets = other.mInsets;
    mWantsFocus = other.mWantsFocus;
    RegisterWithApp();
    // The copy counts as one more user of the shared definition. Its root instance starts empty,
    // with no mDef and no children, so the playing position of the source is not carried over and
    // GetCurFrame can't be used until a sprite is assigned.
    if (mMainAnimDef) {
        ++mMainAnimDef->mRefCount;
        mMainSpriteInst = std::make_unique<KASpriteInst>();
    }
}

KelAnim::~KelAnim() {
    // Leaving the set before Clear means that code holding the lock can't find an animation whose
    // definition is already released.
    if (gViloAppBase) {
        AutoCrit lock(gViloAppBase->mCritSect);
        gViloAppBase->mKelAnimSet.erase(this);
    }
    Clear();
}

void KelAnim::RegisterWithApp() {
    if (gViloAppBase == nullptr) return;
    AutoCrit lock(gViloAppBase->mCritSect);
    gViloAppBase->mKelAnimSet.insert(this);
}

KelAnim* KelAnim::Duplicate() const { return new KelAnim(*this); }

void KelAnim::Clear() {
    mMirror = false;
    mColor = Color::White;
    mLoaded = false;
    mRandSeeded = false;
    mAnimRunning = false;
    mDidLoopNotified = false;
    mAnimRate = 0;
    mError.clear();
    mImageVector.clear();
    mModKamFile.clear();
    mModImageVariant.clear();
    mRemapList.clear();
    mStructureBuffer.Clear();
    // The instances hold raw pointers into the definition, so they go before ReleaseDef, which may
    // delete it.
    mMainSpriteInst.reset();
    ReleaseDef();
    mTransDirty = true;
}

// The count excludes the first user: with one copy it is 1, the first release lowers it to 0, and
// the second finds 0 and deletes the definition.
void KelAnim::ReleaseDef() {
    if (mMainAnimDef == nullptr) return;
    if (mMainAnimDef->mRefCount == 0)
        delete mMainAnimDef;
    else
        --mMainAnimDef->mRefCount;
    mMainAnimDef = nullptr;
}

// The constant false result lets a caller report and return in one statement. Clear empties
// mError, after which a new cause can be recorded.
bool KelAnim::Fail(const std::string& message) {
    if (mError.empty()) mError = message; // the first failure names the cause
    return false;
}

// Ignores case and returns the first match when names repeat; a sprite without a name matches an
// empty string. The separately held mMainSpriteDef is not searched.
KASpriteDef* KelAnim::FindSpriteDef(const std::string& name) const {
    if (mMainAnimDef == nullptr) return nullptr;
    const std::string wanted = StringToUpper(name);
    for (KASpriteDef& sprite : mMainAnimDef->mSpriteDefVector)
        if (StringToUpper(sprite.mName ? sprite.mName : "") == wanted) return &sprite;
    return nullptr;
}

KATransform KelAnim::MainDrawTransform() const {
    KATransform t(mTransform);
    if (mDrawScale != 1.0f) {
        KATransform scale;
        scale.m00 = scale.m11 = mDrawScale;
        // The scale acts on the point first, so the animation's own translation is not scaled:
        // with scale 2 and a translation of (10, 0), the point (3, 0) lands on (16, 0), not (26,
        // 0).
        t = t.TransformSrc(scale);
    }
    return t;
}

} // namespace Vilo
