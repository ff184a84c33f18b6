/*
 * Runs Qv3MusicInterface on short generated tracks and checks how play requests, fades and waiting
 * requests change the current stream; a last test covers the event interface, which takes events
 * and keeps none. The fades are moved on by calling Update, so a length can be checked as a number
 * of calls. The fixture's Current gives the id of the playing stream, or -1 when there is none.
 */
#include "game/player/Qv3MusicInterface.h"

#include <gtest/gtest.h>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/testing/Testing.h"

namespace {

using namespace Vilo;

// The player on the platform's music queue: every track a short CAF file in
// this test's content folder, music enabled at full volume.
class Qv3MusicTest : public hostkit::testing::HostTest {
protected:
    Qv3MusicTest() {
        ViloAppBase::InitFileDriver();
        gFileDriver->InitFileDriver(nullptr);
        // 4410 frames of two channels at 44100 Hz make a tenth of a second, with each sample set
        // to 1000.
        const std::vector<uint8_t> caf = hostkit::audio::EncodeCafPcm16(44100, 2, std::vector<int16_t>(2 * 4410, 1000));
        for (const char* name : {"LoadingScreen", "MainMenu", "Classic", "Classic_lose", "Zen", "Diamond_mine",
                                 "Diamond_mine_lose", "Butterfly", "Butterfly_lose", "Poker", "Poker_end", "IceStorm",
                                 "IceStorm_end", "Lightning", "Lightning_end"})
            roots.WriteContent(std::string("music/") + name + ".caf", std::string(caf.begin(), caf.end()));
        // Made after the file driver and the tracks are in place, since its 15 streams are
        // expected without any further load call.
        music = std::make_unique<Qv3MusicInterface>();
        music->SetVolume(1.0);
        music->Enable(true);
    }
    int Current() const {
        // The atomic pointer is loaded once, so the null test and the read of mId use the same
        // stream.
        const CoreAudioMusicStream* s = music->mCurrentStream.load();
        return s ? s->mId : -1;
    }
    std::unique_ptr<Qv3MusicInterface> music;
};

TEST_F(Qv3MusicTest, TheFirstRequestPlaysAndThePlayingTrackIsNotRestarted) {
    EXPECT_EQ(music->mStreams.size(), 15u);
    EXPECT_EQ(music->mStreams.at(MUSIC_DIAMOND_MINE)->Path(), "music//Diamond_mine.caf");
    music->PlayMusic(MUSIC_CLASSIC, true, 0, 200);
    EXPECT_EQ(Current(), MUSIC_CLASSIC);
    // A fade-in of 200 steps raises the volume by 1/200 per update.
    EXPECT_DOUBLE_EQ(music->mFadeStep, 1.0 / 200);
    music->Update();
    const double volume = music->mQueueVolume;
    // Asking for the track that is already playing changes nothing: the new fade lengths and the
    // false for looping are both ignored.
    music->PlayMusic(MUSIC_CLASSIC, false, 5, 5);
    EXPECT_EQ(music->mQueueVolume, volume);
    EXPECT_DOUBLE_EQ(music->mFadeStep, 1.0 / 200);
    EXPECT_TRUE(music->mCurrentStream.load()->mLoop);
    EXPECT_EQ(music->mNextStream, nullptr);
}

TEST_F(Qv3MusicTest, DefaultFadesAreOneHundredSteps) {
    music->PlayMusic(MUSIC_MAIN_MENU, true, -1, -1);
    EXPECT_DOUBLE_EQ(music->mFadeStep, 0.01);
    // One update more than the 100 steps of 0.01. The comparison has a tolerance because repeated
    // additions of 0.01 are not exact.
    for (int i = 0; i < 101; ++i) music->Update();
    EXPECT_NEAR(music->mQueueVolume, 1.0, 1e-9);
    music->PlayMusic(MUSIC_ZEN, true, -1, -1);
    EXPECT_DOUBLE_EQ(music->mFadeStep, -0.01);
    EXPECT_EQ(music->mNextStream->mId, MUSIC_ZEN);
    int steps = 0;
    // Zen waits in mNextStream until the fade-out ends. The limit of 1000 ends the loop if the
    // change does not come.
    while (Current() != MUSIC_ZEN && steps < 1000) {
        music->Update();
        ++steps;
    }
    EXPECT_NEAR(steps, 100, 1);
}

TEST_F(Qv3MusicTest, ARequestDuringAFadeOutIsAskedAgainLooping) {
    music->PlayMusic(MUSIC_MAIN_MENU, true, 0, 0);
    music->Update(); // audible at once
    music->PlayMusic(MUSIC_POKER, true, -1, -1);      // the main menu fades out, Poker waits
    music->PlayMusic(MUSIC_POKER_END, false, -1, -1); // asked while that fade runs
    // The later request is held as a track id and replaces Poker as the track to end up with. Its
    // false for looping is lost, as the check after the change shows.
    EXPECT_EQ(music->mPendingMusic, MUSIC_POKER_END);
    music->StopMusic(0.0f); // the base goes silent before the change is done
    music->Update();
    EXPECT_EQ(Current(), MUSIC_POKER_END);
    EXPECT_TRUE(music->mCurrentStream.load()->mLoop);
    EXPECT_EQ(music->mCurrentMusic, MUSIC_POKER_END);
}

TEST(Qv3MusicInterfaceTest, TheEventInterfaceDiscardsEveryEvent) {
    CustomBassMusicInterface events;
    events.QueueEvent(L"Play", L"MainMenu", true);
    events.QueueEvent(L"FadeOut", L"", false);
    events.Update();
    EXPECT_TRUE(events.mCommands.empty());
    EXPECT_EQ(events.FindSong(L"MainMenu"), nullptr);
    EXPECT_TRUE(events.ReadMusicXML());
    EXPECT_TRUE(events.IsPlaying(0));
    EXPECT_TRUE(events.LoadMusic(0, "x"));
    events.mCurrentSong = L"Zen";
    // Update does act on this flag and empties the current song's name.
    events.mStopAllRequested = true;
    events.Update();
    EXPECT_TRUE(events.mCurrentSong.empty());
    events.SetVolume(0.25);
    EXPECT_EQ(events.mVolume, 0.25);
}

} // namespace
