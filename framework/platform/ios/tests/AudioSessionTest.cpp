// The app driver's audio session: categories chosen around other audio,
// music enabling, focus changes and interruptions, as the session records
// them.

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using ::testing::ElementsAre;

// Starts an application with or without other audio playing and checks the exact order of the
// session calls it records. Each test begins with Launch, which fills the driver and sound manager
// pointers the rest of the test uses. Calls() empties the record as it reads, so each expectation
// covers just what happened since the previous look. The state flags of the driver and the sound
// manager are checked beside those calls.
class AudioSessionTest : public hostkit::testing::HostTest {
protected:
    void Launch(bool otherAudio) {
        // Set before the application exists, so that launch already sees whether other audio is
        // playing when it chooses the category.
        hostkit::settings::Override("audio.otherAudioPlaying", otherAudio);
        app = std::make_unique<ViloAppBase>();
        app->mAutoStartLoadingThread = false;
        driver = static_cast<iPhoneOSAppDriver*>(app->mAppDriver);
        driver->InitPreAppLaunch();
        sounds = static_cast<CoreAudioSoundManager*>(app->mSoundManager);
    }
    // The session calls since the last look: categories as text, activation
    // as "on" or "off".
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        // A record holds either a category text or an activation flag; the flag is read only when
        // there is no text.
        for (const auto& c : hostkit::record::Calls("audio.session"))
            out.push_back(c.args.Text() ? *c.args.Text() : (*c.args.Bool() ? "on" : "off"));
        hostkit::record::Clear();
        return out;
    }

    // Owns the application; the two raw pointers below are taken from it and must not be used once
    // it is gone.
    std::unique_ptr<ViloAppBase> app;
    iPhoneOSAppDriver* driver = nullptr;
    CoreAudioSoundManager* sounds = nullptr;
};

TEST_F(AudioSessionTest, LaunchTakesTheSoloCategoryAndKickstartEnablesSounds) {
    Launch(false);
    EXPECT_THAT(Calls(), ElementsAre("medi", "on", "solo"));
    EXPECT_TRUE(driver->mMusicEnabled);
    EXPECT_FALSE(sounds->IsEnabled()) << "the game kickstarts the audio";
    driver->KickstartTheAudio();
    EXPECT_TRUE(sounds->IsEnabled());
    EXPECT_TRUE(Calls().empty()) << "the session was active already";
    driver->EnableMusic(true);
    EXPECT_TRUE(Calls().empty()) << "enabled already";
    driver->LostFocus(true);
    EXPECT_FALSE(sounds->IsEnabled());
    EXPECT_FALSE(driver->mAudioSessionActive);
    // The category changes to "ambi" before the session is switched off.
    EXPECT_THAT(Calls(), ElementsAre("ambi", "off"));
    driver->ActivateAudioSession();
    EXPECT_THAT(Calls(), ElementsAre("medi", "on", "solo")) << "the full choice again";
}

TEST_F(AudioSessionTest, OtherAudioKeepsOurMusicOffUntilForced) {
    Launch(true);
    EXPECT_THAT(Calls(), ElementsAre("ambi", "on"));
    EXPECT_FALSE(driver->mMusicEnabled);
    driver->ForceEnableMusic();
    // Forcing switches the running session off first, then makes the same three calls as a launch
    // without other audio.
    EXPECT_THAT(Calls(), ElementsAre("off", "medi", "on", "solo"));
    EXPECT_TRUE(driver->mMusicEnabled);
    EXPECT_TRUE(sounds->IsEnabled());
    driver->EnableMusic(false);
    EXPECT_FALSE(driver->mMusicEnabled);
    EXPECT_TRUE(sounds->IsEnabled()) << "sounds stay";
}

TEST_F(AudioSessionTest, OnlyAnInterruptionEndingWithResumeBringsAudioBack) {
    Launch(false);
    ViloApplicationDelegate delegate;
    delegate.setAppDriver(driver);
    driver->LostFocus(true);
    // Discards the launch and focus records, leaving the interruption as the only source of later
    // calls.
    Calls();
    hostkit::audio::sim::Interrupt(hostkit::audio::session::kBeginInterruption);
    // The last argument tells whether to resume: 0 here must leave the audio off, 1 below must
    // bring it back.
    hostkit::audio::sim::Interrupt(hostkit::audio::session::kEndInterruption, 0);
    // Runs whatever the interruption posted; checking earlier could miss calls that were merely
    // still queued.
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(sounds->IsEnabled());
    hostkit::audio::sim::Interrupt(hostkit::audio::session::kEndInterruption, 1);
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_THAT(Calls(), ElementsAre("off", "medi", "on", "solo"));
    EXPECT_TRUE(sounds->IsEnabled());
    EXPECT_FALSE(driver->mFocusLost);
}

} // namespace
} // namespace Vilo
