// What the application does when it loses or regains the focus, goes to the
// background and back, and receives touches; sound effects and voice-overs;
// the animation-listener calls and small hooks.

#include <algorithm>
#include <cctype>

#include "framework/anim/KelAnim.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/PerfProfiler.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/player/Profile.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/services/AppStoreManager.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/Tooltip.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"

namespace Vilo {

namespace {

// Reacts to focus changes, background trips, touches, sounds and animation callbacks on behalf of
// the running game. LostFocus saves and quiets the game, and GotFocus undoes that step by step,
// relying on flags the former leaves behind: mSavedOnFocusLoss for the interstitial and the
// board's mAppLostFocus for unpausing. mMusicResumable is set by the screen music calls and
// decides whether a returning focus may restart the music. AppEnteredBackground stamps
// mBackgroundTime, which both GotFocus and AppEnteredForeground measure the absence from. The
// touch handlers pass the event to the base class first and then restart the idle count.
constexpr int kZen = 1;
constexpr int kLightning = 4;

// Gives null when the app has no driver or one of another type, so callers test the result before
// using it.
iPhoneOSAppDriver* AppDriver(ViloAppBase* app) { return dynamic_cast<iPhoneOSAppDriver*>(app->mAppDriver); }

} // namespace

void Qv3App::PlaySample(int soundId, int pan, double volume, double pitch) {
    // A negative id means no sound and has to be stopped here, because the cast to unsigned below
    // would turn -1 into a huge index.
    if (mSoundsSuppressed || mSoundManager == nullptr || soundId < 0) return;
    SoundInstance* instance = mSoundManager->GetSoundInstance(static_cast<unsigned>(soundId));
    if (instance == nullptr) return;
    instance->SetVolume(volume);
    instance->SetPan(pan);
    instance->AdjustPitch(pitch);
    instance->Play(false, true);
}

void Qv3App::PlayVoice(int soundId, int pan, double volume, int interruptId) {
    if (mSoundsSuppressed) return;
    // The queue holds one voice. A newer request releases the one still waiting, and this happens
    // before the mute test, so a request made while muted still clears the queue.
    if (mQueuedVoice != nullptr) {
        mQueuedVoice->Release();
        mQueuedVoice = nullptr;
    }
    if (mMuteCount > 0) return;
    if (mSoundManager != nullptr && soundId >= 0) mQueuedVoice = mSoundManager->GetSoundInstance(static_cast<unsigned>(soundId));
    if (mQueuedVoice != nullptr) {
        mQueuedVoice->SetMasterVolumeIdx(1);
        mQueuedVoice->SetVolume(volume);
        mQueuedVoice->SetPan(pan);
    }
    // Decides whether the voice now playing must give way. That holds when the caller names it,
    // when the caller passes -2, or when the caller names the queued voice and that one was
    // already due to interrupt. With 12 playing and 15 queued to interrupt it, a call with
    // interruptId 15 keeps the flag set. This must run before the next line replaces
    // mQueuedVoiceId.
    mFadeVoice = interruptId == mVoiceId || (interruptId == mQueuedVoiceId && mFadeVoice) || interruptId == -2;
    mQueuedVoiceId = soundId;
}

void Qv3App::Mute(bool autoMute) {
    ViloApp::Mute(autoMute);
    // The cast yields null for a missing board as well as for another kind of board, so no
    // separate null test is needed.
    if (auto* zen = dynamic_cast<ZenBoard*>(mBoard)) zen->MuteZenSounds();
}

void Qv3App::Unmute(bool autoMute) {
    ViloApp::Unmute(autoMute);
    if (auto* zen = dynamic_cast<ZenBoard*>(mBoard)) zen->UnmuteZenSounds();
}

void Qv3App::SetMusicVolume(double volume) {
    // Volumes up to 0.01 count as silence: 0.005 is stored as 0 and pauses the music. Only a step
    // from silence to an audible level resumes it, so going from 0.5 to 0.6 just changes the
    // volume. The old mMusicVolume is compared before the new volume is handed to the base class.
    if (volume > 0.01) {
        if (mMusicVolume <= 0.01 && mQv3MusicInterface != nullptr) mQv3MusicInterface->ResumeAllMusic();
        ViloApp::SetMusicVolume(volume);
    } else {
        ViloApp::SetMusicVolume(0);
        if (mQv3MusicInterface != nullptr) mQv3MusicInterface->PauseAllMusic();
    }
}

bool Qv3App::IsMusicEnabled() {
    iPhoneOSAppDriver* driver = AppDriver(this);
    return driver != nullptr && driver->mMusicEnabled;
}

void Qv3App::ForceEnableMusic() {
    if (iPhoneOSAppDriver* driver = AppDriver(this)) driver->ForceEnableMusic();
}

void Qv3App::PauseMusicUnderScreen() {
    if (mMusicInterface != nullptr) mMusicInterface->PauseAllMusic();
    // Clearing the flag keeps GotFocus from restarting the music while the screen is still up.
    mMusicResumable = false;
}

void Qv3App::ResumeMusicAfterScreen() {
    const ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    // While the delegate holds the game this leaves before mMusicResumable is set, so after
    // PauseMusicUnderScreen a later GotFocus stays quiet too.
    if (delegate != nullptr && delegate->isGameHeld()) return;
    ForceEnableMusic();
    if (mMusicInterface != nullptr) mMusicInterface->ResumeAllMusic();
    mMusicResumable = true;
}

void Qv3App::LostFocus() {
    // True only for a set-up game that is not over. GotFocus reads it later to skip the
    // interstitial for a player who returns to a running game.
    mSavedOnFocusLoss = mBoard != nullptr && !mBoard->mGameOver && mGameSetUp;
    if (mProfile != nullptr) mProfile->WriteProfile();
    WriteToRegistry();
    if (mSavedOnFocusLoss) {
        // The badges are synchronised before the save that follows, so both steps work on the same
        // state of the board.
        if (mProfile != nullptr) mBoard->SyncUnAwardedBadges(mProfile->mUnannouncedBadges);
        mBoard->SaveGame(false);
    }
    ViloApp::LostFocus();
    // Only the groups' output is silenced. The levels stay in the mZen volume fields, from which
    // GotFocus restores them.
    if (mSoundManager != nullptr)
        for (int group : {2, 3, 4}) mSoundManager->SetVolume(group, 0.0);
    // A resign the platform lets us finish: the running game marks itself
    // paused by the focus loss and pauses in game; elsewhere the resign ends
    // at once.
    iPhoneOSAppDriver* driver = AppDriver(this);
    const bool deferredResign = driver != nullptr && driver->mFocusLost;
    if (deferredResign && mGameSetUp && mBoard != nullptr) mBoard->mAppLostFocus = true;
    // Pausing applies in interface state 21 alone, the state StartSetupGame enters for play. In
    // other states a deferred resign has no pause to wait for and is ended by the branch below.
    if (mGameSetUp && mBoard != nullptr && mBoard->mAppLostFocus && mInterfaceState == 21)
        mBoard->Pause();
    else if (deferredResign)
        NotifyEndResignActive();
    // mMusicResumable is left untouched here, so music that was allowed to play before the focus
    // loss comes back in GotFocus.
    if (mQv3MusicInterface != nullptr) mQv3MusicInterface->PauseAllMusic();
    if (mMetricsManager != nullptr) {
        mMetricsManager->Save();
        mMetricsManager->ApplicationDeactivated();
    }
    if (mMoreGamesManager != nullptr) mMoreGamesManager->LostFocus();
    if (mMoreGamesDialog != nullptr) mMoreGamesDialog->Reset();
}

void Qv3App::GotFocus() {
    // Back after more than 45 s away with no game saved at the focus loss: the game-start interstitial.
    const int64_t now = static_cast<int64_t>(hostkit::clock::WallSeconds());
    if (mAdController != nullptr) {
        // Zero means the app has not been to the background in this run. With a stamp of 1000, a
        // return at 1045 shows nothing and one at 1046 does. The test comes before ResetTimestamp,
        // which runs on every return.
        if (mBackgroundTime != 0 && now - mBackgroundTime > 45 && !mSavedOnFocusLoss)
            mAdController->ShowInterstitial("GameStart_IronSource", "GameStart_IronSource", nullptr);
        mAdController->ResetTimestamp();
    }
    ViloApp::GotFocus();
    if (mSoundManager != nullptr) {
        mSoundManager->SetVolume(2, mZenAmbientVolume);
        mSoundManager->SetVolume(3, mZenBinauralVolume);
        mSoundManager->SetVolume(4, mZenBreathVolume);
    }
    if (!mGameSetUp && mMoreGamesManager != nullptr) mMoreGamesManager->GotFocus();
    if (mGameSetUp && mBoard != nullptr) {
        // A purchase keeps the game paused until the store has answered.
        if (mBoard->mAppLostFocus && mInterfaceState == 21 && !AppStoreManager::IsTransactionInProgress())
            mBoard->Unpause();
        if (auto* zen = dynamic_cast<ZenBoard*>(mBoard); zen != nullptr && mGameMode == kZen) {
            // The ambient sound is loaded on each return to a Zen game, but the noise starts only
            // if the profile has it switched on and the app is not muted.
            zen->LoadAmbientSound();
            if (mProfile != nullptr && mProfile->mAmbientSoundOn && !IsMuted()) zen->PlayZenNoise();
        }
    }
    if (iPhoneOSAppDriver* driver = AppDriver(this)) driver->KickstartTheAudio();
    if (mMusicResumable && mQv3MusicInterface != nullptr) mQv3MusicInterface->ResumeAllMusic();
    // A press that was under way is cancelled and the pointer to its widget cleared, so the widget
    // does not stay pressed after the return.
    if (Widget* touched = mWidgetManager->mPressedWidget) {
        touched->TouchesCanceled();
        mWidgetManager->RehupMouse();
        mWidgetManager->mPressedWidget = nullptr;
    }
    if (mMainMenu != nullptr) mMainMenu->LinkUpAssets();
    mIdleTicksForButton = 0;
}

void Qv3App::AppEnteredBackground() {
    // The metrics are worked out before the app goes away, while the board and its mode are still
    // at hand.
    if (mMetrics != nullptr && mBoard != nullptr && mCalculateMetrics)
        mMetrics->CalculateGameModeMetrics(mGameMode, static_cast<GameStatus>(3), mBoard);
    mBackgroundTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
}

void Qv3App::AppEnteredForeground() {
    const int64_t now = static_cast<int64_t>(hostkit::clock::WallSeconds());
    if (mMetrics != nullptr && mBoard != nullptr && mCalculateMetrics) {
        // Exactly 600 seconds away still counts as the same stretch of play; 601 also resets the
        // last-played timestamp.
        if (now - mBackgroundTime > 600) {
            mMetrics->GetGameModeSessionId(now);
            ResetLastPlayedTimestamp();
        }
        // Moving the start to the moment of return leaves the time away out of a duration measured
        // from it.
        mMetrics->mGameStartTime = now;
    }
    gAppStartMode = 4;
    if (mMetrics != nullptr) mMetrics->ReportSessionStart(false);
}

void Qv3App::TouchBegan(Touch* touch) {
    ViloApp::TouchBegan(touch);
    mIdleTicksForButton = 0;
    // The first touch with metrics and a profile present reports the badges already earned. Until
    // both exist the flag stays set, so the report waits for a later touch.
    if (mMetrics == nullptr || mProfile == nullptr || !mProfile->mInitialBadgeReportPending) return;
    for (int badge = 0; badge < Profile::kNumBadges; ++badge)
        if (mProfile->mBadgeLevels[badge] > 0) mMetrics->PostBadgeMetrics(badge, mProfile->mBadgeLevels[badge]);
    // Cleared and then written to the profile, so that the report is not sent again after a
    // restart.
    mProfile->mInitialBadgeReportPending = false;
    mProfile->WriteProfile();
}

void Qv3App::TouchMoved(Touch* touch) {
    ViloApp::TouchMoved(touch);
    mIdleTicksForButton = 0;
}

void Qv3App::TouchEnded(Touch* touch) {
    ViloApp::TouchEnded(touch);
    mIdleTicksForButton = 0;
}

void Qv3App::TouchesCanceled() {
    ViloApp::TouchesCanceled();
    mIdleTicksForButton = 0;
}

bool Qv3App::TouchedToolTip(int x, int y) {
    if (mTooltipManager == nullptr) return false;
    auto& tooltips = mTooltipManager->mTooltips;
    for (auto it = tooltips.begin(); it != tooltips.end(); ++it) {
        const int left = it->mBoxPos.x, top = it->mBoxPos.y;
        // The right and bottom edges are outside: a box at 100 with width 50 takes x from 100 to
        // 149.
        if (x >= left && x < left + it->mWidth && y >= top && y < top + it->mHeight) {
            // Erasing invalidates the iterator, so the method must return at once. One touch
            // therefore removes one tooltip, the first in the list where several overlap.
            tooltips.erase(it);
            return true;
        }
    }
    return false;
}

bool Qv3App::KelAnimCommand(int, KASpriteInst* sprite, const std::string& command, const std::string& parameter) {
    if (command != "play") return false;
    // A command may come from a nested sprite, while the set below is matched by main sprite, so
    // the search climbs to the sprite without a parent first.
    KASpriteInst* outermost = sprite;
    while (outermost != nullptr && outermost->mParent != nullptr) outermost = outermost->mParent;
    // Holds the lock for the whole walk, including the Play calls, so that code taking the same
    // lock cannot change mKelAnimSet meanwhile.
    AutoCrit lock(mCritSect);
    for (KelAnim* anim : mKelAnimSet)
        if (anim->mMainSpriteInst.get() == outermost) anim->Play(parameter, true);
    // The command counts as handled even when no animation in the set matched.
    return true;
}

void Qv3App::KelAnimPlaySample(const std::string& sampleName, int pan, double volume, double pitch) {
    std::string name = "SOUND_" + sampleName;
    // The resource names are looked up in capitals: "gem_hit" becomes "SOUND_GEM_HIT". Taking each
    // character as unsigned char matters, since toupper is undefined for negative values other
    // than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    const int id = mResourceManager->GetSoundRef(name);
    if (id != -1) PlaySample(id, pan, volume, pitch);
}

void Qv3App::KelAnimStopped(int) {
    // Both the mode and the board's type must fit, so an animation that ends after the board has
    // been replaced does not reach another mode's board.
    if (mGameMode != kLightning) return;
    if (auto* lightning = dynamic_cast<SpeedBoard*>(mBoard)) lightning->AnimFinished();
}

void Qv3App::ButtonDepress(int id) {
    if (id == 1001) SwitchScreenMode(true, Is3DAccelerated(), false);
}

bool Qv3App::IsKeyboardShowing() { return hostkit::events::KeyboardShown(); }

void Qv3App::DrawSpecial(Graphics* g) {
    mPerfProfiler->StartFrameTimer();
    mPerfProfiler->DrawFrameTimer(g, 1);
}

} // namespace Vilo
