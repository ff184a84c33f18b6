#pragma once

#include <string>

namespace Vilo {

class SoundInstance;

// The sound effects: up to 4096 loaded sounds by id, played as instances,
// with 16 volume indexes and a master volume.
class SoundManager {
public:
    static constexpr unsigned kMaxSounds = 4096;
    static constexpr unsigned kNoSound = 0xFFFFFFFF;

    virtual ~SoundManager() = default;
    virtual bool Initialized() = 0;
    // Loads name + ".caf" under the id.
    virtual bool LoadSound(unsigned id, const std::string& name) = 0;
    // The id of the sound loaded from name, loading it when needed; kNoSound
    // when that fails.
    virtual unsigned LoadSound(const std::string& name) = 0;
    virtual void ReleaseSound(unsigned id) = 0;
    virtual double GetVolume(int volumeIdx);
    virtual void SetVolume(double volume) = 0;
    virtual void SetVolume(int volumeIdx, double volume) = 0;
    virtual bool SetBaseVolume(unsigned id, double volume) = 0;
    virtual bool SetBasePan(unsigned id, int pan) = 0;
    // A new instance of a loaded sound, or null.
    virtual SoundInstance* GetSoundInstance(unsigned id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void Flush() = 0;
    virtual void StopAllSounds() = 0;
    virtual unsigned GetFreeSoundId() = 0;
    virtual unsigned GetNumSounds() = 0;
    // Once per update step.
    virtual void Update() = 0;
    virtual int GetDefaultVolumeIdx();
    virtual void SetDefaultVolumeIdx(int volumeIdx);
};

} // namespace Vilo
