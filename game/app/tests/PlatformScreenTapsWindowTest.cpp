// Clicks of the X mouse in a real window, as a player clicks, on each
// family of screens at every screen mode: the main menu's buttons, the
// platform's purchase sheet and alert over the store, a mode's intro, two
// gems of the board, and a game dialog over the pause menu. Each click does
// what it should, and none reaches a screen beneath the one it lands on.

#include <string>
#include <utility>

#include "game/app/InterfaceSlots.h"
#include "game/app/tests/PlatformScreensWindowKit.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/PauseMenu.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGrants.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3Dialog.h"

namespace {

using namespace Vilo;
using windowedgame::PlatformScreensWindowTest;

constexpr int kRestartDialog = 22;

class PlatformScreenTapsWindowTest : public PlatformScreensWindowTest,
                                     public ::testing::WithParamInterface<const char*> {
protected:
    int Points() { return OnMain([&] { return app->mBoard->mPoints; }); }
};

TEST_P(PlatformScreenTapsWindowTest, EachClickDoesWhatItShouldAndNoneReachesTheScreenBeneath) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play(GetParam(), [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());

        // A menu button: the options strip's store button opens the store.
        StoreMenu* store = OpenStore();
        ASSERT_TRUE(WaitUntil([&] { return StoreAlone(store); })) << "state " << State();

        // The purchase sheet's Buy and its alert's OK: the purchase is
        // made and the alert goes; the store under them hears neither click
        // (it heard the click on its own button that opened the sheet).
        const int heard = TouchesHeard();
        hostkit::ui::SystemPanel* sheet = OpenSheet(store->mPoker.button);
        ASSERT_NE(sheet, nullptr);
        const int touched = TouchesHeard();
        EXPECT_EQ(touched, heard + 1) << "the click on the store's button";
        Click(OnMain([&] { return &sheet->ButtonAt(1); })); // Buy
        hostkit::ui::SystemPanel* alert = AwaitAlert("Purchase Successful!");
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(OnMain([] { return ReadGrantValues({{"poker", 0}}, *boardapp::CurrentProfile()).at("poker"); }), 1);
        Click(OnMain([&] { return &alert->ButtonAt(0); })); // OK
        EXPECT_TRUE(WaitUntil([] { return hostkit::ui::AlertView::Showing().empty(); }));
        EXPECT_TRUE(WaitSteps(30));
        EXPECT_TRUE(OnMain([&] { return StoreAlone(store); })) << "the store stays, state " << State();
        EXPECT_EQ(TouchesHeard(), touched) << "a click on the sheet or the alert reached the store";

        // The store's close button: back to the main menu.
        Tap(store->mTopButton);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        MainMenu* menu = Menu();

        // Classic's crystal ball, then its intro's close button: the board.
        Tap(OnMain([&] { return menu->mScrollContainer->mClassicButton; }));
        auto* help = OnMain([&] { return static_cast<HelpDialog*>(app->mInterfaceWidgets[kHelpDialogSlot]); });
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kModeIntro && Settled(help); }))
            << "state " << State();
        Tap(help->mCloseButton);
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kInGame; })) << "state " << State();

        // Two gems of a move, one click each: they swap and match.
        ASSERT_TRUE(AwaitPlayableBoard());
        const int before = Points();
        const auto [from, to] = MoveOnBoard();
        TapAt(from.x, from.y);
        TapAt(to.x, to.y);
        EXPECT_TRUE(WaitUntil([&] { return app->mBoard->mPoints > before; })) << "the swap made no match";
        ASSERT_TRUE(AwaitPlayableBoard());

        // The restart question over the pause menu: its CANCEL closes it and
        // keeps the game, and the pause menu beneath hears nothing of it.
        Board* board = OnMain([&] { return app->mBoard; });
        PauseMenu* pause = OpenPauseMenu();
        ASSERT_NE(pause, nullptr);
        Tap(pause->mRestartButton);
        auto* restart = static_cast<Qv3Dialog*>(nullptr);
        ASSERT_TRUE(WaitUntil([&] {
            restart = dynamic_cast<Qv3Dialog*>(app->GetDialog(kRestartDialog));
            return restart != nullptr && restart->mSlideInDone;
        }));
        const int points = Points();
        Tap(restart->mSecondButton); // CANCEL
        EXPECT_TRUE(WaitUntil([&] { return app->GetDialog(kRestartDialog) == nullptr; }));
        EXPECT_TRUE(WaitSteps(30));
        EXPECT_EQ(State(), kPause) << "the pause menu stays";
        EXPECT_EQ(OnMain([&] { return app->mBoard; }), board);
        EXPECT_EQ(Points(), points) << "the game was restarted";
    });
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, PlatformScreenTapsWindowTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("At") + (info.param + 1);
                         });

} // namespace
