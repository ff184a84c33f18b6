/*
 * Plays one sound on a mixer bus. Play, Stop and the setters store values and raise bits in
 * mMaintenanceFlags; DoPostRenderMaintenance takes the bits, makes the mixer calls and moves the
 * state from dormant through start requested, playing and finished back to dormant. While
 * connected, the mixer pulls audio through RenderProc into FeedAudioUnit, whose converter pulls
 * packets through ConverterProc from FeedConverter. That last step sets kFinished at the sound's
 * end, and maintenance then disconnects the bus.
 */
#include "framework/platform/ios/audio/CoreAudioSoundInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/platform/ios/audio/CoreAudioSoundBuffer.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"

namespace Vilo {

namespace {

// The platform numbers flag bits from the top of each byte: bit n is mask
// 0x80 >> (n mod 8) in byte n / 8 of the word.
uint32_t FlagMask(int n) {
    const uint32_t inByte = 0x80u >> (n % 8);
    uint8_t bytes[4] = {};
    bytes[n / 8] = static_cast<uint8_t>(inByte);
    uint32_t mask;
    std::memcpy(&mask, bytes, 4);
    return mask;
}

} // namespace

CoreAudioSoundInstance::CoreAudioSoundInstance(CoreAudioSoundManager* manager, CoreAudioSoundBuffer* buffer,
                                               const AudioStreamBasicDescription& format, ChannelLock* channelLock,
                                               uint32_t createdAt)
    : mManager(manager), mBuffer(buffer), mFormat(format),
      mConverter(hostkit::audio::Converter::New(buffer->mFormat, format)), mBasePan(buffer->mBasePan),
      mBaseVolume(buffer->mBaseVolume), mChannelLock(channelLock), mCreatedAt(createdAt) {
    // All three count as changed from the start, so a pass that finds them raised on a started
    // instance sends them even if no setter was called.
    RaiseFlag(kVolume);
    RaiseFlag(kPan);
    RaiseFlag(kRate);
}

CoreAudioSoundInstance::~CoreAudioSoundInstance() = default;

void CoreAudioSoundInstance::RaiseFlag(Flag flag) { mMaintenanceFlags.fetch_or(FlagMask(flag)); }

// Clears the bit and answers whether it was set in one atomic step, so a bit raised by another
// thread in between is not lost.
bool CoreAudioSoundInstance::TestAndClear(Flag flag) {
    const uint32_t mask = FlagMask(flag);
    return (mMaintenanceFlags.fetch_and(~mask) & mask) != 0;
}

// Just a dormant instance starts. On one that is already playing, the next maintenance pass drops
// the kStart bit, and the new loop and release requests are not taken over.
bool CoreAudioSoundInstance::Play(bool looping, bool autoRelease) {
    if (mState.load() == kDormant) mState = kStartRequested;
    mRequestLoop = looping;
    mRequestAutoRelease = autoRelease;
    RaiseFlag(kStart);
    return true;
}

void CoreAudioSoundInstance::Stop() {
    if (mState.load() != kDormant) RaiseFlag(kStop);
}

// A zombie is deleted here, so the holder must not use the pointer afterwards. An active instance
// is released by the next maintenance pass, which disconnects its bus first.
void CoreAudioSoundInstance::Release() {
    if (mBuffer == nullptr) {
        delete this; // a zombie: nothing else refers to it
    } else if (mState.load() != kDormant) {
        RaiseFlag(kRelease);
    } else {
        mReleased = true;
    }
}

void CoreAudioSoundInstance::SetVolume(double volume) {
    mVolume = volume;
    RaiseFlag(kVolume);
}

void CoreAudioSoundInstance::SetBaseVolume(double volume) {
    mBaseVolume = volume;
    RaiseFlag(kVolume);
}

void CoreAudioSoundInstance::SetMasterVolumeIdx(int volumeIdx) {
    // An index outside the manager's volumes is ignored and the former one stays.
    if (volumeIdx < 0 || volumeIdx >= CoreAudioSoundManager::kVolumeCount) return;
    mMasterVolumeIdx = volumeIdx;
    RaiseFlag(kVolume);
}

void CoreAudioSoundInstance::SetPan(int pan) {
    mPan = pan;
    RaiseFlag(kPan);
}

void CoreAudioSoundInstance::SetBasePan(int pan) {
    mBasePan = pan;
    RaiseFlag(kPan);
}

void CoreAudioSoundInstance::AdjustPitch(double semitones) {
    // The factor is the twelfth root of 2, so 12 semitones double the pitch and -12 halve it.
    // Maintenance limits the result to 0.5 to 1.1, so from 2 semitones up (1.122) the rate is held
    // at 1.1.
    mPitch = std::pow(1.0594630943592953, semitones);
    RaiseFlag(kRate);
}

void CoreAudioSoundInstance::SetBaseRate(double rate) {
    // A rate of 0 or less keeps the former one.
    if (rate > 0) mBaseRate = rate;
    RaiseFlag(kRate);
}

bool CoreAudioSoundInstance::IsPlaying() {
    if (mChannelLock == nullptr) return false;
    mChannelLock->Lock();
    // The kStart bit counts as playing, so the answer is true straight after Play, before
    // maintenance has connected the bus.
    const bool playing = mState.load() == kPlaying || (mMaintenanceFlags.load() & FlagMask(kStart)) != 0;
    mChannelLock->Unlock();
    return playing;
}

bool CoreAudioSoundInstance::IsReleased() { return IsDormant(); }

double CoreAudioSoundInstance::GetVolume() { return mVolume; }

bool CoreAudioSoundInstance::HolderLetGo() const {
    const uint32_t state = mState.load();
    if (state == kDormant) return mReleased;
    if (mMaintenanceFlags.load() & FlagMask(kRelease)) return true;
    // Before the start is carried out, the auto release choice is still in the request field;
    // maintenance copies it to mReleased.
    return state == kStartRequested ? mRequestAutoRelease : IsSelfReleasing();
}

// Cuts the instance off from its sound and channel. With no buffer, Release deletes it, IsPlaying
// answers false, and the converter callback has no packets to give.
void CoreAudioSoundInstance::Zombify() {
    mState = kDormant;
    mBuffer = nullptr;
    mChannelLock = nullptr;
    mConverter.reset();
}

// Applies the pending requests in a fixed order on a local copy of the state: start, stop, finish,
// release, then the mixer parameters. A start and a stop raised together therefore connect the bus
// and disconnect it again in one pass.
int CoreAudioSoundInstance::DoPostRenderMaintenance(AudioUnit mixer, uint32_t bus, double masterVolume) {
    uint32_t s = mState.load();
    // The bit is taken first, so it is cleared even when the state does not allow a start.
    if (TestAndClear(kStart) && s == kStartRequested) {
        mLooping = mRequestLoop;
        mReleased = mRequestAutoRelease;
        // Position and converter are rewound, or a replay would begin where the last one ended,
        // with leftover converter data.
        mPacketPos = 0;
        if (mConverter) mConverter->Reset();
        s = kPlaying;
        // The converter reads the state: it plays from here on.
        mState = s;
        ConnectRender(mixer, bus, &RenderProc, this);
    }
    if (TestAndClear(kStop) && s == kPlaying) {
        ConnectRender(mixer, bus, nullptr, nullptr);
        // A stopped instance stays with its holder even if it was started with auto release; one
        // that runs to its end keeps the flag.
        mReleased = false;
        s = kDormant;
    }
    // The converter may have handed out the last packet meanwhile.
    if (s == kPlaying && mState.load() == kFinished) s = kFinished;
    if (s == kFinished) {
        ConnectRender(mixer, bus, nullptr, nullptr);
        s = kDormant;
    }
    if (TestAndClear(kRelease)) {
        if (s != kDormant) {
            // A start that is only requested has no render callback connected yet.
            if (s != kStartRequested) ConnectRender(mixer, bus, nullptr, nullptr);
            s = kDormant;
        }
        mReleased = true;
    }
    if (TestAndClear(kVolume) && s != kDormant) {
        const double gain = masterVolume * mBaseVolume * mVolume;
        // Turns the gain into decibels: 1 gives 0 and 0.5 about -6. A gain of 0 has a logarithm of
        // minus infinity, which the floor turns into -120.
        const double level = std::max(-120.0, 20.0 * std::log10(gain));
        mixer->SetParameter(hostkit::audio::kParamGain, bus, static_cast<float>(level));
    }
    if (TestAndClear(kPan) && s != kDormant) {
        // 10000 stands for 180 degrees, so a base pan of 2000 plus a pan of 3000 gives 90.
        const double azimuth = (mBasePan + mPan) / 10000.0 * 180.0;
        mixer->SetParameter(hostkit::audio::kParamAzimuth, bus, static_cast<float>(azimuth));
    }
    if (TestAndClear(kRate) && s != kDormant) {
        const double rate = mBaseRate * std::clamp(mPitch, 0.5, 1.1);
        mixer->SetParameter(hostkit::audio::kParamRate, bus, static_cast<float>(rate));
    }
    mState = s;
    return 0;
}

int CoreAudioSoundInstance::RenderProc(void* context, uint32_t* actionFlags, const hostkit::audio::TimeStamp*,
                                       uint32_t, uint32_t frames, AudioBufferList* io) {
    return static_cast<CoreAudioSoundInstance*>(context)->FeedAudioUnit(actionFlags, frames, io);
}

int CoreAudioSoundInstance::ConverterProc(void* context, uint32_t* packets, AudioBufferList* data) {
    return static_cast<CoreAudioSoundInstance*>(context)->FeedConverter(packets, data);
}

// Fills the mixer's buffers completely whatever the converter yields. With 200 of 512 frames
// produced at 2 bytes each, the first 400 bytes are sound and the other 624 are zeroed.
int CoreAudioSoundInstance::FeedAudioUnit(uint32_t* actionFlags, uint32_t frames, AudioBufferList* io) {
    uint32_t produced = frames;
    int status = 0;
    if (mConverter)
        status = mConverter->Convert(&produced, &ConverterProc, this, io);
    else
        produced = 0;
    const uint32_t bytesPerFrame = mFormat.bytesPerPacket;
    for (uint32_t i = 0; i < io->count; ++i) {
        auto* data = static_cast<uint8_t*>(io->buffers[i].data);
        std::memset(data + size_t(produced) * bytesPerFrame, 0, size_t(frames - produced) * bytesPerFrame);
        io->buffers[i].bytes = frames * bytesPerFrame;
    }
    // Set just when no frame was produced; a partly filled buffer still has to be mixed.
    if (produced == 0) *actionFlags |= hostkit::audio::kRenderOutputIsSilence;
    return status;
}

// Lends the converter packets straight from the sound's memory, so that memory must stay valid
// while the converter reads. With 1000 packets, position 900 and 512 wanted, it gives 100; a
// looping sound then goes on from 0 at the next call, and any other is finished.
int CoreAudioSoundInstance::FeedConverter(uint32_t* packets, AudioBufferList* data) {
    if (mState.load() != kPlaying || mBuffer == nullptr || mBuffer->mBufferList == nullptr) {
        *packets = 0;
        return 0;
    }
    const uint32_t count = mBuffer->GetPacketCount();
    // The inner minimum keeps the unsigned subtraction from wrapping if the position lies past the
    // end.
    const uint32_t n = std::min(count - std::min(mPacketPos, count), *packets);
    ReferenceAudioPackets(*data, *mBuffer->mBufferList, mPacketPos, n, mBuffer->mFormat.bytesPerPacket);
    *packets = n;
    mPacketPos += n;
    if (mPacketPos >= count) {
        if (mLooping)
            mPacketPos = 0;
        else
            mState = kFinished;
    }
    return 0;
}

} // namespace Vilo
