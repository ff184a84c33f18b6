// The Zen board's ambience: the ambient track, its loop and the music
// lowered while it plays, and the Zen channels silenced while muted.
#include "game/modes/zen/ZenBoard.h"

#include "framework/foundation/Common.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/Qv3App.h"
#include "game/board/BinauralManager.h"
#include "game/board/BoardApp.h"
#include "game/player/Profile.h"

namespace Vilo {

namespace {

SoundManager* Sounds() { return gApp != nullptr ? gApp->mSoundManager : nullptr; }

bool AmbientOn() {
    const Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr && profile->mAmbientSoundOn;
}

bool BreathingOn() {
    const Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr && profile->mBreathModulation;
}

// The ambience fade's output; without a fade curve the ambience plays at full volume.
float FadeLevel(CurvedVal& fade) { return fade.mCurveType == 0 ? 1.0f : fade.GetOutVal(); }

// Releases the ambient instance and its loaded sound.
void ReleaseAmbientSound(SoundInstance*& instance, int& soundId) {
    if (instance != nullptr) {
        instance->Release();
        instance = nullptr;
    }
    if (soundId >= 0 && Sounds() != nullptr) Sounds()->ReleaseSound(static_cast<unsigned>(soundId));
    soundId = -1;
}

} // namespace

void ZenBoard::ReleaseAmbience() {
    ReleaseAmbientSound(mAmbientInstance, mAmbientSoundId);
    if (mMusicOverride && gApp != nullptr) {
        gApp->mZenAmbientMusicVolume = gApp->mMusicVolume;
        gApp->SetMusicVolume(mSavedMusicVolume);
        mMusicOverride = false;
    }
}

void ZenBoard::LoadAmbientSound() {
    ReleaseAmbientSound(mAmbientInstance, mAmbientSoundId);
    SoundManager* sounds = Sounds();
    // Only while the board is on screen (badges, pause, Zen options, in game).
    if (mInterfaceState != 4 && mInterfaceState != 16 && mInterfaceState != 17 && mInterfaceState != 21) return;
    const Profile* profile = boardapp::CurrentProfile();
    if (gApp == nullptr || sounds == nullptr || profile == nullptr) return;
    std::string track = profile->mAmbientSoundFile;
    if (track == "*") {
        // A random track, never the same twice running; none from an empty list.
        track.clear();
        if (const int count = static_cast<int>(gApp->mAmbientSounds.size()); count > 0) {
            int pick = static_cast<int>(mRand.Next() % static_cast<unsigned long>(count));
            if (pick == mLastAmbientIdx) pick = (pick + 1) % count;
            mLastAmbientIdx = pick;
            track = ViloStringToString(gApp->mAmbientSounds[static_cast<size_t>(pick)]);
        }
    }
    if (const std::string name = GetFileName(track, true); !name.empty()) {
        const unsigned id = sounds->LoadSound("ambient\\" + name);
        if (id != SoundManager::kNoSound) {
            mAmbientSoundId = static_cast<int>(id);
            mAmbientInstance = sounds->GetSoundInstance(id);
        }
    }
    const bool ambient = AmbientOn();
    if (mAmbientInstance != nullptr) {
        if (!gApp->IsMuted()) sounds->SetVolume(kAmbientChannel, gApp->mZenAmbientVolume);
        mAmbientInstance->SetMasterVolumeIdx(kAmbientChannel);
        mAmbientInstance->SetVolume(ambient ? FadeLevel(mAmbienceFade) : 0.0);
    }
    // The music steps back to its own Zen volume while an ambience plays.
    if (mAmbientInstance != nullptr && ambient) {
        if (!mMusicOverride) {
            mSavedMusicVolume = gApp->mMusicVolume;
            gApp->SetMusicVolume(gApp->mZenAmbientMusicVolume);
            mMusicOverride = true;
        }
    } else if (mMusicOverride) {
        gApp->mZenAmbientMusicVolume = gApp->mMusicVolume;
        gApp->SetMusicVolume(mSavedMusicVolume);
        mMusicOverride = false;
    }
}

void ZenBoard::UpdateAmbienceFade() {
    if (!boardapp::IsCurveRunning(mAmbienceFade)) return;
    boardapp::AdvanceCurve(mAmbienceFade);
    if (AmbientOn() && mAmbientInstance != nullptr) mAmbientInstance->SetVolume(FadeLevel(mAmbienceFade));
}

void ZenBoard::MusicVolumeChanged() {
    if (AmbientOn() && gApp != nullptr) gApp->mZenAmbientMusicVolume = gApp->mMusicVolume;
}

void ZenBoard::StartupSBA() {
    if (gApp == nullptr || gApp->mBinauralManager == nullptr) return;
    const Profile* profile = boardapp::CurrentProfile();
    // Only the file part of the profile's name: nothing outside the folder is read.
    const std::string name = profile != nullptr && profile->mBinauralOn ? GetFileName(profile->mBinauralFile) : "";
    gApp->mBinauralManager->Load(name.empty() ? "" : "binaural\\" + name);
}

void ZenBoard::PlayZenNoise() {
    if (gApp == nullptr || gApp->mSoundsSuppressed) return;
    if (mAmbientInstance != nullptr && !mAmbientInstance->IsPlaying()) mAmbientInstance->Play(true, false);
}

void ZenBoard::StopZenNoise() {
    if (mAmbientInstance != nullptr && mAmbientInstance->IsPlaying()) mAmbientInstance->Stop();
}

void ZenBoard::MuteZenSounds() {
    SoundManager* sounds = Sounds();
    if (sounds == nullptr) return;
    if (AmbientOn()) {
        sounds->SetVolume(kAmbientChannel, 0.0);
        StopZenNoise();
    }
    if (BreathingOn()) sounds->SetVolume(kBreathChannel, 0.0);
}

void ZenBoard::UnmuteZenSounds() {
    SoundManager* sounds = Sounds();
    if (sounds == nullptr || gApp == nullptr) return;
    if (AmbientOn()) {
        if (mAmbientInstance != nullptr) mAmbientInstance->Play(true, false);
        sounds->SetVolume(kAmbientChannel, gApp->mZenAmbientVolume);
    }
    if (BreathingOn()) sounds->SetVolume(kBreathChannel, gApp->mZenBreathVolume);
}

} // namespace Vilo
