/*
 * Loads, plays and paints a level backdrop, either an animation or a still picture. mLoadCount
 * leads from stage to stage: once the group is there it is 1, Update then posts the animation
 * task, and a loaded animation is started, stepped and cross-faded with the picture. Commands met
 * in the animation come back through the listener methods, which play sounds or hold a frame until
 * a score stage is due. The workers write members that the main thread reads too, so waiting for a
 * task comes before adopting its group. Turning the animation setting off leads back to a plain
 * load.
 */
#include "game/board/Background.h"

#include <algorithm>
#include <string>

#include "framework/app/ResStreamsManager.h"
#include "framework/foundation/Common.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "framework/render/DeviceImage.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/Utils.h"
#include "game/services/Qv3ParallaxController.h"

namespace Vilo {

namespace {

bool IsAnimationPath(const std::string& path) { return Lower(path).find(".kam") != std::string::npos; }

// A sound name from an animation file names one file in the sound folders:
// no folder steps, separators or drive.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

bool AnimateSetting() { return gApp == nullptr || gApp->mAnimateBackground; }

void LoadImageTask(void* background) { static_cast<Background*>(background)->LoadImageProc(); }
void LoadAnimTask(void* background) { static_cast<Background*>(background)->LoadAnimProc(); }

} // namespace

Background::Background(const std::wstring& path, bool loadNow, bool) : mPath(path) {
    mImageAlphaCurve.SetConstant(1);
    if (loadNow) mGroupWorker.DoTask(LoadImageTask, this);
    else mLoadCount = 1;
}

Background::~Background() {
    // Both tasks work on a bare pointer to this object, so they must have ended before its members
    // go.
    mGroupWorker.WaitForTask();
    mAnimWorker.WaitForTask();
    mAnim.reset();
    RemoveAllWidgets(false, false);
    if (gApp != nullptr) {
        for (const std::string& id : mResourceSounds)
            if (gApp->mResourceManager != nullptr) gApp->mResourceManager->DeleteSound(id);
        for (int id : mDirectSounds)
            if (gApp->mSoundManager != nullptr) gApp->mSoundManager->ReleaseSound(static_cast<unsigned>(id));
    }
    mImage.Release();
    // A group that was loaded but not yet adopted by Update or Draw is adopted here, because the
    // unloading below goes by mGroupAdopted.
    AdoptLoadedGroup();
    if (gApp != nullptr) {
        if (mGroupAdopted) gApp->UnloadContent(mGroupName, false);
        gApp->CleanSharedImages();
    }
}

// An animation is looked up under its own file name, a still picture under its path with ".ptx"
// added. Only a still picture sets mImage here; for an animation the picture comes from Flatten.
// With an empty path or an uninitialised stream manager the group name stays empty and no group is
// loaded.
void Background::LoadImageProc() {
    const std::string path = ToString(mPath);
    const bool animation = IsAnimationPath(path);
    ResStreamsManager* streams = gApp != nullptr ? gApp->mResStreamsManager : nullptr;
    std::string group;
    if (streams != nullptr && streams->IsInitialized() && !path.empty())
        group = streams->GetGroupName(streams->GetGroupForFile(animation ? path : path + ".ptx"));
    // Shared art sits in a group named after the backdrop with "_Common".
    const std::string suffix = "_common";
    // "Forest_Common" becomes "Forest". The strict comparison leaves a group called just "_common"
    // as it is, rather than cutting it to an empty name.
    if (group.size() > suffix.size() && Lower(group.substr(group.size() - suffix.size())) == suffix)
        group.resize(group.size() - suffix.size());
    mGroupName = group;
    if (!group.empty() && gApp != nullptr && gApp->mResourceManager != nullptr)
        mGroupLoadedOnWorker = gApp->LoadContentOffMainThread(group);
    if (!animation && gApp != nullptr && gApp->mResourceManager != nullptr) {
        const std::string id = gApp->mResourceManager->GetIdByPath(path);
        if (!id.empty()) mImage = gApp->mResourceManager->GetImage(id);
    }
    // Raised last, since Update takes a count of 1 as the sign that the group is there and the
    // animation may be posted.
    ++mLoadCount;
}

void Background::AdoptLoadedGroup() {
    // The exchange clears the flag while reading it, so each load is handed over once, however
    // often Update, Draw and the others call this.
    if (!mGroupLoadedOnWorker.exchange(false) || gApp == nullptr) return;
    gApp->AdoptContentLoadedOffMainThread(mGroupName);
    mGroupAdopted = true;
}

// The animation is built in a local pointer and reaches mAnim only when its file and sounds have
// been gone through, so a failed load leaves mAnim null. The count goes up either way, from the 2
// set at posting to 3, which keeps Update from posting the same load again.
void Background::LoadAnimProc() {
    const std::string path = ToString(mPath);
    if (IsAnimationPath(path)) {
        const size_t cut = path.find_last_of("\\/");
        const std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut);
        const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
        // Climbs one level for each folder of dir and then comes down again: for
        // "images\backgrounds" the search path is "..\..\images\backgrounds".
        std::string prefix = "..\\";
        for (char c : dir)
            if (c == '\\' || c == '/') prefix += "..\\";
        prefix += dir;
        auto anim = std::make_unique<KelAnim>(0, this);
        anim->mImageSearchPathVector = {prefix};
        const int artRes = gApp != nullptr ? gApp->mArtRes : 1200;
        const float modeScale = ScreenModeAnimScale(artRes);
        // A positive scale of the screen mode wins; otherwise art of 768 or 320 is drawn at half
        // size and other art at full size.
        anim->mDrawScale = modeScale > 0 ? modeScale : artRes == 768 || artRes == 320 ? 0.5f : 1.0f;
        if (anim->LoadFile(dir.empty() ? file : dir + "\\" + file, false) && anim->mMainAnimDef != nullptr) {
            PrecacheResources(anim->mMainAnimDef->mMainSpriteDef.get());
            for (KASpriteDef& sprite : anim->mMainAnimDef->mSpriteDefVector) PrecacheResources(&sprite);
            mAnim = std::move(anim);
        }
    }
    ++mLoadCount;
}

void Background::PrecacheResources(KASpriteDef* sprite) {
    if (sprite == nullptr) return;
    for (const KAFrame& frame : sprite->mFrames)
        for (const KACommand& command : frame.mCommandVector) {
            if (Lower(command.mCommand) != "playsample") continue;
            // The name is what stands before the first comma, without blanks: " boom , 0" gives
            // "boom". A parameter without a comma is taken whole, and a blank one becomes an empty
            // name, which GetSoundId answers with -1.
            std::string name = command.mParam.substr(0, command.mParam.find(','));
            const size_t first = name.find_first_not_of(" \t");
            const size_t last = name.find_last_not_of(" \t");
            name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
            GetSoundId(name);
        }
}

// Looks in the backdrop folder before the general one, first through the resource manager and then
// by loading the file directly. It runs on the animation worker while precaching and on the
// caller's thread while playing.
int Background::GetSoundId(const std::string& name) {
    if (!IsPlainName(name) || gApp == nullptr) return -1;
    const std::string paths[2] = {"sounds\\backgrounds\\" + name, "sounds\\" + name};
    if (ResourceManager* resources = gApp->mResourceManager; resources != nullptr) {
        std::string id = resources->GetIdByPath(paths[0]);
        if (id.empty()) id = resources->GetIdByPath(paths[1]);
        if (!id.empty()) {
            // A sound that is already loaded is used but not listed, so the destructor deletes
            // only those resource sounds that this backdrop loaded itself.
            if (const int loaded = resources->GetSound(id); loaded >= 0) return loaded;
            if (const int loaded = resources->LoadSound(id); loaded >= 0) {
                mResourceSounds.push_back(id);
                return loaded;
            }
        }
    }
    if (SoundManager* sounds = gApp->mSoundManager; sounds != nullptr)
        for (const std::string& path : paths)
            if (const unsigned id = sounds->LoadSound(path); id != SoundManager::kNoSound) {
                mDirectSounds.push_back(static_cast<int>(id));
                return static_cast<int>(id);
            }
    return -1;
}

void Background::KelAnimPlaySample(const std::string& name, int pan, double volume, double pitch) {
    int id = GetSoundId(name);
    // A missing sample is replaced by a stock sound. That id can be negative too, hence the second
    // check below.
    if (id == -1) id = SOUND_START_ROTATE;
    SoundManager* sounds = gApp != nullptr ? gApp->mSoundManager : nullptr;
    if (id < 0 || sounds == nullptr) return;
    if (SoundInstance* instance = sounds->GetSoundInstance(static_cast<unsigned>(id)); instance != nullptr) {
        instance->SetVolume(volume);
        instance->SetPan(pan);
        instance->AdjustPitch(pitch);
        instance->Play(false, true);
    }
}

// True is returned just for a particle command that is being suppressed; the wait commands do
// their work and still return false.
bool Background::KelAnimCommand(int, KASpriteInst* sprite, const std::string& command, const std::string&) {
    const std::string word = Lower(command);
    if (mSuppressParticles && word == "addparticleeffect") return true;
    auto holdFrame = [sprite] {
        // Stepping the frame number back makes the sprite come to the same frame again, so the
        // wait command is met anew and its condition is asked again.
        if (sprite != nullptr) sprite->mFrameNum -= 1;
    };
    if (word == "waitforscore") {
        // With a target of 2 and 1 stage reached, the animation passes, the flash starts and the
        // count becomes 2. The next wait then holds until the target is raised to 3.
        if (mStagesReached < mScoreStageTarget) {
            boardapp::PlaySound(SOUND_BACKGROUND_CHANGE, 0, 1.0, 0.0);
            ++mStagesReached;
            boardapp::StartTableCurve(mFlashCurve, 11);
        } else {
            holdFrame();
        }
    } else if (word == "waitforever") {
        holdFrame();
    }
    return false;
}

// The started flag must fall together with the animation, because Update dereferences mAnim while
// it is set. The picture's opacity goes back to 1, as the cross-fade may have taken it to 0.
void Background::DropAnimation() {
    mAnim.reset();
    mAnimStarted = false;
    mImageAlphaCurve.SetConstant(1);
}

void Background::Update() {
    Widget::Update();
    if (mGroupWorker.IsTaskPending() == false) AdoptLoadedGroup();
    const bool is3D = gApp != nullptr && gApp->Is3DAccelerated();
    // A count of exactly 1 lets the task be posted once per load. A backdrop without a parent
    // loads ahead even while hidden.
    if (is3D && AnimateSetting() && mLoadCount == 1 && (mVisible || mParent == nullptr)) {
        mLoadCount = 2;
        mAnimWorker.DoTask(LoadAnimTask, this);
    }
    // Until the worker is done, nothing below may touch the animation or the sound lists it fills.
    if (mAnimWorker.IsTaskPending()) return;
    bool startedNow = false;
    const bool active = gApp == nullptr || gApp->mActive;
    if (mAnim != nullptr && !mAnimStarted && mVisible && active && mAnimate) {
        if (mStartLabel.empty()) mAnim->Play(0, true);
        else mAnim->Play(mStartLabel, true);
        mAnim->Resize(0, 0, mWidth, mHeight);
        // With a picture on show the animation gathers speed while the picture fades out over it;
        // without one it runs at full speed from the start.
        if (static_cast<Image*>(mImage) != nullptr) {
            boardapp::StartTableCurve(mSpeedCurve, 9);
            boardapp::StartTableCurve(mImageAlphaCurve, 10);
        } else {
            mSpeedCurve.SetConstant(1);
        }
        mAnimStarted = startedNow = true;
    }
    boardapp::AdvanceCurve(mImageAlphaCurve);
    boardapp::AdvanceCurve(mFlashCurve);
    // Once fully faded out, the picture is given up to free its memory, unless it was flattened or
    // is to be kept.
    if (!mFlattened && mAnim != nullptr && !mKeepImage && mImageAlphaCurve.GetOutVal() == 0) mImage.Release();
    if (mAnimStarted) {
        boardapp::AdvanceCurve(mSpeedCurve);
        const float speed = mSpeedCurve.GetOutVal();
        mAnim->UpdateF(speed);
        mStepAccumulator += speed;
        // A start that begins slowly still gets one whole step at once, so the first frame is
        // processed.
        if (startedNow) mStepAccumulator = std::max(mStepAccumulator, 1.0f);
        // Fractions of a step are carried over: at speed 0.4 the sum runs 0.4, 0.8, 1.2, so the
        // third update makes one step and leaves 0.2.
        while (mStepAccumulator >= 1) {
            mAnim->Update();
            mStepAccumulator -= 1;
        }
        if (speed > 0) MarkDirty();
    }
    if (!AnimateSetting() && (mAnim != nullptr || mLoadCount == 2)) {
        // From 0 the load below brings the count back to 1, from where the animation can be posted
        // again when the setting is turned on. LoadImageProc runs on this thread here.
        mLoadCount = 0;
        DropAnimation();
        LoadImageProc();
        AdoptLoadedGroup();
    }
}

// A picture that never had device data is not counted as lost; otherwise it would be drawn anew at
// each request.
bool Background::LostDeviceData() const {
    const Image* image = mImage;
    return mFlattened && mFlattenedOnDevice && image != nullptr && image->GetRenderData() == nullptr;
}

// Draws the animation's current frame into a picture of the widget's size, over opaque black.
// mAnim must be loaded, and the size is at least 1 x 1 even before the widget has been laid out.
void Background::Flatten(bool dropAnimation) {
    auto* image = new DeviceImage(gApp);
    image->Create(std::max(1, mWidth), std::max(1, mHeight));
    image->AddImageFlags(0x10);
    image->SetVolatile(true);
    image->SetImageMode(true, true);
    {
        Graphics g(image);
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
        mAnim->Draw(&g);
    }
    mFlattenedOnDevice = image->CreateRenderData();
    // A shared image of a name of its own: every holder keeps it alive, and
    // the application deletes it once nobody holds it.
    static std::atomic<unsigned> sFlattenCount{0};
    if (gApp != nullptr) {
        mImage = gApp->SetSharedImage("!backdrop" + std::to_string(++sFlattenCount), "", image, nullptr);
    } else {
        mImage = static_cast<MemoryImage*>(image);
        mImage.mOwnsPrivate = true;
    }
    mFlattened = true;
    mReflattenNeeded = false;
    if (dropAnimation) DropAnimation();
}

// The wait flag concerns the group only: when there is no picture, or a flattened one has lost its
// device data, the call waits for the animation worker in either case. Without an animation the
// picture is loaded again on this thread.
SharedImageRef Background::GetBackgroundImage(bool wait, bool dropAnimation) {
    if (mGroupWorker.IsTaskPending()) {
        if (!wait) return SharedImageRef();
        mGroupWorker.WaitForTask();
    }
    AdoptLoadedGroup();
    if (LostDeviceData()) mReflattenNeeded = true;
    if (static_cast<Image*>(mImage) == nullptr || mReflattenNeeded) {
        mAnimWorker.WaitForTask();
        if (mAnim != nullptr) {
            Flatten(dropAnimation);
        } else {
            mFlattened = false;
            LoadImageProc();
            AdoptLoadedGroup();
        }
    }
    return mImage;
}

void Background::Draw(Graphics* g) {
    mGroupWorker.WaitForTask();
    AdoptLoadedGroup();
    // With no picture to show, the frame waits for the animation instead of falling through to the
    // plain fill.
    if (static_cast<Image*>(mImage) == nullptr) mAnimWorker.WaitForTask();
    const bool tinted = !(mColor == Color::White);
    if (tinted) {
        g->SetColor(mColor);
        g->PushColorMult();
    }
    const bool scaled = g->Get3D() != nullptr && m3DScale;
    if (scaled) Utils::PushScale(g, 1.3f, 1.3f, 0, 0);
    bool drawn = false;
    // A loaded animation is drawn before it starts too (on its first
    // frame), so the board's entrance shows the scene rather than the fill.
    if (mAnim != nullptr && mAnim->mVisible) {
        mAnim->Draw(g);
        drawn = true;
    }
    const float alpha = mImageAlphaCurve.GetOutVal();
    if (static_cast<Image*>(mImage) != nullptr && alpha > 0) {
        if (mImage->GetHeight() == mHeight && LostDeviceData()) Flatten(false);
        Image* image = mImage;
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
        const int mode = gApp != nullptr ? gApp->mGameMode : 0;
        if (image->GetHeight() == mHeight) {
            if (mCenter) {
                const int artRes = gApp != nullptr ? gApp->mArtRes : 1200;
                // The screen is taken as 1920 wide per 1200 of height: at 768 that is 1228, so a
                // picture 1024 wide starts at (1228 - 1024) / 2 = 102.
                g->DrawImage(image, (artRes * 1920 / 1200 - image->GetWidth()) / 2, 0);
            } else if (mode == 2 || mode == 5 || mode == 6) {
                g->DrawImage(image, 0, 0);
            } else {
                // At the device-motion parallax offset, a tenth larger so no edge shows.
                const Qv3ParallaxController* parallax = gApp != nullptr ? gApp->mParallaxController.get() : nullptr;
                Utils::PushScale(g, 1.1f, 1.1f, static_cast<float>(mWidth) / 2, static_cast<float>(mHeight) / 2);
                g->DrawImage(image, parallax != nullptr ? parallax->getX() : 0, parallax != nullptr ? parallax->getY() : 0);
                Utils::PopScale(g);
            }
            drawn = true;
        } else if (image->GetHeight() > 0) {
            // Stretched by a whole factor, at least 1.
            const int k = std::max(1, mHeight / image->GetHeight());
            // The division rounds down: a height of 1200 over a picture of 600 gives 2, over one
            // of 700 gives 1.
            g->DrawImage(image, TRect<int>(0, 0, image->GetWidth() * k, image->GetHeight() * k),
                         TRect<int>(0, 0, image->GetWidth(), image->GetHeight()));
            drawn = true;
        }
        g->SetColorizeImages(false);
    }
    if (!drawn) {
        g->SetColor(Color(64, 0, 0));
        g->FillRect(0, 0, 2 * mWidth, mHeight);
    }
    if (tinted) g->PopColorMult();
    // The tint is off by now, so the flash stays white. The type check keeps a curve that was
    // never started from flashing.
    if (const float flash = mFlashCurve.GetOutVal(); mFlashCurve.mCurveType != 0 && flash > 0) {
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColor(Color(255, 255, 255, static_cast<int>(flash * 255)));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetDrawMode(DRAW_MODE_NORMAL);
    }
    if (scaled) Utils::PopScale(g);
}

} // namespace Vilo
