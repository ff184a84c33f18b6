#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/ios/audio/AudioUtils.h"
#include "hostkit/audio/Audio.h"

namespace Vilo {

// Copies source's bytes into dest when dest can hold them; answers whether
// it did. The queue's buffers carry PCM only, so there are no packet
// descriptions to copy.
bool CopyAudioQueueBuffer(hostkit::audio::Queue::Buffer* dest, const hostkit::audio::Queue::Buffer* source);

// One song streamed from its file through the music queue: three buffers
// that play and three primed copies of its first three buffers, so that a
// start does not wait for the disk.
class CoreAudioMusicStream {
public:
    using Queue = hostkit::audio::Queue;
    static constexpr int kBuffers = 3;

    explicit CoreAudioMusicStream(int id) : mId(id) {}

    bool Open(const std::string& path);
    void DeriveBufferSize(uint32_t maxPacketSize, double seconds);
    void AllocateBuffers(Queue* queue);
    void Prime(Queue* queue);
    void Start(Queue* queue, bool loop);
    // Refills a buffer the queue has played (queue thread).
    void FeedAudioQueue(Queue* queue, Queue::Buffer* buffer);
    void DisposeBuffers(Queue* queue);
    void Close(Queue* queue);
    const std::string& Path() const { return mPath; }

    int mId;
    AudioStreamBasicDescription mFormat;
    uint32_t mMagicCookieSize = 0;
    std::vector<uint8_t> mMagicCookie;
    Queue::Buffer* mBuffers[kBuffers] = {};
    Queue::Buffer* mPrimedBuffers[kBuffers] = {};
    std::unique_ptr<hostkit::audio::File> mAudioFile;
    uint32_t mBufferByteSize = 0;
    uint32_t mNumPrimedPackets = 0;
    std::atomic<int64_t> mCurrentPacket{0};
    uint32_t mNumPacketsToRead = 0;
    int64_t mPacketCount = 0;
    int32_t mPrimingFrames = 0;
    int32_t mRemainderFrames = 0;
    std::atomic<bool> mDone{true};
    std::atomic<bool> mLoop{false};

private:
    // Reads up to mNumPacketsToRead packets from `first` into the buffer;
    // answers the packets read.
    uint32_t ReadInto(Queue::Buffer* buffer, int64_t first, const char* text);
    std::string mPath;
};

} // namespace Vilo
