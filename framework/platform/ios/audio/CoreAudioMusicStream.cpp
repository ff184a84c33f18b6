/*
 * Streams a song's packets from its file into queue buffers. Open comes first and fixes the buffer
 * size; Prime reads the song's opening into buffers that are never queued; Start copies those into
 * the playing set and queues it; FeedAudioQueue then refills each returned buffer from
 * mCurrentPacket on. The buffers must go back to the queue that made them before it is destroyed,
 * while the file stays open until Close.
 */
#include "framework/platform/ios/audio/CoreAudioMusicStream.h"

#include <algorithm>
#include <cstring>

#include "framework/foundation/Common.h"
#include "framework/platform/ios/IFileDriver.h"

namespace Vilo {

bool CoreAudioMusicStream::Open(const std::string& path) {
    if (gFileDriver == nullptr) return false;
    mAudioFile = hostkit::audio::File::Open(gFileDriver->FixPath(GetAppFullPath(path)));
    if (!mAudioFile) return false;
    mPath = path;
    uint32_t maxPacketSize = 0;
    // Read first, because DeriveBufferSize works from mFormat.
    mAudioFile->GetFormat(mFormat);
    mAudioFile->GetPacketSizeUpperBound(maxPacketSize);
    DeriveBufferSize(maxPacketSize, 0.5);
    uint64_t packets = 0;
    if (mAudioFile->GetPacketCount(packets) == 0) mPacketCount = static_cast<int64_t>(packets);
    // No codec cookie (and so no priming or remainder frames) in linear PCM.
    return true;
}

// Sizes a buffer for the given time and counts the packets it holds. At 44100 Hz with one frame
// and 4 bytes a packet, 0.5 seconds gives 88200 bytes and 22050 packets; a result of 8000 bytes
// would be raised to kMin, 16384.
void CoreAudioMusicStream::DeriveBufferSize(uint32_t maxPacketSize, double seconds) {
    constexpr uint32_t kMax = 0x50000, kMin = 0x4000;
    uint32_t bytes;
    if (mFormat.framesPerPacket != 0)
        bytes = static_cast<uint32_t>(mFormat.sampleRate / mFormat.framesPerPacket * seconds * maxPacketSize);
    else
        bytes = std::max(kMax, maxPacketSize);
    // Above kMax a size is kept only when it is no larger than one packet.
    if (bytes > kMax && bytes > maxPacketSize)
        bytes = kMax;
    else if (bytes < kMin)
        bytes = kMin;
    mBufferByteSize = bytes;
    // With a packet size of 0 the count is 0, which avoids the division and makes ReadInto ask for
    // nothing.
    mNumPacketsToRead = maxPacketSize == 0 ? 0 : bytes / maxPacketSize;
}

bool CopyAudioQueueBuffer(hostkit::audio::Queue::Buffer* dest, const hostkit::audio::Queue::Buffer* source) {
    if (dest->capacity < source->bytes) return false;
    dest->bytes = source->bytes;
    if (source->bytes > 0) std::memcpy(dest->data, source->data, source->bytes);
    return true;
}

void CoreAudioMusicStream::AllocateBuffers(Queue* queue) {
    for (auto& b : mBuffers) b = queue->AllocateBuffer(mBufferByteSize);
}

uint32_t CoreAudioMusicStream::ReadInto(Queue::Buffer* buffer, int64_t first, const char* text) {
    // Limited by the buffer's capacity as well; the 1 guards against a format whose bytesPerPacket
    // is 0.
    uint32_t packets = std::min(mNumPacketsToRead, buffer->capacity / std::max(1u, mFormat.bytesPerPacket));
    uint32_t bytes = 0;
    // A failed read leaves buffer->bytes as it was, which is why Prime sets it to 0 beforehand.
    if (StatusCheckedCall(mAudioFile->ReadPackets(first, &packets, &bytes, buffer->data), text) != 0) return 0;
    buffer->bytes = bytes;
    return packets;
}

void CoreAudioMusicStream::Prime(Queue* queue) {
    if (mBuffers[0] == nullptr) AllocateBuffers(queue);
    // Buffers already primed are kept, so CreateQueue, LoadMusic and Start can each call this
    // without a second read.
    if (mPrimedBuffers[0] != nullptr) return;
    mNumPrimedPackets = 0;
    for (auto& primed : mPrimedBuffers) {
        primed = queue->AllocateBuffer(mBufferByteSize);
        primed->bytes = 0;
        // Each buffer goes on where the one before it ended; after the end of a short song the
        // rest stay at 0 bytes.
        mNumPrimedPackets += ReadInto(primed, mNumPrimedPackets,
                                      "AudioFileReadPackets( mAudioFile, false, &numBytes, buffer->mPacketDescriptions, "
                                      "mNumPrimedPackets, &nPackets, buffer->mAudioData )");
    }
}

// The primed buffers are copied, not queued, because refills overwrite a queued buffer and the
// next start needs the opening again. At 22050 packets a buffer they hold 66150: a longer song
// goes on reading there, while a looping one of 50000 packets goes on at 0.
void CoreAudioMusicStream::Start(Queue* queue, bool loop) {
    Prime(queue);
    mDone = false;
    mLoop = loop;
    for (int k = 0; k < kBuffers; ++k) {
        Queue::Buffer* dest = mBuffers[k];
        if (!CopyAudioQueueBuffer(dest, mPrimedBuffers[k])) continue;
        if (dest->bytes == 0) continue; // a song shorter than the primed buffers
        StatusCheckedCall(queue->Enqueue(dest), "AudioQueueEnqueueBuffer( queue, mBuffers[k], 0, NULL )");
    }
    // A looping song that fits the primed buffers goes on from its start.
    mCurrentPacket = mLoop && mNumPrimedPackets >= mPacketCount ? 0 : mNumPrimedPackets;
}

void CoreAudioMusicStream::FeedAudioQueue(Queue* queue, Queue::Buffer* buffer) {
    // Once the end is reached, returned buffers are not queued again, so the queue runs dry.
    if (mDone) return;
    const int64_t first = mCurrentPacket;
    const uint32_t packets = ReadInto(buffer, first,
                                      "AudioFileReadPackets( mAudioFile, false, &numBytes, buffer->mPacketDescriptions, "
                                      "mCurrentPacket, &nPackets, buffer->mAudioData )");
    const auto trimStart = static_cast<uint32_t>(first == 0 ? mPrimingFrames : 0);
    uint32_t trimEnd = 0;
    // In a song of 100000 packets, a read from 88200 gets the last 11800 and lands exactly on the
    // end.
    mCurrentPacket = first + packets;
    // A read of nothing ends the song even where the file's packet count
    // promised more, so the queue never idles for ever.
    if (packets == 0 || mCurrentPacket >= mPacketCount) {
        trimEnd = static_cast<uint32_t>(mRemainderFrames);
        if (mLoop && packets > 0) {
            // The short last buffer is still queued below; the next callback reads from the start.
            mCurrentPacket = 0;
        } else {
            mDone = true;
            StatusCheckedCall(queue->Flush(), "AudioQueueFlush( queue )");
            StatusCheckedCall(queue->Stop(false), "AudioQueueStop( queue, false )");
        }
    }
    if (packets == 0) return;
    StatusCheckedCall(queue->Enqueue(buffer, trimStart, trimEnd),
                      "AudioQueueEnqueueBufferWithParameters( queue, buffer, 0, NULL, trimFramesAtStart, "
                      "trimFramesAtEnd, 0, NULL, NULL, NULL )");
}

void CoreAudioMusicStream::DisposeBuffers(Queue* queue) {
    for (auto* list : {mBuffers, mPrimedBuffers})
        for (int k = 0; k < kBuffers; ++k) {
            if (list[k] != nullptr && queue != nullptr) queue->FreeBuffer(list[k]);
            // An empty slot is what tells Prime to allocate again for a new queue.
            list[k] = nullptr;
        }
}

// A null queue suits only a stream that was never primed, as when LoadMusic rejects a format;
// buffers that existed would be forgotten without being freed.
void CoreAudioMusicStream::Close(Queue* queue) {
    DisposeBuffers(queue);
    mAudioFile.reset();
    mMagicCookie.clear();
    mMagicCookieSize = 0;
}

} // namespace Vilo
