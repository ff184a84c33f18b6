#pragma once

#include "hostkit/adsim/AdNetwork.h"

#include <functional>
#include <string>

// The full-screen ad a simulated SDK shows while it holds the screen: the
// creative (a panel naming the network, the format and the placement), a
// countdown of "sim.ads.<name>.adSeconds" (default 0) and a close button,
// which Escape presses.
// Closing reports whether the countdown had run out: a rewarded video closed
// before that earns nothing. Unless "sim.ads.answer" is "player" the screen
// taps its own close button when the countdown runs out, as a player who
// watches to the end would; with it the player closes the ad.
// Built and closed on the main thread; onClosed runs there.
namespace hostkit::adsim {

struct AdCreative {
    std::string network;   // "ironSource", "AppLovin", "Tapjoy" ...
    std::string format;    // "Interstitial", "Rewarded video", "Offer wall"
    std::string placement; // the placement or ad unit it was shown for
};

// Shows the screen from any thread (it is built on the main queue).
void PresentAdScreen(const AdNetwork& network, AdCreative creative, std::function<void(bool watched)> onClosed);

namespace sim {
// Whether a full-screen ad is up, and the seconds its countdown has left.
bool AdScreenShown();
int AdSecondsLeft();
// The player taps the close button of the ad on top; false when none is up.
bool CloseAdScreen();
} // namespace sim

} // namespace hostkit::adsim
