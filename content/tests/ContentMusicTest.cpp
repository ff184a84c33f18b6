// The main menu's music as the build ships it: the file the game streams and
// loops runs over two minutes, and in two minutes of play (the file going
// round again at its end) no ten seconds of it come again: the pitches
// sounding in the register of its tunes and arpeggios, frame by frame, never
// follow those of ten seconds heard before.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "hostkit/testing/BuildPath.h"

namespace {

using hostkit::testing::BuildPath;

constexpr int kRate = 44100, kDecimate = 4, kFrame = 1024, kHop = 512;
constexpr double kTwoPi = 6.283185307179586;

// The file's samples, or none.
std::vector<float> ReadMono(const std::string& path, int* rate) {
    SF_INFO info{};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    if (in == nullptr || info.channels != 1) {
        if (in != nullptr) sf_close(in);
        return {};
    }
    std::vector<float> samples(static_cast<size_t>(info.frames));
    samples.resize(static_cast<size_t>(sf_read_float(in, samples.data(), info.frames)));
    sf_close(in);
    *rate = info.samplerate;
    return samples;
}

// Per frame of the samples (kHop apart, at a quarter of the rate), the
// strength of each semitone from C5 to B7, scaled to a unit vector.
std::vector<std::vector<double>> PitchFrames(const std::vector<float>& samples) {
    std::vector<double> low(samples.size() / kDecimate);
    for (size_t i = 0; i < low.size(); ++i)
        for (int k = 0; k < kDecimate; ++k) low[i] += samples[i * kDecimate + static_cast<size_t>(k)] / kDecimate;
    const double rate = static_cast<double>(kRate) / kDecimate;
    std::vector<std::vector<double>> frames;
    for (size_t at = 0; at + kFrame <= low.size(); at += kHop) {
        std::vector<double>& frame = frames.emplace_back();
        double norm = 0;
        for (int note = 72; note < 108; ++note) {
            // Goertzel's filter at the note's frequency.
            const double w = kTwoPi * 440.0 * std::pow(2.0, (note - 69) / 12.0) / rate, c = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (int i = 0; i < kFrame; ++i) {
                const double s0 = low[at + static_cast<size_t>(i)] + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            frame.push_back(std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)));
            norm += frame.back() * frame.back();
        }
        for (double& v : frame) v /= norm > 0 ? std::sqrt(norm) : 1;
    }
    return frames;
}

TEST(ContentMusicTest, TheMainMenusMusicRunsOverTwoMinutesAndRepeatsNoTenSecondsWithinThem) {
    int rate = 0;
    const std::vector<float> samples = ReadMono(BuildPath("QV3_SHIPPED_CONTENT_DIR") + "/music/MainMenu.caf", &rate);
    ASSERT_FALSE(samples.empty());
    ASSERT_EQ(rate, kRate);
    EXPECT_GE(samples.size(), static_cast<size_t>(120 * kRate)) << "seconds: " << samples.size() / kRate;
    const std::vector<std::vector<double>> frames = PitchFrames(samples);
    const int n = static_cast<int>(frames.size());
    const double frameSeconds = static_cast<double>(kHop * kDecimate) / kRate;
    const int stretch = static_cast<int>(10 / frameSeconds), within = static_cast<int>(120 / frameSeconds);
    // Each ten seconds from a start every four against the ten seconds that
    // follow any later point of the next two minutes, the loop going round.
    double most = 0;
    int mostAt = 0, mostLag = 0;
    for (int start = 0; start < n; start += static_cast<int>(4 / frameSeconds))
        for (int lag = stretch; lag <= within; ++lag) {
            double sum = 0;
            for (int k = 0; k < stretch; ++k) {
                const std::vector<double>& a = frames[static_cast<size_t>((start + k) % n)];
                const std::vector<double>& b = frames[static_cast<size_t>((start + lag + k) % n)];
                for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
            }
            if (sum / stretch > most) {
                most = sum / stretch;
                mostAt = start;
                mostLag = lag;
            }
        }
    EXPECT_LT(most, 0.9) << "the ten seconds from " << mostAt * frameSeconds << " s come again "
                         << mostLag * frameSeconds << " s later";
}

} // namespace
