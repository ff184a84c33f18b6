#pragma once

#include <map>
#include <string>

#include "framework/app/MusicInterface.h"

namespace Vilo {

// The platform's streamed-music player: one stream per music id, a playing
// stream and one waiting behind a fade-out, volume ramps counted in update
// steps. This holds the stream bookkeeping; decoding and output of the
// streams belong to the audio driver.
class CoreAudioMusicInterface : public MusicInterface {
public:
    struct Stream {
        int mId = -1;
        std::string mPath;
        bool mLoop = false;
    };

    // Opens (records) the stream of an id.
    bool LoadMusic(int id, const std::string& path) override;
    void PauseAllMusic() override { mPaused = true; }
    void ResumeAllMusic() override { mPaused = false; }
    // Ramps the volume by its step; at the end of a fade-out the playing
    // stream stops and the waiting one fades in.
    void Update() override;

    virtual void Enable(bool enabled) { mEnabled = enabled; }
    // Records the id as requested; nothing more when music is disabled or the
    // stream is the one playing. Fades the stream in over fadeIn steps when
    // nothing plays, else makes it the waiting stream and fades the playing
    // one out over fadeOut steps (at once when the volume or fadeOut is 0).
    virtual void PlayMusic(int id, int offset, float fadeOut, float fadeIn, bool loop);
    virtual void StopMusic(float fadeOut);

    float mDefaultFadeIn = 0;
    float mDefaultFadeOut = 0;
    int mRequestedId = -1;
    Stream* mPlaying = nullptr;
    Stream* mWaiting = nullptr;
    float mWaitingFadeIn = 0;
    float mVolume = 0;
    float mVolumeStep = 0; // per update; non-zero while a fade runs
    int mFadeStepsLeft = 0;
    bool mEnabled = true;
    bool mPaused = false;
    std::map<int, Stream> mStreams;

private:
    void Start(Stream* stream, float fadeIn, bool loop);
    // Ramps from the current volume to the target over the steps.
    void Fade(float target, float steps);
};

} // namespace Vilo
