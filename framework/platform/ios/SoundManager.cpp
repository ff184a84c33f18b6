/*
 * Keeps a fixed table of sound slots and a list of live instances, and supplies the audio driver
 * that creates sound managers and music players. A slot has to be loaded before an instance can be
 * made from it; the instance is constructed with the slot's base volume and pan, and Update or
 * ReleaseSound destroys it later. Loading checks only that the file exists and reads no audio
 * data.
 */
#include <algorithm>

#include "framework/app/MusicInterface.h"
#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/IFileDriver.h"

namespace Vilo {

void SoundInstance::Play(bool looping, bool autoRelease) {
    mLooping = looping;
    mAutoRelease = autoRelease;
    mPlaying = true;
}

// Sound output is not mixed on this host yet: an instance plays for one step,
// after which auto-released instances go away.
void SoundManager::Update() {
    // Erasing comes before the flags are cleared, so an auto-released, non-looping instance
    // survives the first Update after Play and is destroyed by the second. A pointer to it must
    // not be used after that.
    std::erase_if(mInstances, [](const auto& instance) { return instance->mAutoRelease && !instance->mPlaying; });
    for (auto& instance : mInstances)
        if (!instance->mLooping) instance->mPlaying = false;
}

SoundInstance* SoundManager::GetSoundInstance(int id) {
    if (!IsLoaded(id)) return nullptr;
    const Sound& sound = mSounds[static_cast<size_t>(id)];
    // The list owns the instance and the caller only borrows it. Growing the vector moves the
    // owning pointers, not the instances, so pointers handed out earlier stay valid.
    mInstances.push_back(std::make_unique<SoundInstance>(id, sound.baseVolume, sound.basePan));
    return mInstances.back().get();
}

// Finds the lowest free slot, or -1 when the table is full. Nothing is reserved: a second call
// before LoadSound gives the same id.
int SoundManager::GetFreeSoundId() const {
    for (int id = 0; id < kMaxSounds; ++id)
        if (!mSounds[static_cast<size_t>(id)].loaded) return id;
    return -1;
}

bool SoundManager::LoadSound(int id, const std::string& path) {
    if (id < 0 || id >= kMaxSounds) return false;
    // The old sound goes before the file is checked, so a failed load leaves the slot empty
    // instead of keeping the previous sound.
    ReleaseSound(id);
    if (gFileDriver == nullptr || !gFileDriver->FileExists(path + ".caf")) return false;
    mSounds[static_cast<size_t>(id)] = Sound{true, 1.0, 0};
    return true;
}

void SoundManager::ReleaseSound(int id) {
    if (id < 0 || id >= kMaxSounds) return;
    // Instances of this sound go even while playing, which ends the life of pointers obtained for
    // this id.
    std::erase_if(mInstances, [id](const auto& instance) { return instance->mId == id; });
    mSounds[static_cast<size_t>(id)] = Sound{};
}

// Changes the slot only, not instances already made. LoadSound resets volume to 1.0 and pan to 0,
// so set them after loading.
void SoundManager::SetBaseVolume(int id, double volume) {
    if (id >= 0 && id < kMaxSounds) mSounds[static_cast<size_t>(id)].baseVolume = volume;
}

void SoundManager::SetBasePan(int id, int pan) {
    if (id >= 0 && id < kMaxSounds) mSounds[static_cast<size_t>(id)].basePan = pan;
}

bool SoundManager::IsLoaded(int id) const { return id >= 0 && id < kMaxSounds && mSounds[static_cast<size_t>(id)].loaded; }

namespace {

// Owns the sound manager and the music player it makes: the application
// only borrows them.
class iPhoneOSAudioDriver final : public IAudioDriver {
public:
    bool InitAudioDriver() override { return true; }
    SoundManager* CreateSoundManager() override {
        mSoundManagers.push_back(std::make_unique<SoundManager>());
        return mSoundManagers.back().get();
    }
    MusicInterface* CreateMusicInterface() override {
        mMusicInterfaces.push_back(std::make_unique<MusicInterface>());
        return mMusicInterfaces.back().get();
    }

private:
    std::vector<std::unique_ptr<SoundManager>> mSoundManagers;
    std::vector<std::unique_ptr<MusicInterface>> mMusicInterfaces;
};

} // namespace

IAudioDriver* IAudioDriver::CreateAudioDriver(ViloAppBase*) { return new iPhoneOSAudioDriver; }

} // namespace Vilo
