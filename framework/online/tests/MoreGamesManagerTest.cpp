#include <gtest/gtest.h>

#include "framework/app/ViloAppBase.h"
#include "framework/online/MoreGamesManager.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using MoreGamesManagerTest = hostkit::testing::HostTest;

TEST_F(MoreGamesManagerTest, TheFocusRefreshesNothingOnTheFirstLaunchThenAsksForADueManifest) {
    ViloAppBase app;
    app.SetString("RegistryKey", L"Studio\\Game");
    app.ReadFromRegistry();
    MoreGamesManager manager(&app, "quorvin3", "en");
    manager.GotFocus();
    bool launched = false;
    ASSERT_TRUE(app.RegistryReadBoolean("MORE_GAMES_LAUNCHED", &launched));
    EXPECT_TRUE(launched);
    EXPECT_EQ(manager.mMode, 0) << "nothing is asked for on the very first launch";
    EXPECT_TRUE(manager.mRequestedURL.empty());

    ASSERT_TRUE(manager.TimeToCheckServer());
    manager.GotFocus();
    EXPECT_EQ(manager.mMode, 1);
    EXPECT_EQ(manager.mRequestedURL, manager.GetManifestURL());

    // Busy work is dropped when the focus goes.
    manager.mBusy = true;
    manager.LostFocus();
    EXPECT_FALSE(manager.IsBusy());
}

} // namespace
} // namespace Vilo
