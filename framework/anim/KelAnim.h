#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/anim/KelAnimDef.h"
#include "framework/anim/PIEffect.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/Widget.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/MTRand.h"
#include "framework/foundation/Point.h"
#include "framework/foundation/ViloTransform.h"

namespace Vilo {

class Graphics;
class Image;
class KASpriteInst;
struct KAObjectInst;

// How an animation reports to its owner. Every operation has a default, so
// an owner overrides only what it needs.
class KelAnimListener {
public:
    virtual void KelAnimPlaySample(const std::string&, int /*pan*/, double /*volume*/, double /*steps*/) {}
    // A non-null effect replaces the one the animation would load; the
    // animation owns it afterwards.
    virtual PIEffect* KelAnimLoadParticleEffect(const std::string&) { return nullptr; }
    // The results of the three draw hooks are stored in the object's matching
    // callback switch: false stops the calls for that object.
    virtual bool KelAnimObjectPredraw(int, Graphics*, KASpriteInst*, KAObjectInst*, const KATransform*,
                                      const Color&) {
        return false;
    }
    virtual bool KelAnimObjectPostdraw(int, Graphics*, KASpriteInst*, KAObjectInst*, const KATransform*,
                                       const Color&) {
        return false;
    }
    // 0: no more calls for this object; 2: skip this image; 3: draw it and
    // ask again with the draw count raised; other values: draw it once.
    virtual int KelAnimImagePredraw(int, KASpriteInst*, KAObjectInst*, const KATransform&, Image*, Graphics*,
                                    int /*drawCount*/) {
        return 0;
    }
    virtual void KelAnimStopped(int) {}
    virtual void KelAnimDidLoop(int, const std::string& /*spriteName*/) {}
    virtual void KelAnimCommand(int, const std::string&, const std::string&) {}
    // True when the owner handled the frame command itself.
    virtual bool KelAnimCommand(int id, KASpriteInst*, const std::string& command, const std::string& param) {
        KelAnimCommand(id, command, param);
        return false;
    }

protected:
    ~KelAnimListener() = default;
};

// A particle effect attached to a sprite instance by a frame command.
struct KAParticleEffect {
    ResourceRef mResourceRef; // keeps the resource-manager effect it was duplicated from
    std::unique_ptr<PIEffect> mEffect;
    std::string mName;
    int64_t mLastUpdated = 0; // the widget's manager update count when last updated
    bool mBehind = false;
    bool mAttachEmitter = false;
    bool mTransformEffect = false;
    double mXOfs = 0;
    double mYOfs = 0;
};

// One object of a running sprite.
struct KAObjectInst {
    const char* mName = nullptr;
    std::unique_ptr<KASpriteInst> mSpriteInst; // for a sprite object
    KATransform mBlendSrcTransform;
    Color mBlendSrcColor;
    bool mIsBlending = false;
    ViloTransform2D mTransform; // set by the owner; applied after the placement
    Color mColorMult = Color::White;
    bool mPredrawCallback = true;
    bool mImagePredrawCallback = true;
    bool mPostdrawCallback = true;
};

// One running sprite of the instance tree.
class KASpriteInst {
public:
    explicit KASpriteInst(KASpriteInst* parent = nullptr) : mParent(parent) {}
    // Deletes the child instances, then the attached effects, last first.
    virtual ~KASpriteInst();
    KASpriteInst(const KASpriteInst&) = delete;
    KASpriteInst& operator=(const KASpriteInst&) = delete;

    // The frame the instance shows.
    KAFrame& GetCurFrame() const;
    int GetCurFrameNum() const;
    // The child instance that shows a sprite placement, or null.
    KASpriteInst* ChildInstance(const KAObjectPos* pos) const;

    KASpriteInst* mParent = nullptr;
    int mDelayFrames = 0;
    float mFrameNum = 0;
    int mFrameRepeats = 0;
    bool mOnNewFrame = false;
    int mLastUpdated = -1;
    KATransform mCurTransform;
    Color mCurColor = Color::White;
    std::vector<KAObjectInst> mChildren;
    KASpriteDef* mDef = nullptr;
    std::vector<KAParticleEffect> mParticleEffectVector;
};

// What BlendTo keeps of one named object while it switches frames.
struct BlendSrcData {
    std::vector<KAParticleEffect> mParticleEffectVector;
    KATransform mTransform;
    Color mColor;
};

// The vector animation player: a widget that plays an animation file of
// nested sprites with frame commands and attached particle effects.
class KelAnim : public Widget {
public:
    // Limits on what a file may make the player build; files beyond them are
    // refused as corrupt.
    static constexpr int kMaxObjectId = 65535;
    static constexpr int kMaxObjectDefs = 1 << 20;     // object definitions of all sprites
    static constexpr int kMaxFramePlacements = 1 << 22; // placement entries of all frames
    static constexpr int kMaxSpriteDepth = 64;         // nesting of sprite objects
    static constexpr int kMaxInstanceObjects = 1 << 16; // objects and instances of one instance tree
    static constexpr int kMaxCels = 1 << 16;            // cels of all image entries
    static constexpr int kMaxPreloadFrames = 1000;
    // Bounds of loops whose length follows from file values.
    static constexpr int kMaxEffectPreRunUpdates = 3000;
    static constexpr int kMaxFirstFrameSteps = 10000;

    KelAnim(int id, KelAnimListener* listener);
    KelAnim(const KelAnim& other);
    KelAnim& operator=(const KelAnim&) = delete;
    ~KelAnim() override;

    void Update() override;
    void UpdateF(float frac) override;
    void Draw(Graphics* g) override;

    virtual void DrawSprite(Graphics* g, KASpriteInst* spriteInst, const KATransform* transform, const Color& color,
                            bool additive, bool parentFrozen);
    virtual void DrawSpriteAccel(Graphics* g, KASpriteInst* spriteInst, const KATransform* transform,
                                 const Color& color, bool additive, bool parentFrozen);
    virtual void DrawSpriteMirrored(Graphics* g, KASpriteInst* spriteInst, const KATransform* transform,
                                    const Color& color, bool additive, bool parentFrozen);
    virtual void Load_Init();
    virtual void Load_SetModKamFile(const std::string& name);
    virtual void Load_AddRemap(const std::string& pattern, const std::string& replacement);
    virtual bool Load_LoadKam(const std::string& path);
    virtual bool Load_LoadMod(const std::string& path);
    virtual SharedImageRef Load_GetImageHook(const std::string& path, const std::string& fileName,
                                             const std::string& imageName);
    virtual bool Load_GetImage(KAImage* image, const std::string& path, const std::string& fileName,
                               const std::string& imageName);
    virtual void Load_PostImageLoadHook(KAImage*) {}

    // Loading.
    // ".kam" loads the file, ".txt" a mod file; without an extension the
    // ".kam" file, else the ".txt" mod file of that name.
    bool LoadFile(const std::string& path, bool mirror);
    void Clear();
    bool Fail(const std::string& message);
    std::string Remap(const std::string& name) const;
    KASpriteDef* FindSpriteDef(const std::string& name) const;
    KelAnim* Duplicate() const;

    // Playback.
    bool Play(int frame, bool resetAnim);
    bool Play(const std::string& label, bool resetAnim);
    bool BlendTo(const std::string& label, float blendTicks, float blendDelay);
    void ResetAnim();
    bool IsActive();
    bool HasParticles(KASpriteInst* spriteInst);

    bool SetupSpriteInst(const std::string& name);
    void InitSpriteInst(KASpriteInst* spriteInst, KASpriteDef* spriteDef);
    void GetToFirstFrame();
    void ResetAnimHelper(KASpriteInst* spriteInst);
    void AnimUpdate(float frac);
    void IncSpriteInstFrame(KASpriteInst* spriteInst, KAObjectPos* objectPos, float frac);
    void PrepSpriteInstFrame(KASpriteInst* spriteInst, KAObjectPos* objectPos);
    void DoFramesHit(KASpriteInst* spriteInst, KAObjectPos* objectPos);
    void FrameHit(KASpriteInst* spriteInst, KAFrame* frame, KAObjectPos* objectPos);
    void UpdateTransforms(KASpriteInst* spriteInst, const KATransform* transform, const Color& color,
                          bool parentFrozen);
    void CalcObjectPos(KASpriteInst* spriteInst, int index, bool frozen, KATransform* transform, Color* color);

    // Attached particle effects.
    void DrawParticleEffects(Graphics* g, KASpriteInst* spriteInst, const KATransform* transform, const Color& color,
                             bool front);
    void UpdateParticles(KASpriteInst* spriteInst, KAObjectPos* objectPos);
    void CleanParticles(KASpriteInst* spriteInst, bool force);

    // Identity and owner.
    int mId;
    KelAnimListener* mListener;

    // Loading state.
    int mVersion = 0;
    int mAnimRate = 0;
    TRect<int> mAnimRect;
    std::vector<KAImage> mImageVector;
    KelAnimDef* mMainAnimDef = nullptr; // shared with copies, counted by its mRefCount
    std::vector<std::string> mImageSearchPathVector;
    std::list<std::pair<std::string, std::string>> mRemapList;
    std::string mModKamFile;
    std::string mLoadedKamFile;
    // The shared-image variant of a mod file that tints its images, so that
    // the tinted images are its own and tinted once.
    std::string mModImageVariant;
    std::string mError;
    bool mLoaded = false;
    bool mMirror = false;
    bool mImagesAreNew = false;
    float mImageScale = 1.0f;
    int mSpriteDataPos = 0;
    Buffer mStructureBuffer;

    // Playback state.
    std::unique_ptr<KASpriteInst> mMainSpriteInst;
    std::string mLastPlayedLabel;
    ViloTransform2D mTransform;
    Color mColor = Color::White;
    float mDrawScale = 1.0f;
    bool mAnimRunning = false;
    bool mPaused = false;
    bool mTransDirty = true;
    bool mInterpolate = true;
    bool mAdditive = false;
    bool mDebugDraw = false;
    bool mDidLoopNotified = false;
    float mBlendTicksTotal = 0;
    float mBlendTicksCur = 0;
    float mBlendDelay = 0;
    MTRand mRand;
    bool mRandSeeded = false;
    TPoint<float> mParticleEffectOffset;

private:
    friend class KamLoader;

    // Drops this object's hold on the definition.
    void ReleaseDef();
    // Undoes a failed load so that the animation is empty and a later load
    // starts clean.
    bool FailLoad(const std::string& message);
    bool PrepareImage(KAImage* image);
    void MakeChunks(KAImage* image);
    bool LoadModFile(const std::string& path);
    void RegisterWithApp();
    // The animation transform with the draw scale applied after it.
    KATransform MainDrawTransform() const;
    bool IsMainSprite(const KASpriteInst* spriteInst) const { return spriteInst == mMainSpriteInst.get(); }
    void AttachParticleEffect(KASpriteInst* spriteInst, const std::string& param, KAObjectPos* objectPos);
    PIEffect* FindParticleEffect(const std::string& name, ResourceRef* ref);
    void PlaceParticleEffects(KASpriteInst* spriteInst);
    void RunDelayCommand(KASpriteInst* spriteInst, const std::string& param);
    void RunPlaySampleCommand(const std::string& param);
    enum class DrawPath { Plain, Batched, Mirrored };
    bool PickImage(const KAImage& entry, const KAObjectPos* pos, Image** image, TRect<int>* rect) const;
    // Draws one image object of the plain or mirrored path.
    void DrawImageObject(Graphics* g, KASpriteInst* spriteInst, KAObjectInst* object, const KAImage& entry,
                         KAObjectPos* pos, const KATransform& transform, const Color& color, int drawMode,
                         bool mirrored);
    void DrawImageAccel(const KAImage& entry, const KAObjectPos* pos, const KATransform& transform,
                        const Color& color, int drawMode);
    void DrawImageShape(Graphics* g, Image* image, const TRect<int>& rect, const KATransform& d, const Color& color);
    void DrawImageShapeMirrored(Graphics* g, Image* image, const TRect<int>& rect, const KATransform& d);
    // The three draw paths share one walk of the tree.
    void DrawSpriteTree(Graphics* g, KASpriteInst* spriteInst, const KATransform* transform, const Color& color,
                        bool additive, bool parentFrozen, DrawPath path);
};

} // namespace Vilo
