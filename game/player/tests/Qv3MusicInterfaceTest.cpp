#include "game/player/Qv3MusicInterface.h"

#include <gtest/gtest.h>

namespace {

using namespace Vilo;

TEST(Qv3MusicInterfaceTest, TheFirstRequestPlaysAndThePlayingTrackIsNotRestarted) {
    Qv3MusicInterface music;
    EXPECT_EQ(music.mStreams.size(), 15u);
    EXPECT_EQ(music.mStreams.at(MUSIC_DIAMOND_MINE).mPath, "music//Diamond_mine.caf");
    music.PlayMusic(MUSIC_CLASSIC, true, 0, 200);
    ASSERT_NE(music.mPlaying, nullptr);
    EXPECT_EQ(music.mPlaying->mId, MUSIC_CLASSIC);
    EXPECT_FLOAT_EQ(music.mVolumeStep, 1.0f / 200);
    music.Update();
    const float volume = music.mVolume;
    music.PlayMusic(MUSIC_CLASSIC, false, 5, 5);
    EXPECT_EQ(music.mVolume, volume);
    EXPECT_FLOAT_EQ(music.mVolumeStep, 1.0f / 200);
    EXPECT_TRUE(music.mPlaying->mLoop);
    EXPECT_EQ(music.mWaiting, nullptr);
}

TEST(Qv3MusicInterfaceTest, DefaultFadesAreOneHundredSteps) {
    Qv3MusicInterface music;
    music.PlayMusic(MUSIC_MAIN_MENU, true, -1, -1);
    EXPECT_FLOAT_EQ(music.mVolumeStep, 0.01f);
    for (int i = 0; i < 100; ++i) music.Update();
    EXPECT_FLOAT_EQ(music.mVolume, 1.0f);
    music.PlayMusic(MUSIC_ZEN, true, -1, -1);
    EXPECT_FLOAT_EQ(music.mVolumeStep, -0.01f);
    EXPECT_EQ(music.mWaiting->mId, MUSIC_ZEN);
    int steps = 0;
    while (music.mPlaying->mId != MUSIC_ZEN && steps < 1000) {
        music.Update();
        ++steps;
    }
    EXPECT_NEAR(steps, 100, 1);
}

TEST(Qv3MusicInterfaceTest, ARequestDuringAFadeOutIsAskedAgainLooping) {
    Qv3MusicInterface music;
    music.PlayMusic(MUSIC_MAIN_MENU, true, 0, 0);
    music.PlayMusic(MUSIC_POKER, true, -1, -1); // the main menu fades out, Poker waits
    music.PlayMusic(MUSIC_POKER_END, false, -1, -1); // asked while that fade runs
    EXPECT_EQ(music.mPendingMusic, MUSIC_POKER_END);
    music.StopMusic(0); // the base goes silent before the change is done
    music.Update();
    ASSERT_NE(music.mPlaying, nullptr);
    EXPECT_EQ(music.mPlaying->mId, MUSIC_POKER_END);
    EXPECT_TRUE(music.mPlaying->mLoop);
    EXPECT_EQ(music.mPendingMusic, -1);
    EXPECT_EQ(music.mCurrentMusic, MUSIC_POKER_END);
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
    events.mStopAllRequested = true;
    events.Update();
    EXPECT_TRUE(events.mCurrentSong.empty());
    events.SetVolume(0.25);
    EXPECT_EQ(events.mVolume, 0.25);
}

} // namespace
