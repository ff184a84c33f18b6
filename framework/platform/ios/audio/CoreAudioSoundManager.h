#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "framework/platform/ios/audio/AudioUtils.h"
#include "framework/platform/ios/audio/CoreAudioSoundBuffer.h"
#include "framework/platform/ios/audio/SoundManager.h"

namespace Vilo {

class CoreAudioSoundInstance;

// Sound effects through the platform's output unit and 32-bus mixer: every
// loaded sound whole in memory, each playing instance on a mixer bus.
class CoreAudioSoundManager : public SoundManager {
public:
    static constexpr int kChannels = 32;
    static constexpr int kVolumeCount = 16;

    CoreAudioSoundManager();
    ~CoreAudioSoundManager() override;

    bool Initialized() override;
    bool LoadSound(unsigned id, const std::string& name) override;
    unsigned LoadSound(const std::string& name) override;
    void ReleaseSound(unsigned id) override;
    void SetVolume(double volume) override;
    void SetVolume(int volumeIdx, double volume) override;
    bool SetBaseVolume(unsigned id, double volume) override;
    bool SetBasePan(unsigned id, int pan) override;
    SoundInstance* GetSoundInstance(unsigned id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void Flush() override;
    void StopAllSounds() override;
    unsigned GetFreeSoundId() override;
    unsigned GetNumSounds() override;
    void Update() override;

    // Creates and starts the units (on) or stops and destroys them (off).
    void Enable(bool on);
    bool IsEnabled() const { return mEnabled; }
    // The volume of a volume index (render thread too).
    double VolumeOf(int volumeIdx) const;

    // Loads a file from the resource bundle's resident bytes, else from disk.
    bool LoadCoreAudioFile(unsigned id, const std::string& path);
    // Plays straight from the bytes, which must stay loaded while the sound
    // exists; fails unless the samples lie inside them.
    bool LoadCoreAudioFileFromMemory(unsigned id, const std::string& name, unsigned char* bytes, uint32_t size);

    static int RenderNotificationProc(void* context, uint32_t* actionFlags, const hostkit::audio::TimeStamp* timeStamp,
                                      uint32_t bus, uint32_t frames, AudioBufferList* io);

    bool mEnabled = false;
    AudioUnit mOutputUnit = nullptr;
    AudioUnit mMixerUnit = nullptr;
    std::array<std::atomic<CoreAudioSoundInstance*>, kChannels> mChannels{};
    std::unique_ptr<std::array<CoreAudioSoundBuffer, kMaxSounds>> mSoundBuffers;
    std::array<std::atomic<double>, kVolumeCount> mVolumes;
    std::array<ChannelLock, kChannels> mChannelLocks;

    static uint32_t m_UpdateCounter;

private:
    void CreateAudioUnits();
    void ReleaseAudioUnits();
    // Reads the format and counts of an open file into the slot; false (and
    // a line naming the file) when one is missing or unusable.
    bool ReadFileFacts(hostkit::audio::File& file, CoreAudioSoundBuffer& slot, uint64_t& bytes, uint64_t& packets);
    int FindFreeChannel();
    // Disconnects the channel's bus and empties it: an instance its holder
    // has let go is deleted, one still held becomes a zombie. The caller
    // holds the channel's lock.
    void EmptyChannel(int channel);
    int RenderNotification(uint32_t actionFlags);
};

} // namespace Vilo
