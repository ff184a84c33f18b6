/*
 * Keeps a sound's samples in a buffer list that either owns its bytes or points at the caller's,
 * with mOwnsData recording which. mFormat must be set before the list is made, since both ways of
 * making one read it.
 */
#include "framework/platform/ios/audio/CoreAudioSoundBuffer.h"

namespace Vilo {

CoreAudioSoundBuffer::~CoreAudioSoundBuffer() { FreeData(); }

void CoreAudioSoundBuffer::SetResidentBuffer(void* data, uint32_t size) {
    // Comes before mOwnsData changes, because the old list must be freed by the old flag.
    FreeData();
    mOwnsData = false;
    mBufferList = NewAudioBufferList(1);
    const bool split = (mFormat.flags & hostkit::audio::kFlagNonInterleaved) != 0;
    mBufferList->buffers[0] = {split ? 1 : mFormat.channelsPerFrame, size, data};
}

void CoreAudioSoundBuffer::AllocateWithPacketCount(uint32_t packets) {
    FreeData();
    mOwnsData = true;
    mBufferList = AllocateAudioBuffer(mFormat, packets * mFormat.bytesPerPacket);
}

void CoreAudioSoundBuffer::FreeData() {
    if (mBufferList == nullptr) return;
    if (mOwnsData)
        DeallocateAudioBuffer(mBufferList);
    else
        DeleteAudioBufferList(mBufferList);
    mBufferList = nullptr;
}

void* CoreAudioSoundBuffer::GetInterleavedDataPtr() const {
    return mBufferList ? mBufferList->buffers[0].data : nullptr;
}

uint32_t CoreAudioSoundBuffer::GetInterleavedDataSize() const {
    return mBufferList ? mBufferList->buffers[0].bytes : 0;
}

// Counts whole packets in the first buffer: 4003 bytes at 4 a packet give 1000.
uint32_t CoreAudioSoundBuffer::GetPacketCount() const {
    return mFormat.bytesPerPacket == 0 ? 0 : GetInterleavedDataSize() / mFormat.bytesPerPacket;
}

} // namespace Vilo
