#include "framework/platform/ios/audio/CoreAudioMusicInterface.h"

#include <cmath>

namespace Vilo {

bool CoreAudioMusicInterface::LoadMusic(int id, const std::string& path) {
    Stream& stream = mStreams[id];
    stream.mId = id;
    stream.mPath = path;
    return true;
}

void CoreAudioMusicInterface::Start(Stream* stream, float fadeIn, bool loop) {
    mPlaying = stream;
    mPlaying->mLoop = loop;
    mVolume = 0;
    Fade(1, fadeIn);
}

void CoreAudioMusicInterface::Fade(float target, float steps) {
    mFadeStepsLeft = static_cast<int>(std::ceil(steps));
    if (mFadeStepsLeft <= 0) {
        mVolume = target;
        mVolumeStep = 0;
        return;
    }
    mVolumeStep = (target - mVolume) / steps;
}

void CoreAudioMusicInterface::PlayMusic(int id, int, float fadeOut, float fadeIn, bool loop) {
    mRequestedId = id;
    const auto found = mStreams.find(id);
    if (!mEnabled || found == mStreams.end() || &found->second == mPlaying) return;
    Stream* stream = &found->second;
    if (mPlaying == nullptr) {
        Start(stream, fadeIn, loop);
        return;
    }
    stream->mLoop = loop;
    mWaiting = stream;
    mWaitingFadeIn = fadeIn;
    if (mVolume <= 0 || fadeOut <= 0) {
        mWaiting = nullptr;
        Start(stream, fadeIn, loop);
        return;
    }
    Fade(0, fadeOut);
}

void CoreAudioMusicInterface::StopMusic(float fadeOut) {
    mWaiting = nullptr;
    if (mPlaying == nullptr) return;
    if (fadeOut <= 0 || mVolume <= 0) {
        mPlaying = nullptr;
        mVolume = mVolumeStep = 0;
        return;
    }
    Fade(0, fadeOut);
}

void CoreAudioMusicInterface::Update() {
    if (mPaused || mVolumeStep == 0) return;
    mVolume += mVolumeStep;
    if (--mFadeStepsLeft > 0) return;
    // The last step lands on the target exactly.
    const bool fadedOut = mVolumeStep < 0;
    mVolume = fadedOut ? 0.0f : 1.0f;
    mVolumeStep = 0;
    if (fadedOut) {
        mPlaying = nullptr;
        if (mWaiting != nullptr) {
            Stream* next = mWaiting;
            mWaiting = nullptr;
            Start(next, mWaitingFadeIn, next->mLoop);
        }
    }
}

} // namespace Vilo
