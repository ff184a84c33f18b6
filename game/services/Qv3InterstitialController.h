#pragma once

#include <array>
#include <mutex>
#include <string>

#include "framework/platform/ios/app/ViloSlaveDelegate.h"

namespace Vilo {

// The platform side of full-screen interstitials: one interval timer per
// game mode (six) with the current one the running game uses, the pacing
// that lets an interstitial show only once its interval has run, the switch
// that turns interstitials off for players who bought the removal of ads,
// and the work around an ad on screen: the game and its music pause when it
// comes up and stay paused when the application returns to the foreground
// under it; when it goes, the close is reported, both resume and the current
// timer is armed again. Made and reached by the ad controller only; main
// thread only.
class Qv3InterstitialController : public ViloSlaveDelegate {
public:
    static constexpr int kTimerCount = 6;

    // Hears the application's lifecycle through the shared application
    // delegate (when there is one) until it goes.
    Qv3InterstitialController();
    ~Qv3InterstitialController() override;
    Qv3InterstitialController(const Qv3InterstitialController&) = delete;
    Qv3InterstitialController& operator=(const Qv3InterstitialController&) = delete;

    // Makes id the current timer with the duration; a slot not armed yet
    // (-1) is armed with seconds × 1000, an armed one keeps its value. Ids
    // outside 0 to 5 and negative durations are ignored.
    void startTimer(int id, int seconds);
    // No current timer; the slots keep their values.
    void stopTimer();
    // The slot id (0 to 5) is no longer armed.
    void resetTimer(int id);
    void resetTimestamp();

    // An interstitial is about to cover the screen: counted, the game and
    // its music paused.
    void interstitialWillPresentScreen();
    // The interstitial has gone; code is the ad's click value (0 or 1) or 0,
    // and a negative code reports no close.
    void interstitialDidDismissScreen(int code);

    bool RespondsTo(Callback callback) const override;
    // Under an interstitial still on screen the game is kept paused.
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;

    // The lock the ad controller holds while it reads disabled.
    static std::mutex& ClassLock();

    // Per timer id: -1 while not armed, else its duration in milliseconds.
    std::array<double, kTimerCount> sessionTimers;
    int duration = -1;       // seconds of the current timer, -1 without one
    int currentTimerId = -1; // -1 without a current timer
    double timestamp = 0;    // when the current timer started or was reset, seconds since 1970
    bool fullScreen = false;
    bool disabled = false;
    std::string cid;

private:
    // Stops the frames and the music (the music is not resumed on focus).
    static void PauseGameAndMusic();
};

} // namespace Vilo
