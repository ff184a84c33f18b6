// The new player's screen and Edit Profile answered by the keyboard in a
// real window, each key sent through the X server as a player presses it:
// a name typed, then Enter twice (the first ends the typing, the second
// saves), at each screen mode with the return key and the keypad's Enter;
// Escape, which neither panel gives a meaning (they have no cancel), leaves
// them open; a key tapped while the game is busy is one press.

#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "game/app/tests/WindowedGameKit.h"
#include "game/board/BoardApp.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuProfile.h"
#include "game/player/Profile.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Qv3EditWidget.h"
#include "hostkit/dispatch/Dispatch.h"

namespace {

using namespace Vilo;

constexpr int kMainMenu = 1, kEditProfile = 8, kNewPlayer = 9;

class NameEntryKeysTest : public windowedgame::GameInWindowTest {
protected:
    // The panel on show and taking touches in the interface state.
    bool PanelSettled(int state) {
        return app->mInterfaceState == state && app->mEditProfileDialog != nullptr && Settled(app->mEditProfileDialog);
    }
    int State() {
        return OnMain([&] { return app->mInterfaceState; });
    }
    // On the panel, once it has come in: the name field tapped, its text
    // cleared by BackSpace and the name typed.
    void TypeName(const std::string& name) {
        EditProfileDialog* edit = OnMain([&] { return app->mEditProfileDialog; });
        ASSERT_NE(edit, nullptr);
        Tap(edit->mNameEdit);
        const size_t length = OnMain([&] { return edit->mNameEdit->mText.size(); });
        for (size_t i = 0; i < length; ++i) Key("BackSpace");
        Type(name);
        ASSERT_EQ(OnMain([&] { return edit->mNameEdit->mText; }), std::wstring(name.begin(), name.end()));
    }
    // The panel pressed by the key closes into the main menu.
    void ExpectMainMenuAfter(const std::string& panel) {
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kMainMenu; }))
            << panel << " stays, state " << State() << ", shown in " << SaveWindow(panel);
    }
    // Edit Profile, from the main menu's profile strip once the menu takes touches.
    void OpenEditProfile() {
        auto* menu = OnMain([&] { return static_cast<MainMenu*>(app->mMainMenu); });
        ASSERT_TRUE(WaitUntil([&] { return menu->TakesTouches(); }));
        Tap(menu->mProfileStrip);
        ASSERT_TRUE(WaitUntil([&] { return PanelSettled(kEditProfile); })) << State();
    }
    std::wstring ProfileName() {
        return OnMain([] { return boardapp::CurrentProfile() != nullptr ? boardapp::CurrentProfile()->mName : L""; });
    }
};

class NameEntryEnterKeysTest : public NameEntryKeysTest,
                               public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    const char* ScreenMode() const { return std::get<0>(GetParam()); }
    const char* EnterKey() const { return std::get<1>(GetParam()); }
};

TEST_P(NameEntryEnterKeysTest, TwoEntersAfterTypingSaveTheNewPlayerAndEditProfile) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play(ScreenMode(), [&] {
        ASSERT_TRUE(WaitUntil([&] { return PanelSettled(kNewPlayer); })) << State();
        ASSERT_NO_FATAL_FAILURE(TypeName("Zed"));
        Key(EnterKey()); // the typing ends
        Key(EnterKey());
        ASSERT_NO_FATAL_FAILURE(ExpectMainMenuAfter("new-player"));
        EXPECT_EQ(ProfileName(), L"Zed");

        ASSERT_NO_FATAL_FAILURE(OpenEditProfile());
        ASSERT_NO_FATAL_FAILURE(TypeName("Ada"));
        Key(EnterKey());
        Key(EnterKey());
        ASSERT_NO_FATAL_FAILURE(ExpectMainMenuAfter("edit-profile"));
        EXPECT_EQ(ProfileName(), L"Ada");
    });
}

INSTANTIATE_TEST_SUITE_P(ScreenModesAndEnterKeys, NameEntryEnterKeysTest,
                         ::testing::Combine(::testing::Values("-600", "-768", "-1200"),
                                            ::testing::Values("Return", "KP_Enter")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) + 1) + "_" + std::get<1>(info.param);
                         });

// Escape in the name field and on the panel leaves the new player's screen
// open, and Edit Profile too; Enter on Edit Profile with the name untouched
// saves it as it was.
TEST_F(NameEntryKeysTest, EscapeLeavesThePanelsOpenAndEnterSavesAnUntouchedEditProfile) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play("-768", [&] {
        ASSERT_TRUE(WaitUntil([&] { return PanelSettled(kNewPlayer); })) << State();
        ASSERT_NO_FATAL_FAILURE(TypeName("Zed"));
        Key("Escape");
        EXPECT_EQ(State(), kNewPlayer) << "Escape in the name field";
        Key("Return"); // the typing ends
        Key("Escape");
        EXPECT_EQ(State(), kNewPlayer) << "Escape on the panel";
        Key("Return");
        ASSERT_NO_FATAL_FAILURE(ExpectMainMenuAfter("new-player"));

        ASSERT_NO_FATAL_FAILURE(OpenEditProfile());
        Key("Escape");
        EXPECT_EQ(State(), kEditProfile);
        Key("Return");
        ASSERT_NO_FATAL_FAILURE(ExpectMainMenuAfter("edit-profile"));
        EXPECT_EQ(ProfileName(), L"Zed");
    });
}

// A key tapped while the game is slow to take it is one press: BackSpace
// on a name takes off one letter even when the game's main thread is busy
// for longer than the keyboard's repeat delay, as on a loaded machine.
TEST_F(NameEntryKeysTest, AKeyTappedWhileTheGameIsBusyIsOnePress) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play("-768", [&] {
        ASSERT_TRUE(WaitUntil([&] { return PanelSettled(kNewPlayer); })) << State();
        EditProfileDialog* edit = OnMain([&] { return app->mEditProfileDialog; });
        Tap(edit->mNameEdit);
        const std::wstring name = OnMain([&] { return edit->mNameEdit->mText; });
        ASSERT_GE(name.size(), 2u);
        // Busy for two seconds, three times the X server's repeat delay.
        hostkit::dispatch::Main().Async([] { std::this_thread::sleep_for(std::chrono::seconds(2)); });
        Key("BackSpace");
        EXPECT_EQ(OnMain([&] { return edit->mNameEdit->mText; }), name.substr(0, name.size() - 1));
    });
}

} // namespace
