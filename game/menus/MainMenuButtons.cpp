/*
 * Builds the main menu's mode balls, brings them in after a delay and turns a press into a new
 * game. Button ids and game modes are numbered differently, so pictures and presses both go
 * through GameModeForButton. Update counts the entrance delay down and hands over to Appear, which
 * shows the balls at zero opacity, lets MainMenu::GoToPage fade them in and has the title and the
 * options strip follow. Page changes also end in GoToPage, while MainMenuScrollWidget damps the
 * pager's horizontal movement.
 */
#include "game/menus/MainMenuButtons.h"

#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/MenuSupport.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

// The picture a mode's ball shows inside its glass.
Image* ModePicture(int gameMode) {
    // Chosen by game mode, not by button id: the Butterflies ball has id 5 but mode 3, so its
    // picture stands under case 3.
    switch (gameMode) {
    case 0: return IMAGE_MAIN_MENU_BALL_CLASSIC;
    case 1: return IMAGE_MAIN_MENU_BALL_ZEN;
    case 2: return IMAGE_MAIN_MENU_BALL_DIAMONDMINE;
    case 3: return IMAGE_MAIN_MENU_BALL_BUTTERFLIES;
    case 4: return IMAGE_MAIN_MENU_BALL_LIGHTNING;
    case 5: return IMAGE_MAIN_MENU_BALL_ICESTORM;
    case 6: return IMAGE_MAIN_MENU_BALL_POKER;
    default: return nullptr;
    }
}

} // namespace

MainMenuScrollContainer::MainMenuScrollContainer(MainMenu* mainMenu) : Qv3Widget(2, false, 0), mMainMenu(mainMenu) {
    // The container shows with its own curve and never takes part in the
    // sliding-menu hand-over (the main menu does).
    mIsSlidingMenu = false;
    const Color font = COLOR_CRYSTALBALL_FONT;
    // x and y give the ball's centre. The container passes itself as the listener, so a press
    // comes back to ButtonDepress with this id.
    auto make = [&](int id, std::wstring line1, std::wstring line2, std::wstring line3, float scale, float fontScale,
                    int x, int y) {
        auto* button = new CrystalBall(line1, line2, line3, id, this, font, scale, fontScale);
        button->mPicture = ModePicture(GameModeForButton(id));
        CenterWidgetAt(x, y, button, true, true);
        mButtons.push_back(button);
        AddWidget(button);
        return button;
    };
    mClassicButton = make(0, Localised(3372, L"CLASSIC"), Localised(3373, L""), Localised(3374, L""),
                          MAIN_MENU_BUTTON_ZEN_SCALE, 1.0f, MAIN_MENU_BUTTON_CLASSIC_X, MAIN_MENU_BUTTON_CLASSIC_Y);
    mZenButton = make(1, Localised(3366, L"ZEN"), Localised(3367, L""), Localised(3368, L""), MAIN_MENU_BUTTON_ZEN_SCALE,
                      MAIN_MENU_BUTTON_ZEN_FONT_SCALE, MAIN_MENU_BUTTON_ZEN_X, MAIN_MENU_BUTTON_ZEN_Y);
    mDiamondMineButton =
        make(2, Localised(3369, L"DIAMOND"), Localised(3370, L"MINE"), Localised(3371, L""),
             MAIN_MENU_BUTTON_DIAMONDMINE_SCALE, MAIN_MENU_BUTTON_DIAMONDMINE_FONT_SCALE,
             MAIN_MENU_BUTTON_DIAMONDMINE_X, MAIN_MENU_BUTTON_DIAMONDMINE_Y);
    mPokerButton = make(6, Localised(3384, L"POKER"), L"", L"", MAIN_MENU_BUTTON_POKER_SCALE, 1.0f,
                        MAIN_MENU_BUTTON_POKER_X, MAIN_MENU_BUTTON_POKER_Y);
    mLightningButton = make(3, Localised(3375, L"LIGHTNING"), Localised(3376, L""), Localised(3377, L""),
                            MAIN_MENU_BUTTON_LIGHTNING_SCALE, MAIN_MENU_BUTTON_LIGHTNING_FONT_SCALE,
                            MAIN_MENU_BUTTON_LIGHTNING_X, MAIN_MENU_BUTTON_LIGHTNING_Y);
    mButterfliesButton = make(5, Localised(3378, L"BUTTERFLIES"), Localised(3379, L""), Localised(3380, L""),
                              MAIN_MENU_BUTTON_BUTTERFLIES_SCALE, MAIN_MENU_BUTTON_BUTTERFLIES_FONT_SCALE,
                              MAIN_MENU_BUTTON_BUTTERFLIES_X, MAIN_MENU_BUTTON_BUTTERFLIES_Y);
    mIceStormButton = make(7, Localised(3381, L"ICE STORM"), Localised(3382, L""), Localised(3383, L""),
                           MAIN_MENU_BUTTON_ICESTORM_SCALE, MAIN_MENU_BUTTON_BUTTERFLIES_FONT_SCALE,
                           MAIN_MENU_BUTTON_ICESTORM_X, MAIN_MENU_BUTTON_ICESTORM_Y);
    mIceStormButton->mBanner = true;
    // The balls stay hidden until Appear, which also replaces this first opacity with a constant
    // 0.
    for (CrystalBall* button : mButtons) {
        button->SetVisible(false);
        button->mAlpha = mCurve;
    }
}

MainMenuScrollContainer::~MainMenuScrollContainer() {
    RemoveAllWidgets(true, true);
    mButtons.clear();
}

// The two numberings part after id 2. Id 4 belongs to no ball and gives -1, which ButtonDepress
// ignores.
int MainMenuScrollContainer::GameModeForButton(int id) {
    switch (id) {
    case 0: return 0; // Classic
    case 1: return 1; // Zen
    case 2: return 2; // Diamond Mine
    case 3: return 4; // Lightning
    case 5: return 3; // Butterflies
    case 6: return 6; // Poker
    case 7: return 5; // Ice Storm
    default: return -1;
    }
}

void MainMenuScrollContainer::Update() {
    Qv3Widget::Update();
    if (mEntranceDelay < 0) return;
    // A dialog or state 8 pauses the count without resetting it, so the remaining updates run on
    // afterwards.
    if ((gApp != nullptr && gApp->GetDialogCount() != 0) || mInterfaceState == 8) return;
    // The post-decrement tests the old value: the update that finds 0 calls Appear and leaves -1,
    // so the first check then ends later updates early.
    if (mEntranceDelay-- == 0) Appear();
}

void MainMenuScrollContainer::Appear() {
    for (CrystalBall* button : mButtons) {
        button->SetVisible(true);
        // Opacity goes to 0 before GoToPage starts the fade-in; in the other order this would wipe
        // out the fade just begun.
        button->mAlpha.SetConstant(0);
    }
    if (mMainMenu != nullptr) {
        mMainMenu->GoToPage(0, false);
        if (mMainMenu->mLoadingComplete) {
            mMainMenu->mTitleRequested = true;
            mMainMenu->ShowTitle();
        }
    }
    if (gApp == nullptr) return;
    // MainMenuOptions::Update picks this flag up and slides the strip in once its own conditions
    // hold.
    if (auto* options = dynamic_cast<MainMenuOptions*>(gApp->mInterfaceWidgets[kOptionsStripSlot]))
        options->mSlideInPending = true;
    gApp->ClearUpdateBacklog(false);
}

void MainMenuScrollContainer::Resize(int x, int y, int width, int height) { Qv3Widget::Resize(x, y, width, height); }

void MainMenuScrollContainer::TouchBegan(Touch* touch) {
    Qv3Widget::TouchBegan(touch);
    if (gApp != nullptr && gApp->mTooltipManager) gApp->mTooltipManager->ClearTooltipsWithAnimation();
}

void MainMenuScrollContainer::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    for (CrystalBall* button : mButtons) {
        button->LinkUpAssets();
        // The image globals may have changed since construction, so each ball fetches its picture
        // afresh.
        button->mPicture = ModePicture(GameModeForButton(button->mId));
    }
}

void MainMenuScrollContainer::Show() {
    // In states 0 and 22 the request is dropped, not postponed.
    if (mInterfaceState != 0 && mInterfaceState != 22) Qv3Widget::Show();
}

void MainMenuScrollContainer::ButtonDepress(int id) {
    // Tooltips are dismissed even when the press itself is refused below.
    DismissTooltips();
    if (gApp == nullptr || gApp->GetDialogCount() != 0 || gApp->mGameSetUp) return;
    auto* options = dynamic_cast<MainMenuOptions*>(gApp->mInterfaceWidgets[kOptionsStripSlot]);
    if (options != nullptr && options->IsTransitioning()) return;
    const int mode = GameModeForButton(id);
    if (mode >= 0) gApp->DoNewGame(mode);
}

void MainMenuScrollContainer::ScrollTargetInterrupted(ScrollWidget*) {
    if (mMainMenu != nullptr) mMainMenu->GoToPage(MainMenu::mScrollwidgetPage, true);
}

void MainMenuScrollContainer::PageChanged(Qv3ScrollWidget*, int horizontalPage, int) {
    if (mMainMenu != nullptr) mMainMenu->GoToPage(horizontalPage, true);
}

void MainMenuScrollWidget::Update() {
    const float before = mOffset.x;
    Qv3ScrollWidget::Update();
    const float after = mOffset.x;
    if (after == before) return;
    // Keeps part of the step: with a factor of 0.2, a move from 100 to 50 becomes 100 - 50 * 0.2 =
    // 90. The vertical offset stays as computed.
    mOffset.x = before - (before - after) * MAIN_MENU_SCROLL_SPEED_FACTOR;
    // The client is placed at whole pixels while mOffset keeps the fraction, so small steps add up
    // over several updates.
    if (mClient != nullptr) mClient->Move(static_cast<int>(mOffset.x), static_cast<int>(mOffset.y));
}

} // namespace Vilo
