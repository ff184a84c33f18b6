#pragma once

#include "hostkit/ui/Ui.h"

#include <string>

// The platform's Game Center screens: the sign-in screen the platform hands
// to the application, and the leaderboard and achievement screens the
// application makes and presents. Each records itself when presented
// ("ShowSignIn", "ShowLeaderboard" with its category and time scope,
// "ShowAchievements"). The player closes them with sim::CloseScreen. Main
// thread only.
namespace hostkit::gamecenter {

class GameCenterViewController;
class GameCenterDelegate {
public:
    virtual ~GameCenterDelegate() = default;
    // The player is done with the screen; its presenter dismisses it.
    virtual void DidFinish(GameCenterViewController& screen) = 0;
};

class GameCenterViewController : public ui::ViewController {
public:
    enum class Kind { SignIn, Leaderboard, Achievements };
    explicit GameCenterViewController(Kind kind) : mKind(kind) {}
    ~GameCenterViewController() override;
    GameCenterViewController(const GameCenterViewController&) = delete;
    GameCenterViewController& operator=(const GameCenterViewController&) = delete;

    Kind GetKind() const { return mKind; }
    void SetDelegate(GameCenterDelegate* delegate) { mDelegate = delegate; }
    // Leaderboards: the board shown and its time scope (0 today, 1 this
    // week, 2 all time).
    std::string category;
    int timeScope = 2;
    // The player closes the screen: the delegate hears of it.
    void Close();

protected:
    void ViewDidAppear() override;
    void ViewDidDisappear() override;

private:
    Kind mKind;
    GameCenterDelegate* mDelegate = nullptr;
};

namespace sim {
// The Game Center screen on top (the last presented and not dismissed), or
// none.
GameCenterViewController* ShownScreen();
// The player closes the screen on top; false when none is shown.
bool CloseScreen();
} // namespace sim

} // namespace hostkit::gamecenter
