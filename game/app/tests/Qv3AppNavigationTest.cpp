#include <functional>

#include "game/app/tests/ShellTestKit.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/SecretMenu.h"

namespace gametest {
namespace {

using Qv3AppNavigationTest = ShellTest;

TEST_F(Qv3AppNavigationTest, EachOpenerPreparesItsPanelAndEntersItsState) {
    PauseMenu pause;
    OptionsMenu options;
    BadgeMenu badges(false);
    app->mInterfaceWidgets[7] = &pause;
    app->mInterfaceWidgets[9] = &options;
    app->mInterfaceWidgets[10] = &badges;
    Board* board = StartBoard(4);
    struct Case {
        std::function<void()> open;
        int state;
    };
    std::vector<int> earned = {3, 5};
    const Case cases[] = {
        {[&] { app->DoStatsMenu(); }, 6},
        {[&] { app->DoHighScoresMenu(); }, 7},
        {[&] { app->DoBadgeMenu(1, &earned); }, 4},
        {[&] { app->DoProfileMenu(); }, 5},
        {[&] { app->DoOptionsMenu(); }, 2},
        {[&] { app->DoEditProfileMenu(false); }, 8},
        {[&] { app->DoEditProfileMenu(true); }, 9},
        {[&] { app->DoCreditsMenu(); }, 10},
        {[&] { app->DoAboutMenu(); }, 14},
        {[&] { app->DoLegalMenu(); }, 15},
        {[&] { app->DoZenOptionsMenu(); }, 17},
        {[&] { app->DoPauseMenu(); }, 16},
        {[&] { app->DoNewStoreMenu(); }, 19},
    };
    for (const Case& c : cases) {
        c.open();
        EXPECT_EQ(app->mInterfaceState, c.state);
    }
    EXPECT_EQ(badges.GetState(), 1);
    EXPECT_EQ(badges.mNewBadges, earned);
    EXPECT_FALSE(badges.mBackButtonShown); // the badges of a finished game
    EXPECT_EQ(options.mOptionsContainer.mLayoutCount, 1);
    EXPECT_EQ(pause.mGameMode, 4);
    EXPECT_TRUE(board->mPaused);
    for (int slot : {7, 9, 10}) app->mInterfaceWidgets[slot] = nullptr;
}

TEST_F(Qv3AppNavigationTest, TheMainMenuLetsTheBoardGoSafelyAndResetsTheScreens) {
    MainMenuOptions options;
    options.mExpanded = true;
    app->mInterfaceWidgets[5] = &options;
    Board* board = StartBoard(0);
    manager()->AddWidget(board);
    app->mGameSetUp = true;
    app->mShowBackgroundSlot = false;
    app->mAdController->ShowBanner(-1);
    app->DoMainMenu(false);
    EXPECT_EQ(app->mBoard, nullptr);
    EXPECT_EQ(board->mParent, nullptr);
    EXPECT_TRUE(board->mLeavingToMenu); // still alive: it goes at the next safe point
    app->ProcessSafeDeleteList();
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_FALSE(app->mGameSetUp);
    EXPECT_TRUE(app->mShowBackgroundSlot);
    EXPECT_FALSE(options.mExpanded);
    EXPECT_FALSE(app->mAdController->mBannerExists);
    app->DoMainMenu(false); // no board: only the menu
    EXPECT_EQ(app->mInterfaceState, 1);
    app->mInterfaceWidgets[5] = nullptr;
}

TEST_F(Qv3AppNavigationTest, TheQuestMenuIsMadeOnceAtTheLayoutAndCanKeepTheBoard) {
    Board* board = StartBoard(0);
    app->DoQuestMenu(false);
    ASSERT_NE(app->mQuestMenu, nullptr);
    EXPECT_EQ(app->mBoard, board);
    Widget* quest = app->mQuestMenu;
    EXPECT_EQ(quest->mX, -102);
    EXPECT_EQ(quest->mWidth, 1228);
    EXPECT_EQ(quest->mHeight, 768);
    EXPECT_EQ(quest->mParent, manager());
    quest->SetVisible(false);
    app->DoQuestMenu(true);
    EXPECT_EQ(app->mQuestMenu, quest);
    EXPECT_TRUE(quest->mVisible);
    EXPECT_EQ(app->mBoard, nullptr);
    app->ProcessSafeDeleteList();
    manager()->RemoveWidget(quest);
    delete quest;
    app->mQuestMenu = nullptr;
}

TEST_F(Qv3AppNavigationTest, TheSecretMenuFillsTheLayoutAndGoesWhenAGameStartsFromIt) {
    // Opened again while open, the old menu leaves the widget manager.
    app->DoSecretMenu();
    Widget* first = app->mSecretMenu;
    app->DoSecretMenu();
    ASSERT_NE(app->mSecretMenu, nullptr);
    EXPECT_NE(app->mSecretMenu, first);
    EXPECT_FALSE(manager()->HasWidget(first));
    EXPECT_EQ(first->mParent, nullptr);
    EXPECT_TRUE(manager()->HasWidget(app->mSecretMenu));
    app->ProcessSafeDeleteList();
    EXPECT_EQ(app->mSecretMenu->mWidth, app->mWidth);
    EXPECT_EQ(app->mSecretMenu->mHeight, app->mHeight);
    profile.SetTutorialCleared(19, true);
    app->mSecretConfig = std::make_unique<QuestDataParser>();
    app->mSecretConfig->mQuestDataVector.resize(1);
    app->mSecretConfig->mQuestDataVector[0].mParams["Challenge"] = L"Poker";
    app->DoNewConfigGame(0, app->mSecretConfig.get(), false);
    EXPECT_EQ(app->mSecretMenu, nullptr);
    EXPECT_NE(app->mBoard, nullptr);
    app->ProcessSafeDeleteList();
}

TEST_F(Qv3AppNavigationTest, OnlyFullyShownPanelsAreDisabled) {
    Qv3Widget shown(5, false, 0), sliding(9, false, 0), keep(7, false, 0);
    shown.mWidgetState = keep.mWidgetState = Qv3Widget::STATE_SHOWN;
    sliding.mWidgetState = Qv3Widget::STATE_SHOWING;
    app->mInterfaceWidgets[5] = &shown;
    app->mInterfaceWidgets[9] = &sliding;
    app->mInterfaceWidgets[7] = &keep;
    app->DisableAllExceptThis(&keep, true);
    EXPECT_TRUE(shown.mDisabled);
    EXPECT_FALSE(sliding.mDisabled);
    EXPECT_FALSE(keep.mDisabled);
    for (int slot : {5, 7, 9}) app->mInterfaceWidgets[slot] = nullptr;
}

} // namespace
} // namespace gametest
