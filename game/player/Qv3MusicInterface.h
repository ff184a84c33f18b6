#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/foundation/Common.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/platform/ios/audio/CoreAudioMusicInterface.h"

namespace Vilo {

// The game's music tracks.
using MUSIC_TYPE = int;
enum : MUSIC_TYPE {
    MUSIC_LOADING_SCREEN, MUSIC_MAIN_MENU, MUSIC_CLASSIC, MUSIC_CLASSIC_LOSE, MUSIC_ZEN, MUSIC_BUTTERFLY,
    MUSIC_BUTTERFLY_LOSE, MUSIC_POKER, MUSIC_POKER_END, MUSIC_ICESTORM, MUSIC_ICESTORM_END, MUSIC_LIGHTNING,
    MUSIC_LIGHTNING_END, MUSIC_DIAMOND_MINE, MUSIC_DIAMOND_MINE_LOSE, MUSIC_NUM_TRACKS
};

// The game's music player: loads the 15 tracks once, plays a track with
// cross-fades, ignores a request for the track already playing and asks again
// for a track requested while another change was still fading out.
class Qv3MusicInterface : public CoreAudioMusicInterface {
public:
    Qv3MusicInterface();
    ~Qv3MusicInterface() override = default;

    // Fades below 0 (or not a number) take the defaults.
    void PlayMusic(MUSIC_TYPE track, bool loop, float fadeOut, float fadeIn);
    using CoreAudioMusicInterface::PlayMusic;
    void Update() override;

    // The intensity the playing song's tracks carry (the Ice Storm board sets
    // its danger there); a track not yet given one has 0.
    void SetSongIntensity(float intensity) { mTrackIntensity[mCurrentMusic] = intensity; }
    float GetSongIntensity() const {
        const auto found = mTrackIntensity.find(mCurrentMusic);
        return found != mTrackIntensity.end() ? found->second : 0.0f;
    }

    int mCurrentMusic = MUSIC_NUM_TRACKS; // no track yet
    int mPendingMusic = -1;
    std::map<int, float> mTrackIntensity;

private:
    bool FadingOutToWaiting() const { return mNextStream != nullptr && mFadeStep != 0; }
};

// A music interface that does nothing: LoadMusic and IsPlaying answer true.
class NullMusicInterface : public MusicInterface {
public:
    bool LoadMusic(int, const std::string&) override { return true; }
    bool IsPlaying(int) override { return true; }
    virtual void QueueEvent(const ViloString&, const ViloString&, bool) {}
};

// The event-driven music interface: it receives named music events from the
// shell and discards them; it holds no songs.
class CustomBassMusicInterface : public NullMusicInterface {
public:
    struct Song {
        ViloString mName;
    };

    CustomBassMusicInterface();

    bool ReadMusicXML() { return true; }
    void QueueEvent(const ViloString&, const ViloString&, bool) override {}
    Song* FindSong(const ViloString& name);
    void StopAllMusic() override { mCurrentSong.clear(); }
    void SetVolume(double volume) override;
    void Update() override;

    ViloString mCurrentSong;
    std::map<ViloString, Song> mSongs;
    std::vector<ViloString> mCommands;
    CurvedVal mVolumeCurve;
    bool mStopAllRequested = false;
    bool mVolumeFloor = false;
    double mVolume = 1.0;
};

} // namespace Vilo
