#pragma once

#include "hostkit/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Reading and writing linear-PCM frames as floats, and the linear
// interpolation both the converter and the mixer use to change rate.
namespace hostkit::audio::detail {

// Reads frames frames from packet offset `first` of data (format `in`) into
// out as floats of outChannels interleaved channels: mono input is copied to
// every channel, many channels go to mono as their average, otherwise
// channels map in order (missing ones silent).
void Decode(const StreamFormat& in, const BufferList& data, uint32_t first, uint32_t frames, uint32_t outChannels,
            float* out);
// Writes frames interleaved float frames (format's channel count) into
// packet offset `first` of data, in the given format; values are clipped.
void Encode(const StreamFormat& format, const float* in, uint32_t first, uint32_t frames, BufferList& data);

// Streams frames at one rate out at another. Input is fetched in chunks into
// a caller-owned buffer; the last frame of the previous chunk is kept so the
// interpolation runs across chunk and call boundaries without a seam.
class Resampler {
public:
    explicit Resampler(uint32_t channels = 1) : mChannels(channels) {}
    // Back to the start: the first frame fetched is the first given out.
    void Reset() {
        mPos = 1;
        mAvail = 0;
        for (float& v : mLast)
            v = 0;
    }
    // Produces up to frames output frames at `step` input frames per output
    // frame into out. fetch(chunk) fills the chunk buffer and answers the
    // frames it holds, 0 at the end of input (a later call fetches again).
    // Answers the frames produced.
    template <class Fetch>
    uint32_t Run(float* out, uint32_t frames, double step, float* chunk, Fetch&& fetch) {
        uint32_t produced = 0;
        while (produced < frames) {
            // Index 0 is the frame kept from before; chunk frame j is j + 1.
            const auto i = static_cast<uint32_t>(mPos);
            const double f = mPos - i;
            if ((f > 0 ? i + 1 : i) > mAvail) {
                if (mAvail > 0) {
                    for (uint32_t c = 0; c < mChannels; ++c)
                        mLast[c] = chunk[(mAvail - 1) * mChannels + c];
                    mPos -= mAvail;
                }
                mAvail = fetch(chunk);
                if (mAvail == 0)
                    return produced;
                continue;
            }
            if (step == 1.0 && f == 0 && i >= 1) {
                // The same rate on a frame boundary: the frames as they are.
                const uint32_t n = std::min(frames - produced, mAvail - i + 1);
                std::copy(chunk + (i - 1) * mChannels, chunk + (i - 1 + n) * mChannels, out + produced * mChannels);
                produced += n;
                mPos += n;
                continue;
            }
            for (uint32_t c = 0; c < mChannels; ++c) {
                const float a = i == 0 ? mLast[c] : chunk[(i - 1) * mChannels + c];
                const float b = f > 0 ? chunk[i * mChannels + c] : a;
                out[produced * mChannels + c] = static_cast<float>(a + (b - a) * f);
            }
            ++produced;
            mPos += step;
        }
        return produced;
    }

private:
    uint32_t mChannels;
    double mPos = 1;
    uint32_t mAvail = 0;
    float mLast[kMaxBuffers] = {};
};

// 10^(dB/20); -120 dB and below are silence.
inline float DbToGain(float db) {
    return db <= -120.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

} // namespace hostkit::audio::detail
