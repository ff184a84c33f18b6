#pragma once

#include <cstdint>
#include <string>

namespace Vilo {

// Music playback as the application sees it. The base plays nothing: every
// operation does nothing and every query answers "nothing playing" (false or
// -1), so an application without a music player still has a valid one. The
// platform's player and the game's music class derive from it.
class MusicInterface {
public:
    virtual ~MusicInterface() = default;

    virtual bool LoadMusic(int, const std::string&) { return false; }
    virtual void PlayMusic(int, int, bool, uint64_t) {}
    virtual void StopMusic(int) {}
    virtual void PauseMusic(int) {}
    virtual void ResumeMusic(int) {}
    virtual void StopAllMusic() {}
    virtual void UnloadMusic(int) {}
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    virtual void FadeIn(int, int, double, bool) {}
    virtual void FadeOut(int, bool, double) {}
    virtual void FadeOutAll(bool, double) {}
    virtual void SetSongVolume(int, double) {}
    virtual void SetSongMaxVolume(int, double) {}
    virtual bool IsPlaying(int) { return false; }
    virtual void StopFade() {}
    virtual void SetVolume(double) {}
    virtual void SetMusicAmplify(int, double) {}
    // Called once per update step.
    virtual void Update() {}
    virtual int GetMusicTempo(int) { return -1; }
    virtual int GetMusicOrder(int) { return -1; }
    virtual int GetMusicRow(int) { return -1; }
    virtual void SetMusicTempo(int, int) {}
    virtual void SetMusicOrder(int, int) {}
    virtual void SetMusicRow(int, int) {}
    virtual int GetMusicChannelVolume(int, int) { return -1; }
    virtual void SetMusicChannelVolume(int, int, int) {}
    virtual void OnMusicPosCallback(int, int, int) {}
};

} // namespace Vilo
