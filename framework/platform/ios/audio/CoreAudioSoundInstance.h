#pragma once

#include <atomic>
#include <memory>

#include "framework/platform/ios/audio/AudioUtils.h"
#include "framework/platform/ios/audio/SoundInstance.h"

namespace Vilo {

class CoreAudioSoundBuffer;
class CoreAudioSoundManager;

// A sound instance on one mixer channel. The main thread asks for changes by
// raising maintenance flags; the render thread applies them after each
// render cycle and pulls the samples through the converter.
class CoreAudioSoundInstance : public SoundInstance {
public:
    // Maintenance flags.
    enum Flag { kStart = 0, kStop = 1, kRelease = 2, kPan = 3, kVolume = 4, kRate = 5 };
    // States.
    enum : uint32_t { kDormant = 0, kStartRequested = 1, kPlaying = 2, kFinished = 3 };

    CoreAudioSoundInstance(CoreAudioSoundManager* manager, CoreAudioSoundBuffer* buffer,
                           const AudioStreamBasicDescription& format, ChannelLock* channelLock, uint32_t createdAt);
    ~CoreAudioSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void SetBaseRate(double rate) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetMasterVolumeIdx(int volumeIdx) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    // Drops the buffer, lock and converter: the instance plays nothing and is
    // deleted by its holder's Release.
    void Zombify();
    // Applies the raised flags after a render cycle (render thread, or the
    // main thread holding the channel lock).
    int DoPostRenderMaintenance(AudioUnit mixer, uint32_t bus, double masterVolume);
    void RaiseFlag(Flag flag);

    bool IsDormant() const { return mState.load() == kDormant; }
    bool IsFree() const { return IsDormant() && mReleased; }
    bool IsSelfReleasing() const { return mReleased && mRequestAutoRelease; }
    // Whether the holder has let go: free, self-releasing, a release pending,
    // or a self-releasing play not yet started.
    bool HolderLetGo() const;

    static int RenderProc(void* context, uint32_t* actionFlags, const hostkit::audio::TimeStamp* timeStamp,
                          uint32_t bus, uint32_t frames, AudioBufferList* io);
    static int ConverterProc(void* context, uint32_t* packets, AudioBufferList* data);

    CoreAudioSoundManager* mManager;
    CoreAudioSoundBuffer* mBuffer;
    AudioStreamBasicDescription mFormat;
    std::unique_ptr<hostkit::audio::Converter> mConverter;
    uint32_t mPacketPos = 0;
    bool mLooping = false;
    bool mReleased = false;
    bool mRequestLoop = false;
    bool mRequestAutoRelease = false;
    int mBasePan = 0;
    int mPan = 0;
    int mMasterVolumeIdx = 0;
    double mBaseVolume = 1.0;
    double mVolume = 1.0;
    double mPitch = 1.0;
    double mBaseRate = 1.0;
    std::atomic<uint32_t> mState{kDormant};
    std::atomic<uint32_t> mMaintenanceFlags{0};
    ChannelLock* mChannelLock;
    uint32_t mCreatedAt;

private:
    bool TestAndClear(Flag flag);
    int FeedAudioUnit(uint32_t* actionFlags, uint32_t frames, AudioBufferList* io);
    int FeedConverter(uint32_t* packets, AudioBufferList* data);
};

} // namespace Vilo
