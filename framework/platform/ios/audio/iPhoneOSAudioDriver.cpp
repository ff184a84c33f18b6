#include <memory>
#include <vector>

#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/audio/CoreAudioMusicInterface.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"

namespace Vilo {

namespace {

// Makes the CoreAudio sound manager and the music player, and keeps them:
// the application only borrows them, and they live as long as the driver.
class iPhoneOSAudioDriver final : public IAudioDriver {
public:
    bool InitAudioDriver() override { return true; }
    SoundManager* CreateSoundManager() override {
        mSoundManagers.push_back(std::make_unique<CoreAudioSoundManager>());
        return mSoundManagers.back().get();
    }
    MusicInterface* CreateMusicInterface() override {
        mMusicInterfaces.push_back(std::make_unique<CoreAudioMusicInterface>());
        return mMusicInterfaces.back().get();
    }

private:
    std::vector<std::unique_ptr<SoundManager>> mSoundManagers;
    std::vector<std::unique_ptr<MusicInterface>> mMusicInterfaces;
};

} // namespace

IAudioDriver* IAudioDriver::CreateAudioDriver(ViloAppBase*) { return new iPhoneOSAudioDriver; }

} // namespace Vilo
