/*
 * Turns packets pulled from a caller's input procedure into frames of another rate, channel count
 * and sample layout. Each pull is decoded to float at the output's channel count, so the resampler
 * between the two ends works on output channels alone, and its result is encoded into the caller's
 * buffers. The resampler is kept from one Convert call to the next.
 */
#include "hostkit/audio/Samples.h"

#include <vector>

namespace hostkit::audio {
namespace {

class LinearConverter final : public Converter {
public:
    // Packets asked of the input procedure at a time.
    static constexpr uint32_t kChunkPackets = 512;

    // mStep counts input frames per output frame: 44100 Hz in and 48000 Hz out give 0.91875.
    LinearConverter(const StreamFormat& in, const StreamFormat& out)
        : mIn(in), mOut(out), mStep(in.sampleRate / out.sampleRate), mResampler(out.channelsPerFrame),
          mChunk(size_t(kChunkPackets) * out.channelsPerFrame), mFrames(size_t(kMaxCycleFrames) * out.channelsPerFrame) {
        mResampler.Reset();
    }

    OSStatus Convert(uint32_t* frames, InputProc input, void* context, BufferList* out) override {
        OSStatus status = 0;
        uint32_t produced = 0;
        const uint32_t channels = mOut.channelsPerFrame;
        while (produced < *frames && status == 0) {
            // mFrames holds kMaxCycleFrames frames, so longer requests are made in several rounds.
            const uint32_t want = std::min(*frames - produced, kMaxCycleFrames);
            const uint32_t got = mResampler.Run(mFrames.data(), want, mStep, mChunk.data(), [&](float* chunk) {
                uint32_t packets = kChunkPackets;
                BufferList data;
                status = input(context, &packets, &data);
                if (status != 0 || packets == 0)
                    return 0u;
                // mChunk has room for kChunkPackets only, whatever count the procedure answers.
                packets = std::min(packets, kChunkPackets);
                detail::Decode(mIn, data, 0, packets, channels, chunk);
                return packets;
            });
            // Frames made before an error or the end of input are still delivered and counted.
            detail::Encode(mOut, mFrames.data(), produced, got, *out);
            produced += got;
            if (got < want)
                break;
        }
        *frames = produced;
        return status;
    }

    void Reset() override { mResampler.Reset(); }

private:
    StreamFormat mIn, mOut;
    double mStep;
    detail::Resampler mResampler;
    std::vector<float> mChunk;
    std::vector<float> mFrames;
};

} // namespace

std::unique_ptr<Converter> Converter::New(const StreamFormat& in, const StreamFormat& out) {
    if (!Supported(in) || !Supported(out))
        return nullptr;
    return std::make_unique<LinearConverter>(in, out);
}

} // namespace hostkit::audio
