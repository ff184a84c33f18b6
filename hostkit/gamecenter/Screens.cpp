#include "hostkit/gamecenter/Screens.h"

#include "hostkit/gamecenter/Delivery.h"

#include <algorithm>
#include <vector>

namespace hostkit::gamecenter {
namespace {

// The Game Center screens presented and not yet dismissed, oldest first;
// kept for the process, as screens may go at its exit.
std::vector<GameCenterViewController*>& Shown() {
    static auto* screens = new std::vector<GameCenterViewController*>;
    return *screens;
}

void Forget(GameCenterViewController* screen) { std::erase(Shown(), screen); }

const char* KindName(GameCenterViewController::Kind kind) {
    switch (kind) {
    case GameCenterViewController::Kind::SignIn: return "SignIn";
    case GameCenterViewController::Kind::Leaderboard: return "Leaderboard";
    case GameCenterViewController::Kind::Achievements: return "Achievements";
    }
    return "";
}

} // namespace

GameCenterViewController::~GameCenterViewController() { Forget(this); }

void GameCenterViewController::Close() {
    if (mDelegate != nullptr)
        mDelegate->DidFinish(*this);
}

void GameCenterViewController::ViewDidAppear() {
    Forget(this);
    Shown().push_back(this);
    if (mKind == Kind::Leaderboard)
        detail::Record("ShowLeaderboard", Value(Dict{{"category", Value(category)}, {"timeScope", Value(timeScope)}}));
    else
        detail::Record(std::string("Show") + KindName(mKind));
}

void GameCenterViewController::ViewDidDisappear() { Forget(this); }

namespace sim {

GameCenterViewController* ShownScreen() { return Shown().empty() ? nullptr : Shown().back(); }

bool CloseScreen() {
    GameCenterViewController* screen = ShownScreen();
    if (screen == nullptr)
        return false;
    detail::Record("CloseScreen", KindName(screen->GetKind()));
    screen->Close();
    return true;
}

} // namespace sim

} // namespace hostkit::gamecenter
