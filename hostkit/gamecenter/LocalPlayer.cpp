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

struct SignInState : GameCenterDelegate {
    std::mutex lock;
    bool authenticated = false;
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

void Answer(ui::ViewController* screen, std::optional<Error> error) {
    AuthenticateHandler handler;
    {
        std::lock_guard hold(State().lock);
        handler = State().handler;
    }
    if (handler)
        detail::Deliver([handler, screen, error] { handler(screen, error); });
}

bool AccountSignedIn() {
    const nlohmann::json store = detail::ReadStore();
    const auto stored = store.find("signedIn");
    if (stored != store.end() && stored->is_boolean())
        return stored->get<bool>();
    return settings::Get("sim.gamecenter.signedIn", false);
}

void SetSignedIn(bool signedIn) {
    detail::ChangeStore([signedIn](nlohmann::json& store) { store["signedIn"] = signedIn; });
    std::lock_guard hold(State().lock);
    State().authenticated = signedIn;
}

void DismissSignInScreen() {
    if (State().screen)
        ui::DismissFromWindow(*State().screen);
}

void SignInState::DidFinish(GameCenterViewController&) {
    DismissSignInScreen();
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
    Answer(nullptr, std::nullopt);
}

} // namespace sim

namespace testing {

void Reset() {
    SignInState& state = State();
    state.screen.reset();
    ForgetBanner();
    std::lock_guard hold(state.lock);
    state.authenticated = false;
    state.handler = nullptr;
}

} // namespace testing

} // namespace hostkit::gamecenter
