/*
 * Keeps the sign-in state and tells the installed handler about each change. The signed-in account
 * and the count of cancels live in the store, while the authenticated flag, the handler and the
 * screen live in one state for the process. Setting a handler picks one answer from these, and
 * later sign-ins, sign-outs and cancels answer the same handler again. Answers go through Answer,
 * which delivers them later.
 */
#include "hostkit/gamecenter/LocalPlayer.h"

#include <nlohmann/json.hpp>

#include "hostkit/gamecenter/Banner.h"
#include "hostkit/gamecenter/Delivery.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/gamecenter/Store.h"
#include "hostkit/settings/Settings.h"

#include <memory>
#include <mutex>
#include <utility>

namespace hostkit::gamecenter {
namespace {

// After this many cancels of the sign-in screen the platform stops asking.
constexpr int kCancelsBeforeDisabled = 3;

struct SignInState : GameCenterDelegate {
    // Guards authenticated and handler, the two members not bound to the main thread.
    std::mutex lock;
    bool authenticated = false;
    bool cancelledThisRun = false; // main thread only
    AuthenticateHandler handler;
    std::unique_ptr<GameCenterViewController> screen; // main thread only

    // The player cancels the sign-in screen.
    void DidFinish(GameCenterViewController& shown) override;
};

// Kept for the process, like the platform's player.
SignInState& State() {
    static auto* state = new SignInState;
    return *state;
}

// Copies the handler under the lock and hands the copy to the delivery, so an answer goes to the
// handler installed when it was made, even if another replaces it before it arrives. Without a
// handler nothing is queued.
void Answer(ui::ViewController* screen, std::optional<Error> error) {
    AuthenticateHandler handler;
    {
        std::lock_guard hold(State().lock);
        handler = State().handler;
    }
    if (handler)
        detail::Deliver([handler, screen, error] { handler(screen, error); });
}

// A boolean in the store wins over the setting, which counts only until the first sign-in or
// sign-out writes one.
bool AccountSignedIn() {
    const nlohmann::json store = detail::ReadStore();
    const auto stored = store.find("signedIn");
    if (stored != store.end() && stored->is_boolean())
        return stored->get<bool>();
    return settings::Get("sim.gamecenter.signedIn", false);
}

// The sign-in screen's cancels, kept with the device's account.
int Cancels(const nlohmann::json& store) {
    const auto stored = store.find("signInCancels");
    // A missing or non-integer count reads as 0.
    return stored != store.end() && stored->is_number_integer() ? stored->get<int>() : 0;
}

// Whether the player has turned the sign-in down for now: once in this
// run, or often enough that the platform no longer asks.
bool SignInDeclined() { return State().cancelledThisRun || Cancels(detail::ReadStore()) >= kCancelsBeforeDisabled; }

// Writes the store first, then the flag in memory. Signing in also clears the cancels, while
// signing out leaves them.
void SetSignedIn(bool signedIn) {
    detail::ChangeStore([signedIn](nlohmann::json& store) {
        store["signedIn"] = signedIn;
        if (signedIn) store.erase("signInCancels");
    });
    std::lock_guard hold(State().lock);
    State().authenticated = signedIn;
}

// Only takes the screen off the window; the object stays owned by the state, so it can be
// presented again.
void DismissSignInScreen() {
    if (State().screen)
        ui::DismissFromWindow(*State().screen);
}

// With 2 cancels stored this one makes 3, and from then on SignInDeclined holds in later runs too,
// until a sign-in clears the count.
void SignInState::DidFinish(GameCenterViewController&) {
    DismissSignInScreen();
    cancelledThisRun = true;
    detail::ChangeStore([](nlohmann::json& store) { store["signInCancels"] = Cancels(store) + 1; });
    Answer(nullptr, Error{kErrorCancelled, "The requested operation has been cancelled."});
}

} // namespace

bool LocalPlayer::IsAuthenticated() {
    std::lock_guard hold(State().lock);
    return State().authenticated;
}

std::string LocalPlayer::PlayerId() { return settings::Get("sim.gamecenter.player.id", "G:1000"); }

std::string LocalPlayer::Alias() { return settings::Get("sim.gamecenter.player.alias", "Player"); }

void SetAuthenticateHandler(AuthenticateHandler handler) {
    detail::Record("SetAuthenticateHandler");
    {
        std::lock_guard hold(State().lock);
        State().handler = std::move(handler);
    }
    // The order of the checks matters: a signed-in account wins over a configured authError, and
    // that error wins over an earlier cancel.
    if (AccountSignedIn()) {
        SetSignedIn(true);
        ShowWelcomeBanner(LocalPlayer::Alias());
        Answer(nullptr, std::nullopt);
        return;
    }
    if (const long code = settings::Get("sim.gamecenter.authError", 0L); code != 0) {
        Answer(nullptr, Error{code, "The sign-in failed."});
        return;
    }
    if (SignInDeclined()) {
        Answer(nullptr, Error{kErrorCancelled, "The requested operation has been cancelled or disabled by the user."});
        return;
    }
    // Made once and reused; the handler gets a plain pointer and must not delete it.
    if (!State().screen) {
        State().screen = std::make_unique<GameCenterViewController>(GameCenterViewController::Kind::SignIn);
        State().screen->SetDelegate(&State());
    }
    Answer(State().screen.get(), std::nullopt);
}

namespace sim {

void SignIn() {
    detail::Record("SignIn");
    DismissSignInScreen();
    SetSignedIn(true);
    ShowWelcomeBanner(LocalPlayer::Alias());
    Answer(nullptr, std::nullopt);
}

void SignOut() {
    detail::Record("SignOut");
    SetSignedIn(false);
    // The same answer as after a sign-in, so the handler has to ask IsAuthenticated to tell them
    // apart.
    Answer(nullptr, std::nullopt);
}

} // namespace sim

namespace testing {

// Clears only what is in memory; the stored account and cancels stay.
void Reset() {
    SignInState& state = State();
    state.screen.reset();
    ForgetBanner();
    std::lock_guard hold(state.lock);
    state.authenticated = false;
    state.cancelledThisRun = false;
    state.handler = nullptr;
}

} // namespace testing

} // namespace hostkit::gamecenter
