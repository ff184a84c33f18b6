/*
 * Maps track numbers to files and plays them through the Core Audio music interface; a second
 * interface beside it plays nothing and keeps just volume and stop state. PlayMusic notes a track
 * as pending when another stream is still waiting behind a fade-out, and Update requests it again
 * if no stream turns out to be playing. The early return in PlayMusic leaves a pending track as it
 * is.
 */
#include "game/player/Qv3MusicInterface.h"

#include <algorithm>

#include "framework/app/ViloAppBase.h"

namespace Vilo {

namespace {

struct Track {
    MUSIC_TYPE id;
    const char* file;
};
// Loaded in this order.
constexpr Track kTracks[] = {
    {MUSIC_LOADING_SCREEN, "music//LoadingScreen.caf"}, {MUSIC_MAIN_MENU, "music//MainMenu.caf"},
    {MUSIC_CLASSIC, "music//Classic.caf"},               {MUSIC_CLASSIC_LOSE, "music//Classic_lose.caf"},
    {MUSIC_ZEN, "music//Zen.caf"},                       {MUSIC_DIAMOND_MINE, "music//Diamond_mine.caf"},
    {MUSIC_DIAMOND_MINE_LOSE, "music//Diamond_mine_lose.caf"}, {MUSIC_BUTTERFLY, "music//Butterfly.caf"},
    {MUSIC_BUTTERFLY_LOSE, "music//Butterfly_lose.caf"}, {MUSIC_POKER, "music//Poker.caf"},
    {MUSIC_POKER_END, "music//Poker_end.caf"},           {MUSIC_ICESTORM, "music//IceStorm.caf"},
    {MUSIC_ICESTORM_END, "music//IceStorm_end.caf"},     {MUSIC_LIGHTNING, "music//Lightning.caf"},
    {MUSIC_LIGHTNING_END, "music//Lightning_end.caf"}};

} // namespace

Qv3MusicInterface::Qv3MusicInterface() {
    mDefaultFadeIn = 100.0f;
    mDefaultFadeOut = 100.0f;
    for (const Track& track : kTracks) CoreAudioMusicInterface::LoadMusic(track.id, track.file);
}

void Qv3MusicInterface::PlayMusic(MUSIC_TYPE track, bool loop, float fadeOut, float fadeIn) {
    // Without the stream test, a request for the same track while nothing is playing would be
    // dropped.
    if ((track == mCurrentMusic || track == mSongId) && mCurrentStream.load() != nullptr) return;
    mPendingMusic = FadingOutToWaiting() ? track : -1;
    // The negated comparison also catches NaN, which compares false with every number.
    if (!(fadeOut >= 0)) fadeOut = mDefaultFadeOut;
    if (!(fadeIn >= 0)) fadeIn = mDefaultFadeIn;
    CoreAudioMusicInterface::PlayMusic(track, 0, fadeOut, fadeIn, loop);
    mCurrentMusic = track;
}

void Qv3MusicInterface::Update() {
    if (mPendingMusic != -1 &&
        ((mPendingMusic != mCurrentMusic && mPendingMusic != mSongId) || mCurrentStream.load() == nullptr)) {
        // Copied first, because the next line may reset the pending track to -1 before it is
        // passed on.
        const int track = mPendingMusic;
        if (!FadingOutToWaiting()) mPendingMusic = -1;
        CoreAudioMusicInterface::PlayMusic(track, 0, mDefaultFadeOut, mDefaultFadeIn, true);
        mCurrentMusic = track;
    }
    CoreAudioMusicInterface::Update();
}

CustomBassMusicInterface::CustomBassMusicInterface() { mCommands.reserve(10); }

CustomBassMusicInterface::Song* CustomBassMusicInterface::FindSong(const ViloString& name) {
    const auto found = mSongs.find(name);
    return found != mSongs.end() ? &found->second : nullptr;
}

void CustomBassMusicInterface::SetVolume(double volume) {
    // While the floor is on, music is no quieter than the effects: a request of 0.2 with effects
    // at 0.6 stores 0.6. Muting lifts the floor.
    if (mVolumeFloor && gViloAppBase != nullptr && !gViloAppBase->IsMuted())
        volume = std::max(volume, gViloAppBase->GetSfxVolume());
    mVolume = volume;
}

void CustomBassMusicInterface::Update() {
    mCommands.clear();
    if (mStopAllRequested) {
        mStopAllRequested = false;
        StopAllMusic();
    }
    if (mVolumeCurve.mCurveType != 0 && mVolumeCurve.mInIncrement != 0) {
        const float before = mVolumeCurve.GetOutVal();
        mVolumeCurve.IncInVal(mVolumeCurve.mInIncrement);
        if (mVolumeCurve.GetOutVal() != before) SetVolume(mVolume);
    }
}

} // namespace Vilo
