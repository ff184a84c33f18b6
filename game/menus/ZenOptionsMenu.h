#pragma once

#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class Qv3Button;
class Qv3ZenOptionsButton;
class ZenOptionsContainer;
class ZenOptionsMenu;

// The strip of the three Zen options tabs (ambient sounds, mantras,
// breathing modulation) in the panel's horizontal scroll area.
class ZenOptionsButtonContainer : public Qv3Widget,
                                  public Qv3ScrollWidgetListener,
                                  public Qv3ScrollWidgetClickListener {
public:
    explicit ZenOptionsButtonContainer(ZenOptionsMenu* menu);
    ~ZenOptionsButtonContainer() override;

    void Draw(Graphics*) override {}
    void Show() override;
    void PageChanged(Qv3ScrollWidget*, int, int) override {}
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override {}
    void ScrollWidgetClicked(Qv3ScrollWidget*, Touch*) override {}

    ZenOptionsMenu* mMenu;
    Qv3ZenOptionsButton* mAmbientTab;   // id 18
    Qv3ZenOptionsButton* mMantrasTab;   // id 19
    Qv3ZenOptionsButton* mBreathingTab; // id 20
    Qv3ZenOptionsButton* mTabs[3];
};

// The Zen options panel (interface slot 21, state 17) over a running Zen
// game: a heading, a description, the tab strip and the three option pages;
// RESUME, the top button and the back command return to the game.
class ZenOptionsMenu : public Qv3Widget {
public:
    ZenOptionsMenu();
    ~ZenOptionsMenu() override;

    using Widget::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void ShowCompleted() override;
    void PlayMenuMusic() override {}
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    void AllowSlideIn(bool allow, Qv3Button* button) override;
    void DrawFrame(Graphics* g) override;

    // Opens the panel over the Zen game.
    void Expand();
    // Applies a still pending ambient choice and returns to the game.
    void Collapse(bool unused1, bool unused2);
    // Shows a page: the container's mode, the tab highlighted, the strip scrolled to it.
    void SelectPage(int mode);

    int mCurrentMode = 0;
    int mRequestedMode = 0;
    Label* mHeadingLabel = nullptr;                    // child
    ZenOptionsContainer* mOptions = nullptr;           // child
    Qv3ScrollWidget* mTabScroller = nullptr;           // child
    ZenOptionsButtonContainer* mTabStrip = nullptr;    // child of the scroller
    Qv3Button* mMainMenuButton = nullptr;              // owned, never shown
    Qv3Button* mResumeButton = nullptr;                // child
    Label* mDescriptionLabel = nullptr;                // child

private:
    Color mOverlayColor = Color::White;
};

} // namespace Vilo
