#pragma once

#include <string>

#include "framework/platform/ios/audio/AudioUtils.h"

namespace Vilo {

// One loaded sound: its file's format and sample data, and the defaults of
// new instances.
class CoreAudioSoundBuffer {
public:
    CoreAudioSoundBuffer() = default;
    ~CoreAudioSoundBuffer();
    CoreAudioSoundBuffer(const CoreAudioSoundBuffer&) = delete;
    CoreAudioSoundBuffer& operator=(const CoreAudioSoundBuffer&) = delete;

    // Plays from the caller's bytes, which must outlive the sound.
    void SetResidentBuffer(void* data, uint32_t size);
    void AllocateWithPacketCount(uint32_t packets);
    // Frees owned data; the slot holds nothing afterwards.
    void FreeData();
    void* GetInterleavedDataPtr() const;
    uint32_t GetInterleavedDataSize() const;
    uint32_t GetPacketCount() const;

    std::string mName;
    AudioStreamBasicDescription mFormat;
    AudioBufferList* mBufferList = nullptr;
    double mBaseVolume = 1.0;
    int mBasePan = 0;
    bool mOwnsData = true;
};

} // namespace Vilo
