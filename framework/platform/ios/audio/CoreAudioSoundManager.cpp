/*
 * Plays sound effects by holding each loaded sound in a slot found by id and giving each instance
 * one of 32 channels, whose index is also its mixer bus and its lock. Enable builds the units, a
 * load fills a slot, and GetSoundInstance then ties a slot to a free channel. Volume changes raise
 * flags on the instances, and RenderNotification applies them on the render thread after a cycle.
 * That thread only tries the channel locks, while the main thread takes one before it empties or
 * deletes what a channel holds. Samples may be freed only after the channels using them are empty.
 */
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"

#include <cstring>
#include <vector>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/platform/ios/ViloThread.h"
#include "framework/platform/ios/audio/CoreAudioSoundInstance.h"
#include "hostkit/log/Log.h"

namespace Vilo {

using hostkit::audio::FourCC;

// Counts update steps for the repeat limit in GetSoundInstance. It is static, so Update on one
// manager advances it for all of them.
uint32_t CoreAudioSoundManager::m_UpdateCounter = 0;

namespace {

// The most sample bytes one sound may hold: a file claiming more is refused
// before anything is allocated.
constexpr uint64_t kMaxSoundBytes = 256ull << 20;

void LogLoadFailure(const std::string& name, const char* why) {
    hostkit::log::Write(hostkit::log::Stream::Out, "Sound \"" + name + "\" not loaded: " + why + "\n");
}

} // namespace

double SoundManager::GetVolume(int) { return 0.0; }
int SoundManager::GetDefaultVolumeIdx() { return 0; }
void SoundManager::SetDefaultVolumeIdx(int) {}

// Creates no audio units: until Enable(true) runs, Initialized is false and GetSoundInstance
// returns null, though sounds can already be loaded.
CoreAudioSoundManager::CoreAudioSoundManager()
    : mSoundBuffers(std::make_unique<std::array<CoreAudioSoundBuffer, kMaxSounds>>()) {
    StatusCheckedCall(hostkit::audio::session::Initialize(), "AudioSessionInitialize( NULL, NULL, NULL, this )");
    for (auto& v : mVolumes) v = 1.0;
    for (auto& c : mChannels) c = nullptr;
}

// The units go first, so rendering has stopped and the channels are empty before ReleaseSounds
// frees the samples they were reading.
CoreAudioSoundManager::~CoreAudioSoundManager() {
    ReleaseAudioUnits();
    ReleaseSounds();
}

bool CoreAudioSoundManager::Initialized() { return mOutputUnit != nullptr; }

// Acts only on a change of state, so repeated calls with the same value do nothing. Loaded sounds
// survive switching off; the instances on the channels do not.
void CoreAudioSoundManager::Enable(bool on) {
    if (on && !mEnabled) {
        CreateAudioUnits();
        mEnabled = true;
    } else if (!on && mEnabled) {
        mEnabled = false;
        ReleaseAudioUnits();
    }
}

void CoreAudioSoundManager::CreateAudioUnits() {
    if (mOutputUnit != nullptr) return;
    mOutputUnit = CreateAudioUnit(FourCC("auou"), FourCC("rioc"));
    mOutputUnit->AddRenderNotify(&RenderNotificationProc, this);
    mMixerUnit = CreateAudioUnit(FourCC("aumx"), FourCC("3dem"));
    mMixerUnit->SetBusCount(kChannels);
    ConnectAudioUnits(mOutputUnit, 0, mMixerUnit, 0);
    // The channels are cleared and unlocked before Start, because from then on RenderNotification
    // may look at them.
    for (int i = 0; i < kChannels; ++i) {
        mChannels[i] = nullptr;
        mChannelLocks[i].Unlock();
    }
    mOutputUnit->Initialize();
    mMixerUnit->Initialize();
    mOutputUnit->Start();
}

// Rendering stops first, and the channels are emptied while the mixer still exists, because
// EmptyChannel disconnects their buses on it. The null pointers at the end make a second call
// return at once and GetSoundInstance refuse.
void CoreAudioSoundManager::ReleaseAudioUnits() {
    if (mOutputUnit == nullptr) return;
    StatusCheckedCall(mOutputUnit->Stop(), "::AudioOutputUnitStop( mOutputUnit )");
    ReleaseChannels();
    StatusCheckedCall(mMixerUnit->Uninitialize(), "::AudioUnitUninitialize( mMixerUnit )");
    StatusCheckedCall(mOutputUnit->Uninitialize(), "::AudioUnitUninitialize( mOutputUnit )");
    DestroyAudioUnit(mMixerUnit);
    DestroyAudioUnit(mOutputUnit);
    mMixerUnit = nullptr;
    mOutputUnit = nullptr;
}

bool CoreAudioSoundManager::LoadSound(unsigned id, const std::string& name) {
    if (id >= kMaxSounds) return false;
    ReleaseSound(id);
    return LoadCoreAudioFile(id, name + ".caf");
}

unsigned CoreAudioSoundManager::LoadSound(const std::string& name) {
    for (unsigned id = 0; id < kMaxSounds; ++id)
        if ((*mSoundBuffers)[id].mName == name) return id;
    // Searches from the top, 4095 down to 0, while GetFreeSoundId searches from 0 up, so ids
    // picked here keep away from the low ones. The test runs before the decrement, which lets id 0
    // be tried and stops the unsigned counter from wrapping.
    for (unsigned id = kMaxSounds; id-- > 0;) {
        if ((*mSoundBuffers)[id].mBufferList == nullptr) return LoadSound(id, name) ? id : kNoSound;
    }
    return kNoSound;
}

// Tries the resource groups first and uses the disk only when they yield no resident bytes. Once
// they do, the result of the memory load is final, with no second try from disk. The disk path
// copies the samples into memory the slot allocates.
bool CoreAudioSoundManager::LoadCoreAudioFile(unsigned id, const std::string& path) {
    ViloAppBase* app = gViloAppBase;
    ResStreamsManager* streams = app ? app->mResStreamsManager : nullptr;
    if (streams != nullptr && streams->IsInitialized()) {
        // A group that is already loaded is preferred, which spares loading another. If both
        // lookups give -1, the file belongs to no group and is read from disk.
        int group = streams->GetLoadedGroupForFile(path);
        if (group == -1) group = static_cast<int>(streams->GetGroupForFile(path));
        const auto g = static_cast<unsigned>(group);
        if (group != -1 && (streams->IsGroupLoaded(g) || streams->ForceLoadGroup(g, path))) {
            unsigned char* bytes = nullptr;
            unsigned size = 0;
            if (streams->GetResidentFileBuffer(g, path, &bytes, &size))
                return LoadCoreAudioFileFromMemory(id, path, bytes, size);
        }
    }
    if (gFileDriver == nullptr) return false;
    const std::string full = gFileDriver->FixPath(GetAppFullPath(path));
    std::unique_ptr<hostkit::audio::File> file = hostkit::audio::File::Open(full);
    if (!file) return false;
    CoreAudioSoundBuffer& slot = (*mSoundBuffers)[id];
    slot.mName = path;
    uint64_t bytes = 0, packets = 0;
    if (!ReadFileFacts(*file, slot, bytes, packets)) return false;
    const auto count = static_cast<uint32_t>(packets);
    slot.AllocateWithPacketCount(count);
    auto* data = static_cast<uint8_t*>(slot.GetInterleavedDataPtr());
    const uint32_t size = slot.GetInterleavedDataSize();
    uint32_t read = 0, filled = 0;
    // A read may return fewer packets than asked: with 1000 wanted and 600 delivered, the next
    // asks for 400 from packet 600, written after the bytes so far. An error or an empty read ends
    // the loop, and the totals below then report failure.
    while (read < count && filled < size) {
        uint32_t n = count - read, got = 0;
        if (file->ReadPackets(read, &n, &got, data + filled) != 0 || n == 0) break; // no more to come
        read += n;
        filled += got;
    }
    return read == count && filled == size;
}

// The caller sets the slot's name beforehand, since the log lines take it from there.
bool CoreAudioSoundManager::ReadFileFacts(hostkit::audio::File& file, CoreAudioSoundBuffer& slot, uint64_t& bytes,
                                          uint64_t& packets) {
    if (file.GetFormat(slot.mFormat) != 0) {
        LogLoadFailure(slot.mName, "its sample format cannot be played");
        return false;
    }
    if (file.GetByteCount(bytes) != 0 || file.GetPacketCount(packets) != 0) return false;
    // With 4-byte packets, 67,108,864 packets come to exactly the limit and pass; one more is
    // refused.
    if (packets * slot.mFormat.bytesPerPacket > kMaxSoundBytes) {
        LogLoadFailure(slot.mName, "too large");
        return false;
    }
    return true;
}

// Copies no samples: the slot ends up pointing into the caller's block. To find where the samples
// start, it reads one packet and notes the position at which the file reader asks for it.
bool CoreAudioSoundManager::LoadCoreAudioFileFromMemory(unsigned id, const std::string& name, unsigned char* bytes,
                                                        uint32_t size) {
    // The block as a file; the first read after `recordOffset` is set tells
    // where the samples begin. Reads never go past the block.
    struct Record {
        unsigned char* bytes;
        uint32_t size;
        uint32_t dataOffset = 0xFFFFFFFF;
        bool recordOffset = false;
    } record{bytes, size};
    hostkit::audio::File::Callbacks callbacks;
    // The callbacks hold record by reference; it is declared before file and so outlives it.
    callbacks.read = [&record](int64_t position, size_t count, void* buffer) -> size_t {
        if (position < 0 || position >= record.size) return 0;
        // Clips the read at the end of the block: 20 bytes asked at position 90 of 100 give 10.
        const size_t n = std::min<size_t>(count, record.size - static_cast<uint32_t>(position));
        std::memcpy(buffer, record.bytes + position, n);
        if (record.recordOffset) {
            record.dataOffset = static_cast<uint32_t>(position);
            record.recordOffset = false;
        }
        return n;
    };
    callbacks.size = [&record] { return static_cast<int64_t>(record.size); };
    std::unique_ptr<hostkit::audio::File> file = hostkit::audio::File::Open(std::move(callbacks));
    if (!file) return false;
    CoreAudioSoundBuffer& slot = (*mSoundBuffers)[id];
    slot.mName = name;
    uint64_t byteCount = 0, packets = 0;
    if (!ReadFileFacts(*file, slot, byteCount, packets)) return false;
    if (packets > 0) {
        // One packet into scratch of its own size, to learn the offset.
        std::vector<uint8_t> scratch(slot.mFormat.bytesPerPacket);
        // Armed only now, because opening the file and reading its facts go through the same
        // callback and would record a header position instead.
        record.recordOffset = true;
        uint32_t n = 1, got = 0;
        // The result is not looked at: if no byte was fetched, dataOffset still holds 0xFFFFFFFF
        // and the check below refuses the file.
        file->ReadPackets(0, &n, &got, scratch.data());
        record.recordOffset = false;
    } else {
        // Without packets there is nothing to probe, so the data is taken to end with the block. A
        // byte count of 0 in a 500-byte block gives offset 500, which passes below as an empty
        // range. The minimum keeps the subtraction from wrapping.
        record.dataOffset = size - static_cast<uint32_t>(std::min<uint64_t>(byteCount, size));
    }
    // The sum is made in 64 bits so that it cannot wrap. In a 1000-byte block with offset 100, 900
    // sample bytes fit and 901 are refused.
    if (record.dataOffset == 0xFFFFFFFF || uint64_t(record.dataOffset) + byteCount > size
        || byteCount != packets * slot.mFormat.bytesPerPacket) {
        LogLoadFailure(name, "its sample data lies outside the file");
        return false;
    }
    slot.SetResidentBuffer(bytes + record.dataOffset, static_cast<uint32_t>(byteCount));
    return true;
}

// Empties every channel that uses the slot before freeing its data, because the render thread
// pulls samples through those instances. Unlike the render thread, this waits for each lock. An id
// with nothing loaded is ignored.
void CoreAudioSoundManager::ReleaseSound(unsigned id) {
    if (id >= kMaxSounds) return;
    CoreAudioSoundBuffer& slot = (*mSoundBuffers)[id];
    if (slot.mBufferList == nullptr) return;
    for (int i = 0; i < kChannels; ++i) {
        CoreAudioSoundInstance* instance = mChannels[i];
        if (instance == nullptr || instance->mBuffer != &slot) continue;
        mChannelLocks[i].Lock();
        EmptyChannel(i);
        mChannelLocks[i].Unlock();
    }
    slot.FreeData();
    slot.mName.clear();
}

void CoreAudioSoundManager::EmptyChannel(int channel) {
    CoreAudioSoundInstance* instance = mChannels[channel].exchange(nullptr);
    if (instance == nullptr) return;
    // Once the bus is off the render thread cannot reach the instance: its
    // callback only through the bus, its maintenance only under our lock.
    if (mMixerUnit != nullptr) ConnectRender(mMixerUnit, static_cast<uint32_t>(channel), nullptr, nullptr);
    // A holder that has not let go still has the pointer and will call Release on it, so deleting
    // the instance here would leave that pointer dangling.
    if (instance->HolderLetGo())
        delete instance;
    else
        instance->Zombify();
}

void CoreAudioSoundManager::SetVolume(double volume) { SetVolume(0, volume); }

// The new volume is stored before the flags are raised, so maintenance that sees a flag reads the
// new value. All instances are flagged whatever their index; each is then given the volume of its
// own index.
void CoreAudioSoundManager::SetVolume(int volumeIdx, double volume) {
    if (volumeIdx < 0 || volumeIdx >= kVolumeCount) return;
    mVolumes[volumeIdx] = volume;
    for (auto& channel : mChannels)
        if (CoreAudioSoundInstance* instance = channel) instance->RaiseFlag(CoreAudioSoundInstance::kVolume);
}

double CoreAudioSoundManager::VolumeOf(int volumeIdx) const {
    return volumeIdx >= 0 && volumeIdx < kVolumeCount ? mVolumes[volumeIdx].load() : 0.0;
}

// Changes the slot alone and raises no flag, so instances already on a channel are not told. An id
// with nothing loaded is accepted too.
bool CoreAudioSoundManager::SetBaseVolume(unsigned id, double volume) {
    if (id >= kMaxSounds) return false;
    (*mSoundBuffers)[id].mBaseVolume = volume;
    return true;
}

bool CoreAudioSoundManager::SetBasePan(unsigned id, int pan) {
    if (id >= kMaxSounds) return false;
    (*mSoundBuffers)[id].mBasePan = pan;
    return true;
}

// Returns an instance known to both its channel and the caller, who must let go with Release
// before the channel can be reused. Null means no units, nothing loaded, a repeat too soon or no
// free channel.
SoundInstance* CoreAudioSoundManager::GetSoundInstance(unsigned id) {
    if (id >= kMaxSounds || mOutputUnit == nullptr) return nullptr;
    CoreAudioSoundBuffer* buffer = &(*mSoundBuffers)[id];
    if (buffer->mBufferList == nullptr) return nullptr;
    // Limits repeats of one sound: if an instance made at step 100 is still playing, requests are
    // refused through step 109 and accepted from 110. Unsigned subtraction keeps this right when
    // the counter wraps: 3 minus 0xFFFFFFFE is 5.
    for (auto& channel : mChannels) {
        const CoreAudioSoundInstance* other = channel;
        if (other != nullptr && other->mBuffer == buffer
            && other->mState.load() == CoreAudioSoundInstance::kPlaying && m_UpdateCounter - other->mCreatedAt < 10)
            return nullptr;
    }
    const int channel = FindFreeChannel();
    if (channel < 0 || buffer->mBufferList == nullptr) return nullptr;
    const AudioStreamBasicDescription format = mMixerUnit->InputFormat(static_cast<uint32_t>(channel));
    auto* instance = new CoreAudioSoundInstance(this, buffer, format, &mChannelLocks[channel], m_UpdateCounter);
    mChannels[channel] = instance;
    return instance;
}

// Skips a channel whose lock is taken instead of waiting for it. Released instances that have gone
// dormant are deleted here, when their channel is needed again.
int CoreAudioSoundManager::FindFreeChannel() {
    for (int i = 0; i < kChannels; ++i) {
        if (!mChannelLocks[i].TryLock()) continue;
        CoreAudioSoundInstance* instance = mChannels[i];
        if (instance == nullptr) {
            mChannelLocks[i].Unlock();
            return i;
        }
        if (instance->IsFree()) {
            // RenderNotification loads the channel pointer only under this lock, so it cannot pick
            // up the deleted instance before null is stored.
            delete instance;
            mChannels[i] = nullptr;
            mChannelLocks[i].Unlock();
            return i;
        }
        mChannelLocks[i].Unlock();
    }
    return -1;
}

void CoreAudioSoundManager::ReleaseSounds() {
    for (unsigned id = 0; id < kMaxSounds; ++id) ReleaseSound(id);
}

// Returns only after a pass that found no channel locked. If channel 5 is busy, the first pass
// empties the others and, after a short sleep, the next one comes back for it.
void CoreAudioSoundManager::ReleaseChannels() {
    // Channels whose lock the render thread holds are looked at again.
    for (bool busy = true; busy;) {
        busy = false;
        for (int i = 0; i < kChannels; ++i) {
            if (mChannels[i].load() == nullptr) continue;
            if (!mChannelLocks[i].TryLock()) {
                busy = true;
                continue;
            }
            EmptyChannel(i);
            mChannelLocks[i].Unlock();
        }
        if (busy) ViloSleep(1);
    }
}

double CoreAudioSoundManager::GetMasterVolume() {
    float volume = 0;
    if (mOutputUnit != nullptr) mOutputUnit->GetParameter(hostkit::audio::kParamVolume, 0, volume);
    return volume;
}

// The value lives in the output unit alone: without units it is dropped, and GetMasterVolume
// reports 0.
void CoreAudioSoundManager::SetMasterVolume(double volume) {
    if (mOutputUnit != nullptr) mOutputUnit->SetParameter(hostkit::audio::kParamVolume, 0, static_cast<float>(volume));
}

void CoreAudioSoundManager::Flush() {}

void CoreAudioSoundManager::StopAllSounds() {
    for (auto& channel : mChannels) {
        CoreAudioSoundInstance* instance = channel;
        if (instance == nullptr) continue;
        // Read before Stop, so the choice rests on how the sound was playing. A self-releasing
        // instance has no holder left to call Release, so that is done here.
        const bool selfReleasing = instance->IsSelfReleasing();
        instance->Stop();
        if (selfReleasing) instance->Release();
    }
}

// Reserves nothing: the same id comes back until a sound is loaded into it.
unsigned CoreAudioSoundManager::GetFreeSoundId() {
    for (unsigned id = 0; id < kMaxSounds; ++id)
        if ((*mSoundBuffers)[id].mBufferList == nullptr) return id;
    return kNoSound;
}

unsigned CoreAudioSoundManager::GetNumSounds() {
    unsigned n = 0;
    for (const CoreAudioSoundBuffer& b : *mSoundBuffers) n += b.mBufferList != nullptr;
    return n;
}

void CoreAudioSoundManager::Update() { ++m_UpdateCounter; }

// The context is the manager that CreateAudioUnits passed when it registered this callback.
int CoreAudioSoundManager::RenderNotificationProc(void* context, uint32_t* actionFlags,
                                                  const hostkit::audio::TimeStamp*, uint32_t, uint32_t,
                                                  AudioBufferList*) {
    return static_cast<CoreAudioSoundManager*>(context)->RenderNotification(*actionFlags);
}

int CoreAudioSoundManager::RenderNotification(uint32_t actionFlags) {
    if (!(actionFlags & hostkit::audio::kRenderPostRender)) return 0;
    for (int i = 0; i < kChannels; ++i) {
        // The render thread must not wait. A skipped channel keeps its raised flags, which are
        // applied after a later cycle.
        if (!mChannelLocks[i].TryLock()) continue;
        CoreAudioSoundInstance* instance = mChannels[i];
        if (instance != nullptr && !instance->IsDormant())
            instance->DoPostRenderMaintenance(mMixerUnit, static_cast<uint32_t>(i), VolumeOf(instance->mMasterVolumeIdx));
        mChannelLocks[i].Unlock();
    }
    return 0;
}

} // namespace Vilo
