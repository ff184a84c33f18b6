// The composed music and ambiences: long loops at their level that join
// without a seam and do not repeat themselves within, closing phrases that end
// in silence, and Ogg Vorbis files of the same bytes from the same samples.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "tools/contentgen/Sounds.h"
#include "tools/contentgen/music/Music.h"
#include "tools/contentgen/tests/ScratchFolder.h"

namespace {

using namespace contentgen;
namespace fs = std::filesystem;

std::vector<float> Part(const std::vector<float>& x, size_t from, size_t n)
{
    return std::vector<float>(x.begin() + std::ptrdiff_t(from), x.begin() + std::ptrdiff_t(from + n));
}

// The step from the last sample to the first against the steps within: a
// loop that jumps at its join has a step there few of its own reach.
void ExpectSeamless(const std::vector<float>& x, const std::string& name)
{
    std::vector<float> steps(x.size() - 1);
    for (size_t i = 0; i + 1 < x.size(); ++i) steps[i] = std::fabs(x[i + 1] - x[i]);
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() * 99 / 100), steps.end());
    EXPECT_LE(std::fabs(x.front() - x.back()), steps[steps.size() * 99 / 100]) << name;
    // No fade at the join: the level either side of it is the loop's own.
    const size_t window = kSampleRate / 4;
    const double loop = RmsDbfs(x), end = RmsDbfs(Part(x, x.size() - window, window)), start = RmsDbfs(Part(x, 0, window));
    EXPECT_GT(end, loop - 12) << name;
    EXPECT_GT(start, loop - 12) << name;
}

// The normalised correlation of two equal stretches.
double Correlation(const std::vector<float>& a, const std::vector<float>& b)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) ab += double(a[i]) * b[i], aa += double(a[i]) * a[i], bb += double(b[i]) * b[i];
    return ab / std::sqrt(aa * bb);
}

TEST(MusicTest, EveryLoopedTrackIsAMinuteOrMoreAtItsLevelJoinsSeamlesslyAndVariesWithin)
{
    for (const char* track : {"LoadingScreen", "MainMenu", "Classic", "Zen", "Butterfly", "Poker", "IceStorm", "Lightning",
                              "Diamond_mine"}) {
        const std::vector<float> x = ComposeTrack(track);
        EXPECT_GE(x.size(), size_t(60 * kSampleRate)) << track;
        EXPECT_NEAR(RmsDbfs(x), -20, 0.5) << track;
        EXPECT_LT(*std::max_element(x.begin(), x.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }), 1.0f)
            << track;
        ExpectSeamless(x, track);
        // A stretch of 10 s and the same stretch a third of the loop later
        // are not the same music.
        const size_t stretch = 10 * kSampleRate, third = x.size() / 3;
        EXPECT_LT(Correlation(Part(x, 0, stretch), Part(x, third, stretch)), 0.9) << track;
        EXPECT_LT(Correlation(Part(x, third, stretch), Part(x, 2 * third, stretch)), 0.9) << track;
    }
}

TEST(MusicTest, ClosingPhrasesEndInSilenceAndAmbiencesLoopForAMinute)
{
    for (const char* track : {"Classic_lose", "Poker_end", "Lightning_end"}) {
        const std::vector<float> x = ComposeTrack(track);
        EXPECT_LT(x.size(), size_t(10 * kSampleRate)) << track;
        EXPECT_NEAR(RmsDbfs(x), -20, 0.5) << track;
        EXPECT_LT(RmsDbfs(Part(x, x.size() - kSampleRate / 20, kSampleRate / 20)), -50) << track;
    }
    for (const char* ambience : {"Coastal", "Crickets", "Forest", "Ocean Surf", "Rain Leaves", "Waterfall"}) {
        const std::vector<float> x = ComposeAmbience(ambience);
        EXPECT_EQ(x.size(), size_t(60 * kSampleRate)) << ambience;
        EXPECT_NEAR(RmsDbfs(x), -22, 0.5) << ambience;
        ExpectSeamless(x, ambience);
    }
}

TEST(MusicTest, VorbisFilesHoldTheSamplesAndTheSameSamplesGiveTheSameBytes)
{
    const ScratchFolder scratch("qv3-music");
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path& root = scratch.Path();
    std::vector<float> tone(kSampleRate * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * float(std::sin(double(i) * 6.2831853 * 330 / kSampleRate));
    std::string bytes[2], error;
    for (int run = 0; run < 2; ++run) {
        const std::string path = (root / ("tone" + std::to_string(run) + ".caf")).string();
        ASSERT_TRUE(WriteVorbis(path, tone, &error)) << error;
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        bytes[run] = text.str();
    }
    EXPECT_EQ(bytes[0], bytes[1]);
    EXPECT_LT(bytes[0].size(), tone.size() * 2 / 8) << "compressed well below 16-bit PCM";

    SF_INFO info{};
    SNDFILE* in = sf_open((root / "tone0.caf").string().c_str(), SFM_READ, &info);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(info.frames, sf_count_t(tone.size()));
    std::vector<float> back(tone.size());
    EXPECT_EQ(sf_read_float(in, back.data(), sf_count_t(back.size())), sf_count_t(back.size()));
    sf_close(in);
    EXPECT_GT(Correlation(tone, back), 0.99);
}

} // namespace
