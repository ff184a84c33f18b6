#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/app/Widget.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/graphics/SharedImage.h"
#include "game/board/WorkerThread.h"

namespace Vilo {

struct KASpriteDef;

// The level backdrop behind the board: a vector animation (".kam") with its
// images in one resource-stream group, or a still image. The group and the
// animation load on two worker threads of the backdrop; the main thread
// waits for a worker's task before it touches what that task makes. The
// animation can wait on a frame until the board grants a score stage, plays
// its own sounds, and can be flattened into one picture.
class Background : public Widget, public KelAnimListener {
public:
    // The second flag is not used. With loadNow the group loads at once on
    // its worker; otherwise it counts as loaded.
    Background(const std::wstring& path, bool loadNow, bool);
    ~Background() override;

    void Update() override;
    void Draw(Graphics* g) override;
    // Finds the backdrop's group and loads it (on the group worker, or on
    // the caller when the animation is turned off).
    virtual void LoadImageProc();
    // The backdrop as one picture; without wait, an empty reference while
    // the group still loads. A flattening can drop the animation.
    virtual SharedImageRef GetBackgroundImage(bool wait, bool dropAnimation);
    void KelAnimPlaySample(const std::string& name, int pan, double volume, double pitch) override;
    bool KelAnimCommand(int id, KASpriteInst* sprite, const std::string& command, const std::string& param) override;
    using KelAnimListener::KelAnimCommand;

    // Loads the animation (on the animation worker).
    void LoadAnimProc();
    // Loads the sounds the sprite's frames play.
    void PrecacheResources(KASpriteDef* sprite);
    // The backdrop sound's id, loaded on first use; -1 when it cannot be found.
    int GetSoundId(const std::string& name);

    std::wstring mPath;
    std::string mGroupName;
    WorkerThread mGroupWorker;
    WorkerThread mAnimWorker;
    std::unique_ptr<KelAnim> mAnim; // null until loaded
    std::string mStartLabel;        // empty: frame 0
    SharedImageRef mImage;
    std::vector<std::string> mResourceSounds; // loaded through the resource manager
    std::vector<int> mDirectSounds;           // loaded through the sound manager
    std::atomic<int> mLoadCount{0};           // 0 nothing, 1 group loaded, 2 animation posted or loaded
    int mScoreStageTarget = 0;
    int mStagesReached = 0;
    float mStepAccumulator = 0;
    CurvedVal mSpeedCurve;
    CurvedVal mImageAlphaCurve;
    CurvedVal mFlashCurve;
    Color mColor = Color::White;
    bool mAnimStarted = false;
    bool mAnimate = false; // set by the board while play runs
    bool mFlattened = false;
    bool mReflattenNeeded = false;
    bool mKeepImage = false;
    bool mCenter = false;
    bool m3DScale = false;
    bool mSuppressParticles = false;
    bool mIsBoardBackground = false; // set by the board for its own scene

private:
    // The group the worker loaded, handed to the application's list on the main thread.
    void AdoptLoadedGroup();
    void Flatten(bool dropAnimation);
    void DropAnimation();
    bool LostDeviceData() const;

    std::atomic<bool> mGroupLoadedOnWorker{false};
    bool mGroupAdopted = false;
    bool mFlattenedOnDevice = false; // the flattened picture had device data
};

} // namespace Vilo
