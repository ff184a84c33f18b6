// Mixing cost per second of audio: 32 PCM16 mono streams with gain and pan
// through the host's mixer and output, against SDL_MixAudioFormat mixing the
// same streams (already panned to stereo, with one volume) in one buffer.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "hostkit/audio/Audio.h"

namespace {

namespace audio = hostkit::audio;

// Both benchmarks turn the same generated waves into one second of stereo per iteration. The host
// side pulls samples through a callback, with each source remembering where it stopped; the SDL
// side splits every wave into left and right before timing, so its loop only clears and adds.
constexpr uint32_t kFrames = 44100; // one second
constexpr int kStreams = 32;

// A sawtooth climbing 7 + index per sample and wrapping at 16000, so each stream has its own
// pitch. The subtraction is unsigned and the cast restores the sign: sample 1 of stream 0 is 7 -
// 8000, stored as -7993.
std::vector<int16_t> Stream(int index) {
    std::vector<int16_t> s(kFrames);
    for (uint32_t k = 0; k < kFrames; ++k) s[k] = static_cast<int16_t>((k * (7 + index)) % 16000 - 8000);
    return s;
}

struct Source {
    std::vector<int16_t> samples;
    uint32_t pos = 0;
    static audio::OSStatus Render(void* ctx, uint32_t*, const audio::TimeStamp*, uint32_t, uint32_t frames,
                                  audio::BufferList* io) {
        auto& s = *static_cast<Source*>(ctx);
        auto* out = static_cast<int16_t*>(io->buffers[0].data);
        for (uint32_t k = 0; k < frames; ++k) {
            out[k] = s.samples[s.pos];
            // Wrapping keeps pos a valid index and lets the wave repeat across callbacks of
            // whatever length.
            s.pos = (s.pos + 1) % kFrames;
        }
        return 0;
    }
};

void HostMixer(benchmark::State& state) {
    auto mixer = audio::Unit::New(audio::Unit::Kind::Mixer);
    auto output = audio::Unit::New(audio::Unit::Kind::Output);
    mixer->SetBusCount(kStreams);
    mixer->Initialize();
    output->Connect(mixer.get());
    output->Initialize();
    // Sized once and never grown, because the callbacks hold pointers to its elements.
    std::vector<Source> sources(kStreams);
    for (int i = 0; i < kStreams; ++i) {
        sources[i].samples = Stream(i);
        const auto bus = static_cast<uint32_t>(i);
        mixer->SetRenderCallback(bus, &Source::Render, &sources[i]);
        mixer->SetParameter(audio::kParamGain, bus, -6.0f - float(i % 5));
        // Spreads the streams from -90 upwards: stream 16 gets 86, and stream 17 wraps to -83.
        mixer->SetParameter(audio::kParamAzimuth, bus, float(i * 11 % 180 - 90));
    }
    output->Start();
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        audio::RenderFor(kFrames, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    output->Stop();
    state.SetLabel("32 streams, 1 s of audio");
}
BENCHMARK(HostMixer)->Unit(benchmark::kMillisecond);

void SdlMixAudioFormat(benchmark::State& state) {
    std::vector<std::vector<int16_t>> stereo(kStreams);
    for (int i = 0; i < kStreams; ++i) {
        const std::vector<int16_t> mono = Stream(i);
        for (int16_t v : mono) {
            stereo[i].push_back(static_cast<int16_t>(v * 0.7f));
            stereo[i].push_back(static_cast<int16_t>(v * 0.3f));
        }
    }
    std::vector<int16_t> out(2 * kFrames);
    const auto bytes = static_cast<Uint32>(out.size() * sizeof(int16_t));
    for (auto _ : state) {
        // SDL adds into the destination, so without clearing, each iteration would pile onto the
        // last and clip.
        std::memset(out.data(), 0, bytes);
        for (const auto& s : stereo)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(s.data()),
                               AUDIO_S16SYS, bytes, 64);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("32 streams, 1 s of audio (reference)");
}
BENCHMARK(SdlMixAudioFormat)->Unit(benchmark::kMillisecond);

} // namespace
