#pragma once

#include "hostkit/gamecenter/Error.h"
#include "hostkit/ui/Ui.h"

#include <functional>
#include <optional>
#include <string>

// The Game Center player of the device and signing in. The player is
// "sim.gamecenter.player" {"id", "alias"} (default "G:1000" and "Player");
// whether the device has a signed-in account is kept in the store (first
// value: "sim.gamecenter.signedIn", default false). As on the platform, a
// player who cancels the sign-in screen is not asked again in that run, and
// after three cancels (kept in the store until a sign-in) not at all: the
// handler hears the cancel error instead.
namespace hostkit::gamecenter {

class LocalPlayer {
public:
    static bool IsAuthenticated();
    static std::string PlayerId();
    static std::string Alias();
};

// Hears each answer about signing in: the sign-in screen to present (the
// platform keeps it and takes it away), or an error, or neither once the
// player's state is known (ask LocalPlayer). May be called several times:
// at every sign-in and sign-out.
using AuthenticateHandler = std::function<void(ui::ViewController* signInScreen, std::optional<Error> error)>;

// Installs the handler and answers on the main loop: neither when the
// device's account is signed in, the error "sim.gamecenter.authError" when
// that is a code other than 0, else the sign-in screen.
void SetAuthenticateHandler(AuthenticateHandler handler);

namespace sim {
// The player signs in (on the sign-in screen, if shown, which goes away);
// the handler hears it.
void SignIn();
// The player signs out in the system settings; the handler hears it.
void SignOut();
} // namespace sim

namespace testing {
// No handler, nobody authenticated, no sign-in screen.
void Reset();
} // namespace testing

} // namespace hostkit::gamecenter
