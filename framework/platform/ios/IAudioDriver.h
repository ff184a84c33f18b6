#pragma once

#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"

namespace Vilo {

class MusicInterface;
class ViloAppBase;

// The platform's audio factory: the sound manager and the music player.
class IAudioDriver {
public:
    virtual ~IAudioDriver() = default;
    static IAudioDriver* CreateAudioDriver(ViloAppBase* app);
    virtual bool InitAudioDriver() = 0;
    virtual SoundManager* CreateSoundManager() = 0;
    virtual MusicInterface* CreateMusicInterface() = 0;
};

} // namespace Vilo
