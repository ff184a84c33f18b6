/*
 * Plays songs through one output queue and changes between them by moving the queue's volume a
 * step per Update. A change of song fades the current one out and parks the new one in
 * mNextStream; the fade's end empties mCurrentStream, and once the queue reports that it has
 * stopped, Update starts the parked song. Of this class's fields the queue's callbacks touch just
 * the atomics mCurrentStream and mQueueRunning, so the fade and request fields need no lock as
 * long as callers stay on one thread.
 */
#include "framework/platform/ios/audio/CoreAudioMusicInterface.h"

#include <cmath>

#include "hostkit/log/Log.h"

namespace Vilo {

CoreAudioMusicInterface::~CoreAudioMusicInterface() {
    // The queue's thread must not reach a stream being freed.
    if (mQueue) mQueue->Stop(true);
    mCurrentStream = nullptr;
    // The streams hand their buffers back to the queue, so they close before it is destroyed.
    for (auto& [id, stream] : mStreams) stream->Close(mQueue.get());
    mQueue.reset();
}

// Switching off keeps mSongId, so switching on again starts that song from its beginning, with its
// own fade-in and loop setting, even if it had already played to its end.
void CoreAudioMusicInterface::Enable(bool on) {
    if (on && !mEnabled) {
        CreateQueue();
        mEnabled = true;
        if (mSongId >= 0) PlayMusic(mSongId, 0, 0.0f, mSongFadeIn, mSongLoop);
    } else if (!on && mEnabled) {
        if (mCurrentStream.load() != nullptr) Stop();
        mEnabled = false;
        DisposeQueue();
    }
}

void CoreAudioMusicInterface::CreateQueue() {
    // Without a loaded song there is no format to create the queue with; LoadMusic calls this
    // again once it has one.
    if (mQueue || mFormat.formatId == 0) return;
    mQueue = hostkit::audio::Queue::NewOutput(
        mFormat, [this](hostkit::audio::Queue& q, hostkit::audio::Queue::Buffer* b) { FeedAudioQueue(q, b); });
    if (!mQueue) {
        StatusCheckedCall(hostkit::audio::kErrFormatNotSupported,
                          "AudioQueueNewOutput( &mFormat, &CoreAudioMusicInterface::AudioQueueCallbackStub, this, "
                          "NULL, NULL, 0, &mQueue )");
        return;
    }
    mQueue->SetRunningListener([this](hostkit::audio::Queue& q, bool running) { PropertyChanged(q, running); });
    // Buffers belong to the queue that made them, so songs loaded earlier get new ones here.
    for (auto& [id, stream] : mStreams) stream->Prime(mQueue.get());
}

void CoreAudioMusicInterface::DisposeQueue() {
    if (!mQueue) return;
    mQueue->Stop(true);
    // The streams lose their buffers but keep their files open, so a later CreateQueue can prime
    // them again.
    for (auto& [id, stream] : mStreams) stream->DisposeBuffers(mQueue.get());
    mQueue.reset();
}

void CoreAudioMusicInterface::Stop() {
    // Emptied before the stop, so that a buffer callback arriving meanwhile finds no stream and
    // feeds nothing.
    mCurrentStream = nullptr;
    if (mQueue) mQueue->Stop(true);
}

bool CoreAudioMusicInterface::LoadMusic(int songId, const std::string& path) {
    auto stream = std::make_unique<CoreAudioMusicStream>(songId);
    if (!stream->Open(path)) return false;
    if (mFormat.formatId != 0 && !(stream->mFormat == mFormat)) {
        // The queue plays one format; another would sound as noise.
        hostkit::log::Write(hostkit::log::Stream::Out,
                            "Music \"" + path + "\" not loaded: its format differs from the music already loaded\n");
        stream->Close(nullptr);
        return false;
    }
    // A song already loaded under this id goes only now, after the new one has opened and matched
    // the format; a failed load leaves the old one in place.
    if (auto old = mStreams.find(songId); old != mStreams.end()) Unload(old);
    CoreAudioMusicStream* s = stream.get();
    mStreams[songId] = std::move(stream);
    // The first song loaded fixes the format for the life of this object; unloading every song
    // does not reset it.
    if (mFormat.formatId == 0) mFormat = s->mFormat;
    // CreateQueue primes all loaded streams, this one included, so Prime is called directly just
    // where a queue exists.
    if (mEnabled) {
        if (mQueue)
            s->Prime(mQueue.get());
        else
            CreateQueue();
    }
    return true;
}

void CoreAudioMusicInterface::PlayMusic(int songId, int offset, bool noLoop, uint64_t) {
    PlayMusic(songId, offset, mDefaultFadeOut, mDefaultFadeIn, !noLoop);
}

void CoreAudioMusicInterface::PlayMusic(int songId, int, float fadeOutSteps, float fadeInSteps, bool loop) {
    // Recorded before the mEnabled test, so a song asked for while music is off starts when Enable
    // turns it on.
    mSongId = songId;
    mSongFadeIn = fadeInSteps;
    mSongLoop = loop;
    if (!mEnabled) return;
    auto found = mStreams.find(songId);
    // An id that is not loaded gives null: nothing new starts, and a song that is playing fades
    // out with no successor.
    CoreAudioMusicStream* stream = found == mStreams.end() ? nullptr : found->second.get();
    CoreAudioMusicStream* current = mCurrentStream.load();
    if (stream == current) return;
    if (current == nullptr) {
        FadeIn(stream, fadeInSteps, loop);
        return;
    }
    // Update picks these up after the fade; another request before then overwrites them.
    mNextStream = stream;
    mNextLoop = loop;
    mNextFadeIn = fadeInSteps;
    FadeOut(fadeOutSteps);
}

void CoreAudioMusicInterface::StopMusic(int songId) {
    if (IsPlaying(songId)) StopMusic(mDefaultFadeOut);
}

void CoreAudioMusicInterface::StopMusic(float fadeOutSteps) {
    // Forgetting the song also keeps a later Enable from starting it again.
    mSongId = -1;
    if (mCurrentStream.load() != nullptr) FadeOut(fadeOutSteps);
}

void CoreAudioMusicInterface::PauseMusic(int songId) {
    if (IsPlaying(songId)) PauseMusic();
}

void CoreAudioMusicInterface::ResumeMusic(int songId) {
    if (IsPlaying(songId)) ResumeMusic();
}

// mCurrentStream stays set, so IsPlaying still answers true for a paused song and ResumeMusic can
// act on it.
void CoreAudioMusicInterface::PauseMusic() {
    if (mCurrentStream.load() != nullptr && mQueue) StatusCheckedCall(mQueue->Pause(), "AudioQueuePause( mQueue )");
}

void CoreAudioMusicInterface::ResumeMusic() {
    if (mCurrentStream.load() != nullptr && mQueue) StatusCheckedCall(mQueue->Start(), "AudioQueueStart( mQueue, NULL )");
}

void CoreAudioMusicInterface::StopAllMusic() { StopMusic(mDefaultFadeOut); }
void CoreAudioMusicInterface::PauseAllMusic() { PauseMusic(); }
void CoreAudioMusicInterface::ResumeAllMusic() { ResumeMusic(); }

void CoreAudioMusicInterface::Unload(std::map<int, std::unique_ptr<CoreAudioMusicStream>>::iterator it) {
    CoreAudioMusicStream* stream = it->second.get();
    if (mCurrentStream.load() == stream) Stop(); // the queue's thread lets go of it first
    // A stream waiting for its turn is dropped too, or Update would start one that has been freed.
    if (mNextStream == stream) mNextStream = nullptr;
    stream->Close(mQueue.get());
    mStreams.erase(it);
}

void CoreAudioMusicInterface::UnloadMusic(int songId) {
    if (auto it = mStreams.find(songId); it != mStreams.end()) Unload(it);
}

void CoreAudioMusicInterface::UnloadAllMusic() {
    while (!mStreams.empty()) Unload(mStreams.begin());
    mCurrentStream = nullptr;
}

// The offset and the speed are ignored; the length is mDefaultFadeIn.
void CoreAudioMusicInterface::FadeIn(int songId, int, double, bool noLoop) {
    auto found = mStreams.find(songId);
    if (found != mStreams.end()) FadeIn(found->second.get(), mDefaultFadeIn, !noLoop);
}

// The speed is taken as a number of update steps, so a larger value fades more slowly.
void CoreAudioMusicInterface::FadeOut(int songId, bool, double speed) {
    if (IsPlaying(songId)) FadeOut(speed);
}

void CoreAudioMusicInterface::FadeOutAll(bool, double speed) { FadeOut(speed); }

bool CoreAudioMusicInterface::IsPlaying(int songId) {
    const CoreAudioMusicStream* current = mCurrentStream.load();
    return current != nullptr && current->mId == songId;
}

void CoreAudioMusicInterface::FadeIn(CoreAudioMusicStream* stream, float steps, bool loop) {
    if (stream == nullptr || !mQueue) return;
    // Must come before SetVolumeTarget, which measures the step from mQueueVolume: with mVolume
    // 0.8 and 10 steps each Update adds 0.08.
    SetQueueVolume(0);
    SetVolumeTarget(mVolume, steps);
    Start(stream, loop);
}

void CoreAudioMusicInterface::FadeOut(double steps) {
    // At volume 0 the step would be 0 and Update would never end the song, so it is stopped at
    // once.
    if (mQueueVolume > 0 && steps > 0)
        SetVolumeTarget(0, steps);
    else
        Stop();
}

// The step is signed: from 0.5 to 0 in 50 steps it is -0.01. With no steps the whole distance
// becomes one step.
void CoreAudioMusicInterface::SetVolumeTarget(double target, double steps) {
    mVolumeTarget = target;
    mFadeStep = steps > 0 ? (target - mQueueVolume) / steps : target - mQueueVolume;
}

void CoreAudioMusicInterface::SetQueueVolume(double volume) {
    mQueueVolume = volume;
    if (mCurrentStream.load() != nullptr && mQueue)
        StatusCheckedCall(mQueue->SetVolume(static_cast<float>(volume)),
                          "AudioQueueSetParameter( mQueue, kAudioQueueParam_Volume, gain )");
}

void CoreAudioMusicInterface::Start(CoreAudioMusicStream* stream, bool loop) {
    // Set before the queue starts, so that its first callbacks find a stream to feed.
    mCurrentStream = stream;
    stream->Start(mQueue.get(), loop);
    // FadeIn chose this volume while no stream was current, when SetQueueVolume only stores it, so
    // it is sent here.
    StatusCheckedCall(mQueue->SetVolume(static_cast<float>(mQueueVolume)),
                      "AudioQueueSetParameter( mQueue, kAudioQueueParam_Volume, gain )");
    StatusCheckedCall(mQueue->Start(), "AudioQueueStart( mQueue, NULL )");
}

void CoreAudioMusicInterface::StopFade() {
    // A fade with a step of at most 0.001 in size stays at the volume it has reached; a faster one
    // jumps to its target.
    if (std::fabs(mFadeStep) > 0.001) SetQueueVolume(mVolumeTarget);
    mFadeStep = 0;
}

void CoreAudioMusicInterface::SetVolume(double volume) {
    mVolume = volume;
    SetQueueVolume(volume);
}

void CoreAudioMusicInterface::Update() {
    if (mEnabled && mCurrentStream.load() != nullptr) {
        double v = mQueueVolume + mFadeStep;
        if (mFadeStep > 0) {
            // A last step that overshoots is cut to the target and ends the fade.
            if (v > mVolumeTarget) {
                v = mVolumeTarget;
                mFadeStep = 0;
            }
            SetQueueVolume(v);
        } else if (mFadeStep < 0) {
            // The song stops on the update after the one that reaches the target: 0.5 with a step
            // of -0.125 gives 0.375, 0.25, 0.125 and 0, then Stop.
            if (v < mVolumeTarget) {
                mFadeStep = 0;
                Stop();
            } else {
                SetQueueVolume(v);
            }
        }
    }
    // An empty mCurrentStream alone does not show that the queue has stopped; mQueueRunning
    // changes only when the queue reports it.
    if (mEnabled && mCurrentStream.load() == nullptr && mQueueRunning.load() == 0 && mNextStream != nullptr) {
        CoreAudioMusicStream* next = mNextStream;
        mNextStream = nullptr;
        FadeIn(next, mNextFadeIn, mNextLoop);
    }
}

void CoreAudioMusicInterface::FeedAudioQueue(hostkit::audio::Queue& queue, hostkit::audio::Queue::Buffer* buffer) {
    if (CoreAudioMusicStream* stream = mCurrentStream.load()) stream->FeedAudioQueue(&queue, buffer);
}

void CoreAudioMusicInterface::PropertyChanged(hostkit::audio::Queue& queue, bool running) {
    // A stop reported after a new start belongs to the song before.
    if (!running && queue.IsRunning()) return;
    mQueueRunning = running ? 1 : 0;
    // This is also how a song that ends by itself stops counting as playing.
    if (!running) mCurrentStream = nullptr;
}

} // namespace Vilo
