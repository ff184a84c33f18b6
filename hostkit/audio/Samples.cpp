/*
 * Describes the linear PCM formats in use, 16-bit signed and 32-bit float, and converts samples
 * between them and interleaved float. Supported is the gate: Decode and Encode do no checks of
 * their own and rely on formats that passed it. Both find samples through SampleAt, which hides
 * whether channels share a buffer; Decode also maps channel counts, while Encode expects the count
 * to match already.
 */
#include "hostkit/audio/Samples.h"

#include <algorithm>
#include <cstring>

namespace hostkit::audio {

StreamFormat Pcm16(double sampleRate, uint32_t channels, bool bigEndian, bool nonInterleaved) {
    StreamFormat f;
    f.sampleRate = sampleRate;
    f.formatId = kFormatLinearPCM;
    f.flags = kFlagSignedInteger | kFlagPacked | (bigEndian ? kFlagBigEndian : 0) | (nonInterleaved ? kFlagNonInterleaved : 0);
    // Sizes are per buffer: stereo takes 4 bytes a frame interleaved, but 2 when each channel has
    // its own buffer.
    f.bytesPerFrame = f.bytesPerPacket = nonInterleaved ? 2 : 2 * channels;
    f.framesPerPacket = 1;
    f.channelsPerFrame = channels;
    f.bitsPerChannel = 16;
    return f;
}

StreamFormat Float32(double sampleRate, uint32_t channels) {
    StreamFormat f;
    f.sampleRate = sampleRate;
    f.formatId = kFormatLinearPCM;
    f.flags = kFlagFloat | kFlagPacked;
    f.bytesPerFrame = f.bytesPerPacket = 4 * channels;
    f.framesPerPacket = 1;
    f.channelsPerFrame = channels;
    f.bitsPerChannel = 32;
    return f;
}

bool Supported(const StreamFormat& f) {
    // The channel limit keeps one buffer per channel within BufferList. Writing the rate test as
    // !(rate > 0) also rejects NaN.
    if (f.formatId != kFormatLinearPCM || f.framesPerPacket != 1 || f.channelsPerFrame < 1
        || f.channelsPerFrame > kMaxBuffers || !(f.sampleRate > 0) || f.sampleRate > 1e6)
        return false;
    const bool isFloat = (f.flags & kFlagFloat) != 0;
    if (isFloat ? f.bitsPerChannel != 32 : (f.bitsPerChannel != 16 || !(f.flags & kFlagSignedInteger)))
        return false;
    const uint32_t perChannel = f.bitsPerChannel / 8;
    const uint32_t expected = (f.flags & kFlagNonInterleaved) ? perChannel : perChannel * f.channelsPerFrame;
    // SampleAt steps by these sizes, so padded frames are refused.
    return f.bytesPerPacket == expected && f.bytesPerFrame == expected;
}

namespace detail {

namespace {

float ReadSample(const StreamFormat& f, const uint8_t* p) {
    if (f.flags & kFlagFloat) {
        uint32_t bits;
        // Copied bytewise because p need not be aligned, and swapped as an integer before the bits
        // are treated as a float.
        std::memcpy(&bits, p, 4);
        if (f.flags & kFlagBigEndian)
            bits = __builtin_bswap32(bits);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    uint16_t bits;
    std::memcpy(&bits, p, 2);
    if (f.flags & kFlagBigEndian)
        bits = __builtin_bswap16(bits);
    // The cast to int16_t restores the sign before scaling: -32768 becomes -1.0 and 16384 becomes
    // 0.5.
    return static_cast<float>(static_cast<int16_t>(bits)) / 32768.0f;
}

void WriteSample(const StreamFormat& f, float v, uint8_t* p) {
    if (f.flags & kFlagFloat) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        if (f.flags & kFlagBigEndian)
            bits = __builtin_bswap32(bits);
        std::memcpy(p, &bits, 4);
        return;
    }
    // Full scale 1.0 would give 32768, one more than int16_t holds, so it is clamped to 32767;
    // lrint then rounds instead of cutting off.
    const float scaled = std::clamp(v * 32768.0f, -32768.0f, 32767.0f);
    auto bits = static_cast<uint16_t>(static_cast<int16_t>(std::lrint(scaled)));
    if (f.flags & kFlagBigEndian)
        bits = __builtin_bswap16(bits);
    std::memcpy(p, &bits, 2);
}

// Where channel c of frame k lives in data.
const uint8_t* SampleAt(const StreamFormat& f, const BufferList& data, uint32_t k, uint32_t c) {
    const uint32_t size = f.bitsPerChannel / 8;
    if (f.flags & kFlagNonInterleaved)
        return static_cast<const uint8_t*>(data.buffers[c].data) + size_t(k) * size;
    // In 16-bit stereo, frame 3 of channel 1 lies at 3 * 4 + 2 = 14 bytes.
    return static_cast<const uint8_t*>(data.buffers[0].data) + size_t(k) * f.bytesPerFrame + size_t(c) * size;
}

} // namespace

void Decode(const StreamFormat& in, const BufferList& data, uint32_t first, uint32_t frames, uint32_t outChannels,
            float* out) {
    const uint32_t inChannels = in.channelsPerFrame;
    constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    // The exact flag match rules out float, big-endian and non-interleaved data at once, so one
    // plain loop over buffer 0 is enough.
    if (kLittleEndianHost && in.flags == (kFlagSignedInteger | kFlagPacked) && inChannels == outChannels) {
        // Native 16-bit samples, channel for channel: the common case.
        const int16_t* p = static_cast<const int16_t*>(data.buffers[0].data) + size_t(first) * inChannels;
        for (size_t n = 0; n < size_t(frames) * inChannels; ++n)
            out[n] = static_cast<float>(p[n]) * (1.0f / 32768.0f);
        return;
    }
    for (uint32_t k = 0; k < frames; ++k) {
        const uint32_t frame = first + k;
        float* o = out + size_t(k) * outChannels;
        // Mono is copied to every output channel.
        if (inChannels == 1) {
            const float v = ReadSample(in, SampleAt(in, data, frame, 0));
            for (uint32_t c = 0; c < outChannels; ++c)
                o[c] = v;
        } else if (outChannels == 1) {
            float sum = 0;
            for (uint32_t c = 0; c < inChannels; ++c)
                sum += ReadSample(in, SampleAt(in, data, frame, c));
            // The average, not the sum, so mixing down cannot exceed the loudest input: 0.5 and
            // 0.25 give 0.375.
            o[0] = sum / static_cast<float>(inChannels);
        } else {
            // Otherwise channels map by index: 6 to 2 keeps the first two, and 2 to 4 leaves the
            // last two silent.
            for (uint32_t c = 0; c < outChannels; ++c)
                o[c] = c < inChannels ? ReadSample(in, SampleAt(in, data, frame, c)) : 0.0f;
        }
    }
}

// First offsets only the destination, so successive calls can fill data piece by piece while in is
// read from its start each time.
void Encode(const StreamFormat& format, const float* in, uint32_t first, uint32_t frames, BufferList& data) {
    const uint32_t channels = format.channelsPerFrame;
    for (uint32_t k = 0; k < frames; ++k)
        for (uint32_t c = 0; c < channels; ++c)
            WriteSample(format, in[size_t(k) * channels + c],
                        const_cast<uint8_t*>(SampleAt(format, data, first + k, c)));
}

} // namespace detail
} // namespace hostkit::audio
