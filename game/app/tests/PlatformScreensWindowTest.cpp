// The platform's screens over the game in a real window, met as a player
// meets them, with clicks and keys sent through the X server: Game Center's
// sign-in sheet takes Escape as its Cancel; its leaderboard and achievements
// over Records take Escape as their Done, and Records stays beneath them.

#include <cstdint>
#include <string>

#include "game/app/InterfaceSlots.h"
#include "game/app/tests/WindowedGameKit.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/ProfileMenu.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Panel.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/ScreensOver.h"

namespace windowedgame {
namespace {

constexpr int kMainMenuState = 1, kRecordsState = 5;

class PlatformScreensWindowTest : public GameInWindowTest {
protected:
    // Game Center is there: its sign-in sheet comes after a new player is named.
    PlatformScreensWindowTest() { hostkit::settings::Override("sim.gamecenter.available", true); }

    // The middle of a platform view where it stands in the window.
    void TapView(const hostkit::ui::View* view) {
        ASSERT_NE(view, nullptr);
        const hostkit::ui::Rect at = OnMain([&] { return hostkit::ui::FrameOnScreen(*view); });
        TapAt(static_cast<int>(at.x + at.w / 2), static_cast<int>(at.y + at.h / 2));
    }
    // The window once the host has composed what shows now (the platform's
    // views over the game's frame come a few refreshes after they change),
    // kept as a PNG to look at.
    void KeepPicture(const std::string& name) {
        const uint64_t now = OnMain([] { return hostkit::clock::MonotonicMs(); });
        EXPECT_TRUE(WaitUntil([&] { return hostkit::clock::MonotonicMs() >= now + 500; }));
        SaveWindow(name);
    }
    // The button of the platform's screen on top with that title.
    hostkit::ui::Button* ScreenButton(const std::string& title) {
        return OnMain([&]() -> hostkit::ui::Button* {
            hostkit::ui::View* screen = hostkit::ui::TopScreen();
            return screen != nullptr ? hostkit::ui::FindButton(*screen, title) : nullptr;
        });
    }
    // A first start's new player named "Zed" and saved; Game Center's
    // sign-in sheet then comes over the main menu.
    void NameNewPlayer() {
        ASSERT_TRUE(WaitUntil([&] { return app->mEditProfileDialog != nullptr && Settled(app->mEditProfileDialog); }));
        Tap(OnMain([&] { return app->mEditProfileDialog->mNameEdit; }));
        for (int i = 0; i < 6; ++i) Key("BackSpace"); // the offered name
        Type("Zed");
        Tap(OnMain([&] { return app->mEditProfileDialog->mSaveButton; }));
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kMainMenuState; }));
        ASSERT_TRUE(WaitUntil([&] { return ScreenButtonShown("Sign In"); })) << SaveWindow("no-sign-in");
    }
    bool ScreenButtonShown(const std::string& title) {
        hostkit::ui::View* screen = hostkit::ui::TopScreen();
        return screen != nullptr && hostkit::ui::FindButton(*screen, title) != nullptr;
    }
    // The main menu's mode buttons come in and take touches.
    void AwaitModeButtons() {
        ASSERT_TRUE(WaitUntil([&] {
            auto* menu = static_cast<Vilo::MainMenu*>(app->mMainMenu);
            return app->mInterfaceState == kMainMenuState && hostkit::ui::TopScreen() == nullptr &&
                   menu->mScrollContainer != nullptr && menu->mScrollContainer->mEntranceDelay < 0 &&
                   Settled(menu) && Settled(menu->mScrollContainer);
        }));
    }
};

// Game Center's sign-in sheet over the main menu takes Escape as its
// Cancel: the sheet goes, the player stays signed out, the main menu stays.
TEST_F(PlatformScreensWindowTest, GameCentersSignInTakesEscapeAsItsCancel) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play("-768", [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        KeepPicture("sign-in-768");
        Key("Escape");
        ASSERT_TRUE(WaitUntil([] { return hostkit::ui::TopScreen() == nullptr; }));
        EXPECT_FALSE(OnMain([] { return hostkit::gamecenter::LocalPlayer::IsAuthenticated(); }));
        EXPECT_EQ(OnMain([&] { return app->mInterfaceState; }), kMainMenuState);
    });
}

// Over Records, Game Center's leaderboard and achievements take Escape as
// their Done and a tap on Done closes them: Records stays beneath either
// way, as it was.
TEST_F(PlatformScreensWindowTest, GameCentersScreensOverRecordsTakeEscapeAsDoneAndRecordsStays) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    const std::string screenMode = "-768";
    Play(screenMode, [&] {
            ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
            Key("Return"); // signs in
            ASSERT_TRUE(WaitUntil([] { return hostkit::gamecenter::LocalPlayer::IsAuthenticated(); }));
            ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
            auto* strip = OnMain([&] { return static_cast<Vilo::MainMenuOptions*>(app->mInterfaceWidgets[Vilo::kOptionsStripSlot]); });
            ASSERT_TRUE(WaitUntil([&] { return Settled(strip); }));
            Tap(OnMain([&] { return strip->mRecordsButton; }));
            Vilo::ProfileMenu* records = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                records = static_cast<Vilo::ProfileMenu*>(app->mInterfaceWidgets[Vilo::kProfileMenuSlot]);
                return app->mInterfaceState == kRecordsState && records != nullptr && Settled(records);
            })) << SaveWindow(std::string("no-records") + screenMode);
            const struct {
                Vilo::Qv3Button* button;
                bool byEscape;
            } opens[] = {
                {OnMain([&] { return records->mLeaderboardsButton; }), true},
                {OnMain([&] { return records->mAchievementsButton; }), true},
                {OnMain([&] { return records->mLeaderboardsButton; }), false},
            };
            for (const auto& open : opens) {
                Tap(open.button);
                ASSERT_TRUE(WaitUntil([&] { return ScreenButtonShown("Done"); }))
                    << SaveWindow(std::string("no-game-center") + screenMode);
                KeepPicture(std::string("game-center-over-records") + screenMode);
                if (open.byEscape)
                    Key("Escape");
                else
                    TapView(ScreenButton("Done"));
                ASSERT_TRUE(WaitUntil([] { return hostkit::ui::TopScreen() == nullptr; }));
                ASSERT_TRUE(WaitSteps(30));
                EXPECT_EQ(OnMain([&] { return app->mInterfaceState; }), kRecordsState) << "Records closed beneath";
                EXPECT_TRUE(OnMain([&] { return Settled(records); }));
            }
    });
}

} // namespace
} // namespace windowedgame
