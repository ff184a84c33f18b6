/*
 * Tracks the timer of the current game mode and pauses or resumes the game and its music around a
 * full-screen ad. The object registers with the application delegate for its lifetime; the
 * fullScreen flag, set when an ad comes up and cleared when it goes, tells the lifecycle callbacks
 * whether to pause again. Dismissal also rearms the current timer.
 */
#include "game/services/Qv3InterstitialController.h"

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/Qv3App.h"
#include "game/player/Qv3Metrics.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

namespace {

constexpr int kInterstitialsServed = 3; // the "interstitial" kind of the application's served-ad counts

bool ValidTimer(int id) { return id >= 0 && id < Qv3InterstitialController::kTimerCount; }

ViloApplicationDelegate* AppDelegate() { return ViloApplicationDelegate::sharedAppDelegate(); }

} // namespace

Qv3InterstitialController::Qv3InterstitialController() {
    sessionTimers.fill(-1);
    if (ViloApplicationDelegate* delegate = AppDelegate()) delegate->addDelegate(this);
}

Qv3InterstitialController::~Qv3InterstitialController() {
    if (ViloApplicationDelegate* delegate = AppDelegate()) delegate->removeDelegate(this);
}

// A function-local static is made on first use and shared by all instances, so callers need no
// controller to take the lock.
std::mutex& Qv3InterstitialController::ClassLock() {
    static std::mutex lock;
    return lock;
}

void Qv3InterstitialController::startTimer(int id, int seconds) {
    if (!ValidTimer(id) || seconds < 0) return;
    // Starting timer 2 with 90 seconds arms its slot with 90000. A second start with 60 leaves
    // 90000 there, but duration becomes 60 and the timestamp is renewed.
    if (sessionTimers[id] < 0) sessionTimers[id] = seconds * 1000.0;
    duration = seconds;
    currentTimerId = id;
    timestamp = hostkit::clock::WallSeconds();
}

void Qv3InterstitialController::stopTimer() { duration = currentTimerId = -1; }

void Qv3InterstitialController::resetTimer(int id) {
    if (ValidTimer(id)) sessionTimers[id] = -1;
}

void Qv3InterstitialController::resetTimestamp() { timestamp = hostkit::clock::WallSeconds(); }

void Qv3InterstitialController::PauseGameAndMusic() {
    if (ViloApplicationDelegate* delegate = AppDelegate()) delegate->pauseTheGame();
    if (gApp != nullptr) gApp->PauseMusicUnderScreen();
}

void Qv3InterstitialController::interstitialWillPresentScreen() {
    if (gApp != nullptr) ++gApp->mAdsServed[kInterstitialsServed];
    fullScreen = true;
    PauseGameAndMusic();
}

void Qv3InterstitialController::interstitialDidDismissScreen(int code) {
    if (code >= 0 && gApp != nullptr && gApp->mMetrics != nullptr)
        gApp->mMetrics->ReportUIBehavior("InterstitialAd", "Close", "");
    fullScreen = false;
    if (ViloApplicationDelegate* delegate = AppDelegate()) delegate->resumeTheGame();
    // The timer of the running game counts afresh from its current duration;
    // with none running (an interstitial in the menus) nothing changes.
    resetTimer(currentTimerId);
    // The reset has to come first, because startTimer leaves an armed slot as it is. With no
    // current timer the id is -1, which both calls ignore.
    startTimer(currentTimerId, duration);
    if (gApp != nullptr) gApp->ResumeMusicAfterScreen();
}

// Names the two callbacks overridden below; the pair has to stay in step with them.
bool Qv3InterstitialController::RespondsTo(Callback callback) const {
    return callback == kApplicationWillEnterForeground || callback == kApplicationDidBecomeActive;
}

void Qv3InterstitialController::applicationWillEnterForeground() {
    if (fullScreen) PauseGameAndMusic();
}

void Qv3InterstitialController::applicationDidBecomeActive() {
    if (fullScreen) PauseGameAndMusic();
}

} // namespace Vilo
