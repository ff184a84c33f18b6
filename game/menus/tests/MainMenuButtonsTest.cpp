// The main menu's mode buttons: their entrance, the modes they start and
// when they start nothing, and the damped pager.

#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/tests/MainMenuTestKit.h"
#include "game/ui/CrystalBall.h"

namespace gametest {
namespace {

// Drives the scroll container of a freshly made main menu directly: the tests call its Update and
// ButtonDepress themselves, so each one decides exactly how many updates pass and what state the
// app is in. The constructor makes the menu, runs it until complete and only then takes the
// container, which the tests share with the app and menu of the base fixture.
class MainMenuButtonsTest : public MainMenuTest {
protected:
    MainMenuButtonsTest() {
        MakeMenu();
        UpdateUntilComplete();
        container = menu->mScrollContainer;
    }
    // True when every button has the given visibility. AllVisible(false) means that all are
    // hidden, not that some are: with a mix, both calls return false.
    bool AllVisible(bool visible) {
        for (CrystalBall* button : container->mButtons)
            if (button->mVisible != visible) return false;
        return true;
    }
    MainMenuScrollContainer* container = nullptr;
};

TEST_F(MainMenuButtonsTest, TheButtonsAppearAfter151UpdatesWithoutADialogOrTheProfileEditState) {
    ASSERT_NE(container, nullptr);
    for (int i = 0; i < 100; ++i) container->Update();
    app->DoDialog(33, true, L"Hold", L"", L"", 0);
    for (int i = 0; i < 40; ++i) container->Update(); // a dialog holds the entrance
    app->KillDialog(33);
    container->mInterfaceState = 8;
    for (int i = 0; i < 40; ++i) container->Update(); // so does the profile edit state
    container->mInterfaceState = 1;
    // With the first 100 this makes 150 counted updates, which bring the delay to 0; the 80 made
    // under the dialog and in state 8 must not count, or the buttons would already show here.
    for (int i = 0; i < 50; ++i) container->Update();
    EXPECT_TRUE(AllVisible(false));
    EXPECT_EQ(container->mEntranceDelay, 0);
    container->Update(); // the 151st counted update
    EXPECT_TRUE(AllVisible(true));
    EXPECT_EQ(container->mEntranceDelay, -1);
    // The buttons on the menu's span fade in (curve 31), the others out (32):
    // the test screen is narrower than the layout.
    int fadingIn = 0;
    for (CrystalBall* button : container->mButtons) {
        const bool inSpan = button->mX > 0 && button->mX < menu->mWidth;
        fadingIn += inSpan;
        EXPECT_FLOAT_EQ(button->mAlpha.GetOutVal(), inSpan ? 0.0f : 1.0f) << button->mId;
        EXPECT_GT(button->mAlpha.mInIncrement, 0.0f);
    }
    // Without a button inside the span, the loop would have checked the fade-out alone.
    EXPECT_GT(fadingIn, 0);
    EXPECT_TRUE(menu->mTitleRequested);
}

TEST_F(MainMenuButtonsTest, EachButtonStartsItsModeAndNothingStartsDuringADialogSetUpOrStripMove) {
    // Pairs of button id and game mode. The two differ from id 3 on, save for 6, and id 4 has no
    // mode.
    const std::vector<std::pair<int, int>> table = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 3}, {6, 6}, {7, 5}};
    for (auto [id, mode] : table) EXPECT_EQ(MainMenuScrollContainer::GameModeForButton(id), mode) << id;
    for (int id : {-1, 4, 8, 1000}) EXPECT_EQ(MainMenuScrollContainer::GameModeForButton(id), -1) << id;

    // 99 is no mode in the table, so finding it unchanged shows that a press started nothing.
    app->mGameMode = 99;
    app->DoDialog(33, true, L"Hold", L"", L"", 0);
    container->ButtonDepress(0);
    EXPECT_EQ(app->mGameMode, 99);
    app->KillDialog(33);
    app->mGameSetUp = true;
    container->ButtonDepress(0);
    EXPECT_EQ(app->mGameMode, 99);
    app->mGameSetUp = false;
    auto options = std::make_unique<MainMenuOptions>();
    app->mInterfaceWidgets[5] = options.get();
    options->Show();
    options->AllowSlideIn(true, nullptr); // fading in: a transition
    ASSERT_TRUE(options->IsTransitioning());
    container->ButtonDepress(0);
    EXPECT_EQ(app->mGameMode, 99);
    // The slot holds a bare pointer to a strip this test owns, so it is emptied before the strip
    // is destroyed; it also ends the hold for the presses below.
    app->mInterfaceWidgets[5] = nullptr;
    container->ButtonDepress(8);
    EXPECT_EQ(app->mGameMode, 99);
    // With every hold lifted a press does start its mode, so the refusals above came from the
    // holds.
    container->ButtonDepress(3);
    EXPECT_EQ(app->mGameMode, 4); // Lightning
}

TEST_F(MainMenuButtonsTest, TheEntranceArmsTheOptionsStrip) {
    auto options = std::make_unique<MainMenuOptions>();
    app->mInterfaceWidgets[5] = options.get();
    // Skips the wait: at 0 the next update is the one that brings the buttons in.
    container->mEntranceDelay = 0;
    container->Update();
    EXPECT_TRUE(options->mSlideInPending);
    app->mInterfaceWidgets[5] = nullptr;
}

TEST_F(MainMenuButtonsTest, ThePagerTakesAFifthOfTheScrollWidgetsMovement) {
    struct Pager {
        std::unique_ptr<Qv3ScrollWidget> view;
        Widget* client;
    };
    auto make = [](Qv3ScrollWidget* view) {
        auto* client = new Widget();
        // Three pages of the view's 1000 pixels, so there is a page 1 to scroll to.
        client->Resize(0, 0, 3000, 100);
        view->EnablePaging(true);
        view->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
        view->Resize(0, 0, 1000, 100);
        view->AddWidget(client);
        return Pager{std::unique_ptr<Qv3ScrollWidget>(view), client};
    };
    Pager plain = make(new Qv3ScrollWidget(nullptr, false));
    Pager damped = make(new MainMenuScrollWidget(nullptr, false));
    for (Pager* pager : {&plain, &damped}) pager->view->SetPage(1, 0, true);
    plain.view->Update();
    damped.view->Update();
    // Had the plain pager not moved, the comparison below would hold as 0 against 0.
    ASSERT_LT(plain.view->mOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(damped.view->mOffset.x, plain.view->mOffset.x * MAIN_MENU_SCROLL_SPEED_FACTOR);
    // The cast drops the fraction towards zero: an offset of -12.7 puts the client at -12.
    EXPECT_EQ(damped.client->mX, static_cast<int>(damped.view->mOffset.x));
}

TEST_F(MainMenuButtonsTest, AnInterruptedScrollSnapsBackToThePageLastAskedFor) {
    menu->GoToPage(0, false);
    // Written straight to the offset, so the page last asked for is still 0.
    menu->mScrollWidget->mOffset.x = -300; // a drag left the pager off its page
    container->ScrollTargetInterrupted(menu->mScrollWidget);
    EXPECT_EQ(MainMenu::mScrollwidgetPage, 0);
    for (int i = 0; i < 400; ++i) menu->mScrollWidget->Update();
    EXPECT_NEAR(menu->mScrollWidget->mOffset.x, 0.0f, 0.8f);
}

} // namespace
} // namespace gametest
