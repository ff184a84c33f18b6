/*
 * Turns a sound resource's style and settings into float samples and writes such samples to a mono
 * CAF file. The random generator is seeded from the resource's name, so renaming a sound changes
 * its draws, and so does adding or reordering them. Tones are mixed into a shared buffer by
 * addition, which makes the gains of overlapping tones add up.
 */
#include "tools/contentgen/Sounds.h"

#include <cmath>

#include <sndfile.h>

#include "tools/contentgen/Paint.h"

namespace contentgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Attack and exponential decay over the sound's length.
float Envelope(size_t i, size_t n, double attack)
{
    const double t = double(i) / kSampleRate, total = double(n) / kSampleRate;
    // An attack of 0.005 s reaches full level after about 220 samples. The decay is still at about
    // 0.018 at the end, so the last 10 ms also ramp linearly to zero to avoid a click.
    const double rise = std::min(1.0, t / attack);
    const double fall = std::exp(-4.0 * t / total) * std::min(1.0, (total - t) / 0.01);
    return float(rise * fall);
}

// Adds to what the buffer already holds; the part of a tone that would run past the buffer's end
// is dropped.
void AddTone(std::vector<float>& out, size_t start, size_t length, double hz, double fmRatio, double fmDepth,
             float gain)
{
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double fm = std::sin(kTwoPi * hz * fmRatio * t) * fmDepth;
        out[start + i] += gain * Envelope(i, length, 0.005) * float(std::sin(kTwoPi * hz * t + fm));
    }
}

} // namespace

std::vector<float> SynthesiseSound(const Resource& res)
{
    const Source& src = res.mSource;
    Rng rng(HashName(res.mName));
    if (src.mStyle == "loop") {
        // The loop joins up only when frames * hz is a multiple of 44100: the defaults give 4410 *
        // 500 / 44100 = 50 cycles.
        const int frames = src.GetInt("frames", 4410);
        const double hz = src.GetInt("hz", 500);
        std::vector<float> out(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            out[size_t(i)] = 0.5f * float(std::sin(kTwoPi * hz * i / kSampleRate));
        return out;
    }
    if (src.mStyle == "voice") {
        const size_t n = size_t(kSampleRate * (0.6 + 0.4 * rng.Unit()));
        std::vector<float> out(n);
        const double base = 180 + 120 * rng.Unit();
        // Notes start a third of the length apart and last half of it, so neighbours overlap. The
        // first is at the base pitch whatever is drawn, as its interval is multiplied by zero.
        for (int note = 0; note < 3; ++note)
            AddTone(out, n * size_t(note) / 3, n / 2, base * std::pow(2.0, (note * (2 + int(rng.Next() % 3))) / 12.0),
                    2.0, 1.5, 0.35f);
        return out;
    }
    const size_t n = size_t(kSampleRate * (0.1 + 0.5 * rng.Unit()));
    std::vector<float> out(n);
    if (src.mStyle == "noise") {
        // Low-passed noise, its cut-off falling over the burst.
        float low = 0;
        for (size_t i = 0; i < n; ++i) {
            const float cutoff = 0.05f + 0.4f * (1 - float(i) / float(n));
            // Moves a fraction of the way to a new random value; the smaller the fraction, the
            // duller the noise.
            low += (rng.Unit() * 2 - 1 - low) * cutoff;
            out[i] = 0.8f * low * Envelope(i, n, 0.002);
        }
        return out;
    }
    // A family's members rise a whole tone per step.
    const int step = src.GetInt("step", 0);
    // Stepped members share a fixed 330 Hz base so that their intervals hold: step 3 is six
    // semitones up, about 467 Hz.
    const double hz = (step > 0 ? 330 : 260 + 500 * rng.Unit()) * std::pow(2.0, step * 2 / 12.0);
    AddTone(out, 0, n, hz, 1.5 + rng.Unit(), 1.0 + 2 * rng.Unit(), 0.45f);
    AddTone(out, 0, n, hz * 2, 1.0, 0.0, 0.15f);
    return out;
}

bool WriteCaf(const std::string& path, const std::vector<float>& samples, std::string* error)
{
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // There is no handle to ask after a failed open, so the library's general error text is used.
    if (file == nullptr) {
        *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // No clipping surprises: the float samples are scaled to 16 bits by the library.
    const sf_count_t written = sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    if (written != sf_count_t(samples.size())) {
        *error = path + ": short write";
        return false;
    }
    return true;
}

} // namespace contentgen
