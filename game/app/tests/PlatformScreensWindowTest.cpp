// The platform's screens over the game in a real window, met as a player
// meets them, with clicks and keys sent through the X server: Game Center's
// sign-in sheet takes Escape as its Cancel; its leaderboard and achievements
// over Records take Escape as their Done, and Records stays beneath them.
// The sheet names the player by Game Center's alias and the achievements
// list shows each achievement by its title, as the platform shows them.

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
#include "hostkit/gamecenter/Store.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/ScreenKit.h"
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
    // On the sign-in sheet: Enter signs in; then Records, opened from the
    // main menu's options strip, come in and settled (none when it does not).
    Vilo::ProfileMenu* SignInAndOpenRecords() {
        Key("Return");
        EXPECT_TRUE(WaitUntil([] { return hostkit::gamecenter::LocalPlayer::IsAuthenticated(); }));
        AwaitModeButtons();
        if (HasFatalFailure()) return nullptr;
        auto* strip = OnMain(
            [&] { return static_cast<Vilo::MainMenuOptions*>(app->mInterfaceWidgets[Vilo::kOptionsStripSlot]); });
        EXPECT_TRUE(WaitUntil([&] { return Settled(strip); }));
        Tap(OnMain([&] { return strip->mRecordsButton; }));
        Vilo::ProfileMenu* records = nullptr;
        const bool shown = WaitUntil([&] {
            records = static_cast<Vilo::ProfileMenu*>(app->mInterfaceWidgets[Vilo::kProfileMenuSlot]);
            return app->mInterfaceState == kRecordsState && records != nullptr && Settled(records);
        });
        return shown ? records : nullptr;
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
            Vilo::ProfileMenu* records = SignInAndOpenRecords();
            ASSERT_NE(records, nullptr) << SaveWindow(std::string("no-records") + screenMode);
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

// The desktop account's names: its login name and the real name of its entry.
std::vector<std::string> DesktopAccountNames() {
    std::vector<std::string> names;
    if (const passwd* entry = getpwuid(getuid())) {
        if (entry->pw_name != nullptr && *entry->pw_name != '\0') names.emplace_back(entry->pw_name);
        const std::string gecos = entry->pw_gecos != nullptr ? entry->pw_gecos : "";
        if (const std::string real = gecos.substr(0, gecos.find(',')); !real.empty()) names.push_back(real);
    }
    return names;
}

// What Game Center's sign-in sheet and achievements list draw: the player's
// alias, never the desktop account's name, and the titles the shipped
// settings give the achievements the player has earned, never their ids.
TEST_F(PlatformScreensWindowTest, GameCentersSheetAndAchievementsShowTheAliasAndTheTitles) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    const std::vector<std::string> earned = {"Blaster_1_HD", "Blaster_2_HD"};
    hostkit::gamecenter::detail::ChangeStore([&](nlohmann::json& store) {
        for (const std::string& id : earned)
            store["achievements"][hostkit::gamecenter::LocalPlayer::PlayerId()][id] = 100;
    });
    std::ifstream file(roots.Content() + "/host/settings.json");
    const nlohmann::json shipped = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(shipped.is_object());
    const nlohmann::json titles = shipped["sim"]["gamecenter"].value("achievementTitles", nlohmann::json::object());
    hostkit::settings::Override("sim.gamecenter.achievementTitles", titles);
    std::vector<std::string> expectedTitles;
    for (const std::string& id : earned) expectedTitles.push_back(titles.value(id, ""));
    ASSERT_FALSE(expectedTitles[0].empty());

    // The texts the platform's screen on top draws, every one inside its
    // label. On the main thread.
    const auto screenTexts = [] {
        std::vector<std::string> texts;
        if (const hostkit::ui::View* screen = hostkit::ui::TopScreen())
            for (const hostkit::ui::Label* label : hostkit::ui::screenkit::ShownLabels(*screen)) {
                hostkit::ui::screenkit::ExpectTextInside(*label);
                texts.push_back(label->text);
            }
        return texts;
    };
    const auto hasText = [](const std::vector<std::string>& texts, const std::string& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    };
    // Whether a text holds the word, not as a piece of a longer word.
    const auto hasWord = [](const std::vector<std::string>& texts, const std::string& word) {
        const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
                if ((at == 0 || !letter(text[at - 1])) &&
                    (at + word.size() == text.size() || !letter(text[at + word.size()])))
                    return true;
            return false;
        });
    };
    const std::string screenMode = "-768";
    Play(screenMode, [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        KeepPicture("sign-in" + screenMode);
        const std::vector<std::string> sheet = OnMain(screenTexts);
        const std::string alias = OnMain([] { return hostkit::gamecenter::LocalPlayer::Alias(); });
        EXPECT_TRUE(hasText(sheet, "as " + alias + ".")) << ::testing::PrintToString(sheet);
        for (const std::string& name : DesktopAccountNames()) {
            EXPECT_NE(alias, name) << "the sheet names the player after the desktop account";
            EXPECT_FALSE(hasWord(sheet, name)) << name << " in " << ::testing::PrintToString(sheet);
        }

        Vilo::ProfileMenu* records = SignInAndOpenRecords();
        ASSERT_NE(records, nullptr) << SaveWindow("no-records" + screenMode);
        Tap(OnMain([&] { return records->mAchievementsButton; }));
        ASSERT_TRUE(WaitUntil([&] { return ScreenButtonShown("Done") && !hasText(screenTexts(), "Loading"); }));
        KeepPicture("achievements" + screenMode);
        const std::vector<std::string> list = OnMain(screenTexts);
        for (const std::string& title : expectedTitles)
            EXPECT_TRUE(hasText(list, title)) << title << " not in " << ::testing::PrintToString(list);
        for (const std::string& id : earned)
            EXPECT_FALSE(hasText(list, id)) << id << " in " << ::testing::PrintToString(list);
        Key("Escape");
        EXPECT_TRUE(WaitUntil([] { return hostkit::ui::TopScreen() == nullptr; }));
    });
}

} // namespace
} // namespace windowedgame
