// The app driver's audio session, music enabling and the focus changes that
// switch them.

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/audio/AudioUtils.h"
#include "framework/platform/ios/audio/CoreAudioMusicInterface.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"

namespace Vilo {

namespace session = hostkit::audio::session;

namespace {

// A failure is logged and then ignored, so the callers go on with their remaining steps.
void SetCategory(uint32_t category, const char* text) { StatusCheckedCall(session::SetCategory(category), text); }

constexpr char kCategoryText[] =
    "AudioSessionSetProperty( kAudioSessionProperty_AudioCategory, sizeof sessionCategory, &sessionCategory )";

// Null when the application has no music interface or one of another kind; callers must test the
// result.
CoreAudioMusicInterface* CoreAudioMusic(ViloAppBase* app) {
    return dynamic_cast<CoreAudioMusicInterface*>(app->mMusicInterface);
}

CoreAudioSoundManager* CoreAudioSounds(ViloAppBase* app) {
    return dynamic_cast<CoreAudioSoundManager*>(app->mSoundManager);
}

} // namespace

bool iPhoneOSAppDriver::IsUserMusicPlaying() { return session::SecondaryAudioShouldBeSilenced(); }

void iPhoneOSAppDriver::ActivateAudioSession() {
    // Repeated calls do nothing until DeactivateAudioSession clears the flag, so the music
    // decision below is made once per activation.
    if (mAudioSessionActive) return;
    if (IsUserMusicPlaying()) {
        // The ambient category mixes with other applications' audio: the user's music plays on and
        // the game's own stays off.
        SetCategory(session::kCategoryAmbient, kCategoryText);
        StatusCheckedCall(session::SetActive(true), "AudioSessionSetActive( true )");
        mMusicEnabled = false;
    } else {
        SetCategory(session::kCategoryPlayback, kCategoryText);
        StatusCheckedCall(session::SetActive(true), "AudioSessionSetActive( true )");
        // The category changes while the session is already active; solo ambient does not mix with
        // other applications' audio.
        SetCategory(session::kCategorySoloAmbient, kCategoryText);
        mMusicEnabled = true;
    }
    mAudioSessionActive = true;
}

void iPhoneOSAppDriver::DeactivateAudioSession() {
    SetCategory(session::kCategoryAmbient,
                "AudioSessionSetProperty( kAudioSessionProperty_AudioCategory, sizeof category, &category )");
    StatusCheckedCall(session::SetActive(false), "AudioSessionSetActive( false )");
    mAudioSessionActive = false;
    // With both flags cleared, the next ActivateAudioSession runs in full and decides about music
    // afresh.
    mMusicEnabled = false;
}

void iPhoneOSAppDriver::EnableMusic(bool enable) {
    if (enable && !mMusicEnabled) {
        CoreAudioSoundManager* sounds = CoreAudioSounds(mApp);
        // Sounds stop before the session goes down and return only once it is active again. The
        // music interface is enabled last, on the restarted session.
        if (sounds) sounds->Enable(false);
        StatusCheckedCall(session::SetActive(false), "AudioSessionSetActive( false )");
        SetCategory(session::kCategoryPlayback, kCategoryText);
        StatusCheckedCall(session::SetActive(true), "AudioSessionSetActive( true )");
        mAudioSessionActive = true;
        SetCategory(session::kCategorySoloAmbient, kCategoryText);
        if (sounds) sounds->Enable(true);
        mMusicEnabled = true;
        if (CoreAudioMusicInterface* music = CoreAudioMusic(mApp)) music->Enable(true);
    } else if (!enable && mMusicEnabled) {
        // Only the music stops; the session stays active, so sound effects are not affected.
        mMusicEnabled = false;
        if (CoreAudioMusicInterface* music = CoreAudioMusic(mApp)) music->Enable(false);
    }
}

void iPhoneOSAppDriver::ForceEnableMusic() {
    // Clearing the flag gets EnableMusic past its guard, so the session restarts even when music
    // already counts as enabled.
    mMusicEnabled = false;
    EnableMusic(true);
}

void iPhoneOSAppDriver::KickstartTheAudio() {
    // This must come first, because activation may set the mMusicEnabled value that is passed to
    // the music interface below.
    ActivateAudioSession();
    if (CoreAudioSoundManager* sounds = CoreAudioSounds(mApp)) sounds->Enable(true);
    if (CoreAudioMusicInterface* music = CoreAudioMusic(mApp)) music->Enable(mMusicEnabled);
}

void iPhoneOSAppDriver::GotFocus() {
    // The application is told before the flag is cleared, so touches arriving during this call are
    // still held back. Audio is not restarted here; KickstartTheAudio does that.
    mApp->GotFocus();
    mFocusLost = false;
}

// The argument only sets the flag; the shutdown runs for either value. Music and sounds stop
// before their session is deactivated, and the application hears last.
void iPhoneOSAppDriver::LostFocus(bool lost) {
    mFocusLost = lost;
    if (CoreAudioMusicInterface* music = CoreAudioMusic(mApp)) music->Enable(false);
    if (CoreAudioSoundManager* sounds = CoreAudioSounds(mApp)) sounds->Enable(false);
    DeactivateAudioSession();
    mApp->LostFocus();
}

} // namespace Vilo
