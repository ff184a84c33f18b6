#pragma once

#include "hostkit/ui/Panel.h"
#include "hostkit/ui/Ui.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The platform's Game Center screens: the sign-in screen the platform hands
// to the application, and the leaderboard and achievement screens the
// application makes and presents. Each records itself when presented
// ("ShowSignIn", "ShowLeaderboard" with its category and time scope,
// "ShowAchievements"). Each draws as a full-screen sheet: a title bar with
// Done (the sign-in screen: Cancel and Sign In) over the rows the store
// holds, loaded when the screen shows: the players by their aliases, the
// achievements by their titles ("sim.gamecenter.achievementTitles"). The
// player closes them with Done or sim::CloseScreen. Main thread only.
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
    // Lays out the sheet and starts loading its rows.
    void Build();
    void ShowRows(const std::vector<std::array<std::string, 3>>& rows, const std::string& empty);
    void Load();

    Kind mKind;
    GameCenterDelegate* mDelegate = nullptr;
    std::unique_ptr<ui::Panel> mSheet;
    std::unique_ptr<ui::Panel> mRows;
    ui::Label* mTitle = nullptr;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true); // loads answering after the screen went
};

namespace sim {
// The Game Center screen on top (the last presented and not dismissed), or
// none.
GameCenterViewController* ShownScreen();
// The player closes the screen on top; false when none is shown.
bool CloseScreen();
} // namespace sim

} // namespace hostkit::gamecenter
