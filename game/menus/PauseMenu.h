#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class OptionsContainer;
class OptionsHelpContainer;
class Qv3Button;

// The in-game menu (interface slot 7) headed "HELP & OPTIONS": the settings,
// the help pages of the mode being played, and resume, restart and main
// menu. Collapsed and hidden while the game runs (state 21); expanding it
// pauses the board and enters state 16, collapsing it unpauses and returns.
class PauseMenu : public Qv3Widget {
public:
    PauseMenu();
    ~PauseMenu() override;

    void Draw(Graphics* g) override;
    void LinkUpAssets() override;
    void DialogFinished(Qv3Dialog*, Qv3ButtonType) override {}
    bool SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void PlayMenuMusic() override {}
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    void AllowSlideIn(bool allow, Qv3Button* button) override;
    void DrawFrame(Graphics* g) override;
    // Enabling the panel enables its children; restart stays disabled in Zen.
    void SetDisabled(bool disabled) override;

    // Enables and places the buttons and selects the mode's help pages.
    virtual void SetMode(int gameMode);
    // Closes the menu and returns to the game; with enableTopButton the top button is enabled.
    void Collapse(bool unused, bool enableTopButton);
    // Opens the menu over the running game.
    void Expand();

    int mGameMode = 0;
    Qv3Button* mRestartButton = nullptr;             // child
    Qv3Button* mMainMenuButton = nullptr;            // child
    Qv3Button* mResumeButton = nullptr;              // child
    OptionsContainer* mOptionsContainer = nullptr;   // child
    Label* mHeadingLabel = nullptr;                  // child
    OptionsHelpContainer* mHelpContainer = nullptr;  // child
    Widget* mScreenCover = nullptr;                  // child

private:
    // Back to the game: unpause (unless there already), backdrop off, the
    // collapsed top button, the other panels enabled again.
    void CollapseSteps();
    void ExpandSteps();
    void EnableTopButton();
};

} // namespace Vilo
