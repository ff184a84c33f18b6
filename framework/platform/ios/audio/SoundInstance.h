#pragma once

namespace Vilo {

// One playable copy of a loaded sound. The manager that made it keeps it on
// a channel; the caller lets go with Release.
class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // The playback rate the pitch factor multiplies.
    virtual void SetBaseRate(double rate) = 0;
    virtual void AdjustPitch(double semitones) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetMasterVolumeIdx(int volumeIdx) = 0;
    // Pan from -10000 (left) to 10000.
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};

} // namespace Vilo
