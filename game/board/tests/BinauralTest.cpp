/*
 * Writes short tone programmes as text files, loads them into a BinauralManager and steps it
 * together with a sound manager, then checks the timeline, the channel volumes and the rendered
 * mix. The fixture puts a 500 Hz sine loop in the application's sine slot, and the tones are that
 * loop played at other rates. The slot and the application's sound manager pointer are shared
 * state, so the fixture swaps them and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/platform/ios/audio/CoreAudioSoundInstance.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "game/board/BinauralManager.h"
#include "game/board/tests/BoardTestKit.h"
#include "hostkit/audio/Audio.h"

namespace {

using namespace Vilo;
namespace audio = hostkit::audio;

class BinauralTest : public gametest::GameAppTest {
protected:
    static constexpr int kSine = 7;

    BinauralTest() {
        // Five whole cycles of 500 Hz at 44.1 kHz: a seamless loop.
        std::vector<int16_t> samples(441);
        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 500.0 * double(k) / 44100.0)));
        const std::vector<uint8_t> caf = audio::EncodeCafPcm16(44100, 1, samples);
        roots.WriteContent("sounds/sin500.caf", std::string(caf.begin(), caf.end()));
        EXPECT_TRUE(sounds->LoadSound(kSine, "sounds/sin500"));
        sounds->Enable(true);
        savedSounds = app->mSoundManager;
        app->mSoundManager = sounds.get();
        savedSine = SOUND_SIN500;
        SOUND_SIN500 = kSine;
    }
    ~BinauralTest() override {
        // The manager goes first, while the sound manager behind its channels still exists. The
        // application gets its own sound manager back before the test one is destroyed.
        manager.reset();
        app->mSoundManager = savedSounds;
        SOUND_SIN500 = savedSine;
        sounds.reset();
    }

    bool LoadText(const std::string& name, const std::string& text) {
        roots.WriteContent("binaural/" + name, text);
        return manager->Load("binaural\\" + name);
    }
    // One update of the programme with the application's update counter moving along.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++app->mUpdateCount;
            manager->Update();
            sounds->Update();
        }
    }
    // Frequency of one ear of the mix over a second, by its rising zero crossings.
    static double Frequency(const std::vector<float>& stereo, int ear) {
        int rises = 0;
        // Samples are interleaved, so the previous sample of the same ear is two back. Over 44100
        // frames the scale below is 1 and the count of rises is the frequency itself, to about 1
        // Hz.
        for (size_t k = 2 + size_t(ear); k < stereo.size(); k += 2) rises += stereo[k - 2] < 0 && stereo[k] >= 0;
        return rises * 44100.0 / double(stereo.size() / 2);
    }

    std::unique_ptr<CoreAudioSoundManager> sounds = std::make_unique<CoreAudioSoundManager>();
    std::unique_ptr<BinauralManager> manager = std::make_unique<BinauralManager>();
    SoundManager* savedSounds = nullptr;
    int savedSine = -1;
};

TEST_F(BinauralTest, AProgrammeFadesInFromSilenceAndTheEarsHearCarrierAndBeat) {
    ASSERT_TRUE(LoadText("s.txt", "#DESC:  Calm focus \ns: 200-10/50\nNOW s\n"));
    EXPECT_EQ(manager->mDescription, L"Calm focus");
    ASSERT_EQ(manager->mTimeline.size(), 2u);
    // The named set does not come first: a sliding step from alloff opens the timeline and the set
    // follows at 2 seconds, which gives the fade.
    EXPECT_EQ(manager->mTimeline[0].mSetName, L"alloff");
    EXPECT_TRUE(manager->mTimeline[0].mSlide);
    EXPECT_EQ(manager->mTimeline[1].mTime, 2);
    ASSERT_EQ(manager->mChannels.size(), 1u);
    auto [left, right] = manager->mChannels[0];
    double loudest = 0, previous = 0;
    for (int update = 0; update < 250; ++update) {
        Step();
        const double volume = left->GetVolume();
        EXPECT_GE(volume, previous);
        EXPECT_EQ(volume, right->GetVolume());
        loudest = std::max(loudest, volume);
        previous = volume;
    }
    EXPECT_LE(loudest, 0.5);
    EXPECT_GT(loudest, 0.4);
    // The instances start on the mixer's first cycle; a second after that is measured.
    std::vector<float> mix(2 * 44100);
    // The same buffer is filled twice; this first tenth of a second is overwritten.
    audio::RenderFor(4410, mix.data());
    audio::RenderFor(44100, mix.data());
    // The set 200-10 puts 200 Hz in the left ear and 200 - 10 = 190 Hz in the right.
    EXPECT_NEAR(Frequency(mix, 0), 200.0, 1.0);
    EXPECT_NEAR(Frequency(mix, 1), 190.0, 1.0);
}

TEST_F(BinauralTest, AMissingFileFailsAndTheTonesFadeOut) {
    ASSERT_TRUE(LoadText("s.txt", "s: 300+4/80\nNOW s\n"));
    Step(300);
    auto [left, right] = manager->mChannels[0];
    const double start = left->GetVolume();
    ASSERT_GT(start, 0.5);
    EXPECT_FALSE(manager->Load("binaural\\none.txt"));
    EXPECT_TRUE(manager->mTimeline.empty());
    // The volume falls by 0.01 an update, so ten updates take off 0.1.
    Step(10);
    EXPECT_NEAR(left->GetVolume(), start - 0.1, 1e-9);
    EXPECT_NEAR(right->GetVolume(), start - 0.1, 1e-9);
    // A second failed load must not stop the fade. The 100 updates after it cover the rest, as the
    // set asks for a volume of 0.8.
    EXPECT_FALSE(manager->Load(""));
    Step(100);
    EXPECT_EQ(left->GetVolume(), 0.0);
    EXPECT_EQ(manager->mChannels.size(), 1u); // channels stay
}

TEST_F(BinauralTest, OddLinesAreSkippedAndSlidesStayInsideTheirSteps) {
    struct Case {
        const char* text;
        size_t steps;
        const char* note;
    };
    const Case cases[] = {
        {"a: 200+10/50\r\nNOW a\r\n+0:01:30 a ->\r\n", 3, "CR LF lines add nothing"},
        {"a: 200+10/50\nNOW a\n\n+0:01\nrubbish\n+x:1:2 a\n+0:00:05\n", 2, "empty and non-matching lines skipped"},
        {"a: 200-", 0, "truncated set, no timeline"},
        {"\x80\x81garbled\x01: +\n NOW", 2, "garbled bytes"},
    };
    for (const Case& c : cases) {
        LoadText("c.txt", c.text);
        EXPECT_EQ(manager->mTimeline.size(), c.steps) << c.note;
        Step(5);
    }
    LoadText("c.txt", "a: 200+10/50\nNOW a\n+0:01:30 a ->\n");
    // One minute thirty is 90 from the start; the two seconds of the opening fade are not added.
    EXPECT_EQ(manager->mTimeline[2].mTime, 90);
    EXPECT_TRUE(manager->mTimeline[2].mSlide);
    EXPECT_TRUE(manager->SetOf(L"a").mTones.size() == 1 && manager->SetOf(L"a").mTones[0].mAmplitude == 0.5);

    // A slide entered before its start time never runs backwards past its own set.
    LoadText("c.txt", "a: 200+10/50\nb: 400+20/50\nNOW\n+0:00:10 a ->\n+0:00:20 b\n");
    ASSERT_EQ(manager->mTimeline.size(), 4u);
    manager->mCurrentStep = 2;
    // Step 2 begins at 10 and step 3 at 20, so at about 5 a linear slide with no lower limit would
    // be at -0.5 and give 100 Hz. Held at its own set it stays at 200 Hz, which is 200 / 500 = 0.4
    // of the sine's rate.
    manager->mElapsed = 4.99;
    Step();
    EXPECT_EQ(manager->mCurrentStep, 2);
    auto* left = static_cast<CoreAudioSoundInstance*>(manager->mChannels[0].first);
    EXPECT_NEAR(left->mBaseRate, 200.0 / 500.0, 1e-9);
    // A sliding last step holds.
    LoadText("c.txt", "a: 200+10/50\nNOW a\n+0:00:01 a ->\n");
    // The last of the three steps has no next set to slide towards, so the index must stay at 2
    // instead of leaving the timeline.
    Step(300);
    EXPECT_EQ(manager->mCurrentStep, 2);
}

} // namespace
