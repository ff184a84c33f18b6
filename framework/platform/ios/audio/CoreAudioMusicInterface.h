/*
 * Keeps the loaded songs by id and plays them through one queue. LoadMusic fills mStreams,
 * PlayMusic chooses the current or the next stream, and Update carries out the fades and the
 * change between songs. Without regular calls to Update a fade stands still and a waiting song
 * does not start.
 */
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "framework/app/MusicInterface.h"
#include "framework/platform/ios/audio/AudioUtils.h"
#include "framework/platform/ios/audio/CoreAudioMusicStream.h"

namespace Vilo {

// The game's music through one output queue: every song streamed from its
// file, one sounding at a time, changes faded out and in over update steps.
class CoreAudioMusicInterface : public MusicInterface {
public:
    CoreAudioMusicInterface() = default;
    ~CoreAudioMusicInterface() override;

    bool LoadMusic(int songId, const std::string& path) override;
    void PlayMusic(int songId, int offset, bool noLoop, uint64_t) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool, double speed) override;
    void FadeOutAll(bool, double speed) override;
    bool IsPlaying(int songId) override;
    void StopFade() override;
    void SetVolume(double volume) override;
    void Update() override;

    virtual void Enable(bool on);
    virtual void PlayMusic(int songId, int offset, float fadeOutSteps, float fadeInSteps, bool loop);
    virtual void StopMusic(float fadeOutSteps);
    virtual void PauseMusic();
    virtual void ResumeMusic();

    bool mEnabled = false;
    // Taken from the first song loaded; a formatId of 0 means none yet.
    AudioStreamBasicDescription mFormat;
    // Null while music is off or no format is known.
    std::unique_ptr<hostkit::audio::Queue> mQueue;
    // 1 or 0 as the queue last reported, which can lag behind a call to stop it.
    std::atomic<uint32_t> mQueueRunning{0};
    std::map<int, std::unique_ptr<CoreAudioMusicStream>> mStreams;
    // Points into mStreams; atomic because the queue's callbacks read and clear it.
    std::atomic<CoreAudioMusicStream*> mCurrentStream{nullptr};
    // Not owned; waits for the current song to fade out.
    CoreAudioMusicStream* mNextStream = nullptr;
    bool mNextLoop = false;
    float mNextFadeIn = 0;
    // The song last asked for, or -1 after StopMusic; Enable starts it again.
    int mSongId = -1;
    bool mSongLoop = false;
    float mSongFadeIn = 0;
    // The level a fade-in rises to, while mQueueVolume is the level reached so far.
    double mVolume = 0;
    double mQueueVolume = 0;
    // Added to mQueueVolume by each Update: positive rises, negative falls and ends in a stop, 0
    // means no fade.
    double mFadeStep = 0;
    double mVolumeTarget = 0;
    // Both lengths count calls of Update.
    float mDefaultFadeIn = 10.0f;
    float mDefaultFadeOut = 50.0f;

private:
    void CreateQueue();
    void DisposeQueue();
    void Stop();
    void FadeIn(CoreAudioMusicStream* stream, float steps, bool loop);
    void FadeOut(double steps);
    void SetVolumeTarget(double target, double steps);
    void SetQueueVolume(double volume);
    void Start(CoreAudioMusicStream* stream, bool loop);
    // Closes and forgets a loaded stream, stopping the queue first when it
    // plays that stream.
    void Unload(std::map<int, std::unique_ptr<CoreAudioMusicStream>>::iterator it);
    void FeedAudioQueue(hostkit::audio::Queue& queue, hostkit::audio::Queue::Buffer* buffer);
    void PropertyChanged(hostkit::audio::Queue& queue, bool running);
};

} // namespace Vilo
