#pragma once

#include <vector>

#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class CrystalBall;
class MainMenu;
class MainMenuScrollWidget;
struct Touch;

// The seven crystal-ball mode buttons of the main menu. They stay hidden for
// an entrance delay of 151 updates without a dialog (and outside the
// edit-profile state), then appear together with the title and the options
// strip. A press starts its mode unless a dialog is open, a game is being
// set up or the options strip is moving.
class MainMenuScrollContainer : public Qv3Widget, public Qv3ScrollWidgetListener {
public:
    explicit MainMenuScrollContainer(MainMenu* mainMenu);
    ~MainMenuScrollContainer() override;

    using Qv3Widget::Resize;
    void Update() override;
    void Draw(Graphics*) override {}
    void Resize(int x, int y, int width, int height) override;
    void TouchBegan(Touch* touch) override;
    void LinkUpAssets() override;
    void Show() override;
    int GetShowCurve() override { return kShowCurve; }
    void ButtonDepress(int id) override;
    void ButtonPress(int) override {}
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override;
    void PageChanged(Qv3ScrollWidget*, int horizontalPage, int verticalPage) override;

    // The mode a button id starts (GameMode), or -1 for ids without one.
    static int GameModeForButton(int id);

    std::vector<CrystalBall*> mButtons; // children, in creation order
    CrystalBall* mClassicButton = nullptr;
    CrystalBall* mButterfliesButton = nullptr;
    CrystalBall* mPokerButton = nullptr;
    CrystalBall* mZenButton = nullptr;
    CrystalBall* mDiamondMineButton = nullptr;
    CrystalBall* mLightningButton = nullptr;
    CrystalBall* mIceStormButton = nullptr;
    // The container's show curve, and the updates its buttons wait before
    // they appear (the delay counts down to 0, so one more update passes).
    static constexpr int kShowCurve = 25;
    static constexpr int kEntranceDelay = 150;
    // Updates left before the buttons appear; -1 once they have.
    int mEntranceDelay = kEntranceDelay;
    MainMenuScrollWidget* mScrollWidget = nullptr;
    MainMenu* mMainMenu;

private:
    void Appear();
};

// The main menu's horizontal pager: it takes only a fifth of the movement
// the scroll widget computes each frame, so the buttons follow the finger
// with damping.
class MainMenuScrollWidget : public Qv3ScrollWidget {
public:
    MainMenuScrollWidget(Qv3ScrollWidgetListener* listener, bool withIndicators)
        : Qv3ScrollWidget(listener, withIndicators) {}

    void Update() override;
};

} // namespace Vilo
