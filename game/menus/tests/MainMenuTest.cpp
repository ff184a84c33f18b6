#include "game/app/tests/ShellTestKit.h"
#include "game/menus/MainMenu.h"

namespace gametest {
namespace {

class MainMenuTest : public ShellTest {
protected:
    MainMenuTest() {
        MainMenu::sServicesStarted = false;
        Ostrel::WendrelWrapper::GetInstance()->mConsentFlowDone = true;
        app->mLoaded = true; // the loading thread has finished
    }
    ~MainMenuTest() override { MainMenu::sServicesStarted = false; }
    // Updates until loading completes; the number of updates it took.
    int UpdateUntilComplete(MainMenu& menu) {
        int updates = 0;
        while (!menu.mLoadingComplete && updates < 2000) {
            menu.Update();
            ++updates;
        }
        return updates;
    }
};

TEST_F(MainMenuTest, CompletedLoadingEntersTheMainMenuAndStartsTheServicesOnce) {
    MainMenu menu;
    app->mInterfaceState = 0;
    const int updates = UpdateUntilComplete(menu);
    EXPECT_GT(updates, 100); // the shown progress closes the gap gradually
    EXPECT_LT(updates, 2000);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_FALSE(MainMenu::sServicesStarted);
    menu.Update(); // the post-load steps begin on the next update
    EXPECT_TRUE(MainMenu::sServicesStarted);
    EXPECT_EQ(Ostrel::WendrelWrapper::GetInstance()->mUserId, app->mMetricsManager->DeviceId());
    EXPECT_EQ(app->mInterfaceState, 1);
}

TEST_F(MainMenuTest, WithoutAPlayerTheNewPlayerScreenOpens) {
    profile.mName.clear();
    MainMenu menu;
    UpdateUntilComplete(menu);
    EXPECT_EQ(app->mInterfaceState, 1);
    menu.Update();
    EXPECT_EQ(app->mInterfaceState, 9);
    EXPECT_FALSE(MainMenu::sServicesStarted); // not before there is a player
}

} // namespace
} // namespace gametest
