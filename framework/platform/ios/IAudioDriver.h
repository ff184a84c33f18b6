#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vilo {

class MusicInterface;
class ViloAppBase;

// One playing (or ready) copy of a loaded sound.
class SoundInstance {
public:
    SoundInstance(int id, double volume, int pan) : mId(id), mVolume(volume), mPan(pan) {}
    void SetPan(int pan) { mPan = pan; }
    void Play(bool looping, bool autoRelease);
    void Stop() { mPlaying = false; }

    int mId;
    double mVolume;
    int mPan;
    bool mPlaying = false;
    bool mLooping = false;
    bool mAutoRelease = false;
};

// The sound effects of the application: up to 4096 loaded sounds by id,
// their base volume and pan, the effect volume and the master volume.
class SoundManager {
public:
    static constexpr int kMaxSounds = 4096;

    virtual ~SoundManager() = default;
    virtual void Update();
    void SetVolume(double volume) { mVolume = volume; }
    double GetVolume() const { return mVolume; }
    double GetMasterVolume() const { return mMasterVolume; }
    void SetMasterVolume(double volume) { mMasterVolume = volume; }
    // A new instance of a loaded sound (owned by the manager), or null.
    SoundInstance* GetSoundInstance(int id);
    // The lowest id that holds no sound, or -1.
    int GetFreeSoundId() const;
    // Loads path + ".caf" under the id, releasing an earlier sound of the id.
    bool LoadSound(int id, const std::string& path);
    void ReleaseSound(int id);
    void SetBaseVolume(int id, double volume);
    void SetBasePan(int id, int pan);
    bool IsLoaded(int id) const;

private:
    struct Sound {
        bool loaded = false;
        double baseVolume = 1.0;
        int basePan = 0;
    };
    std::array<Sound, kMaxSounds> mSounds{};
    std::vector<std::unique_ptr<SoundInstance>> mInstances;
    double mVolume = 1.0;
    double mMasterVolume = 1.0;
};

// Makes the sound manager and the music player; both stay owned by the driver.
class IAudioDriver {
public:
    virtual ~IAudioDriver() = default;
    static IAudioDriver* CreateAudioDriver(ViloAppBase* app);
    virtual bool InitAudioDriver() = 0;
    virtual SoundManager* CreateSoundManager() = 0;
    virtual MusicInterface* CreateMusicInterface() = 0;
};

} // namespace Vilo
