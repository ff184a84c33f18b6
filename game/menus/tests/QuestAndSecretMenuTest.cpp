// The quest menu's state for the quest boards and its way back, and the
// secret games list rebuilt from its configuration file.

#include <algorithm>

#include "framework/app/ButtonWidget.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/board/Announcement.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/SecretMenu.h"

namespace gametest {
namespace {

using QuestMenuTest = ShellTest;

// Exact name match in the static list of loaded groups.
bool Listed(const std::string& group) {
    return std::find(Qv3App::mLoadedGroups.begin(), Qv3App::mLoadedGroups.end(), group) != Qv3App::mLoadedGroups.end();
}

TEST_F(QuestMenuTest, CompletionReadsTheProfilesByteAndAnythingOutsideTheTableReadsAsNotCompleted) {
    QuestMenu menu(nullptr);
    // The index is set * 8 + quest, here 2 * 8 + 3 = 19. Quest 4 of the same set reads index 20,
    // which is still false.
    profile.mStoredFlags[19] = true; // set 2, quest 3
    menu.mCurrentSet = 2;
    menu.mCurrentQuest = 3;
    EXPECT_TRUE(menu.IsLastQuestCompleted());
    menu.mCurrentQuest = 4;
    EXPECT_FALSE(menu.IsLastQuestCompleted());
    // Index 39 is 4 * 8 + 7, the last quest of the last valid set. With it true, a lookup that
    // clamped set 4, quest 9 to the end of the table would wrongly report a completed quest.
    profile.mStoredFlags[39] = true;
    for (auto [set, quest] : {std::pair{5, 0}, std::pair{-1, 3}, std::pair{2, 8}, std::pair{2, -1}, std::pair{4, 9}}) {
        menu.mCurrentSet = set;
        menu.mCurrentQuest = quest;
        EXPECT_FALSE(menu.IsLastQuestCompleted()) << set << "," << quest;
    }
}

TEST_F(QuestMenuTest, APortalAnnouncementHoldsInputOnlyForAnUnfinishedQuestShown) {
    QuestMenu menu(nullptr);
    menu.SetPortalAnnouncement(new Announcement(nullptr, L"One"), true);
    EXPECT_EQ(menu.mInputHold, 280);
    EXPECT_GT(menu.mAnnouncementCurve.mInIncrement, 0.0f);
    // Cleared by hand, so the next check shows that a call with false leaves the hold alone.
    menu.mInputHold = 0;
    menu.SetPortalAnnouncement(new Announcement(nullptr, L"Two"), false);
    EXPECT_EQ(menu.mInputHold, 0);
    // Index 0 is set 0, quest 0. Once that quest is completed, even a call with true sets no hold,
    // yet the announcement is still replaced.
    profile.mStoredFlags[0] = true;
    menu.SetPortalAnnouncement(new Announcement(nullptr, L"Three"), true);
    EXPECT_EQ(menu.mInputHold, 0);
    EXPECT_EQ(menu.mPortalAnnouncement->mText, L"Three");
}

TEST_F(QuestMenuTest, ShowingLoadsItsArtOnceAndTheBackButtonLeavesForTheMainMenu) {
    app->DoQuestMenu(false);
    auto* menu = dynamic_cast<QuestMenu*>(app->mQuestMenu);
    ASSERT_NE(menu, nullptr);
    menu->SetVisible(true);
    // The second call finds the menu already visible and must not add the group again, which the
    // count of 1 checks.
    menu->SetVisible(true);
    EXPECT_EQ(std::count(Qv3App::mLoadedGroups.begin(), Qv3App::mLoadedGroups.end(), "QuestMenu_Shared"), 1);
    EXPECT_EQ(Qv3App::mLoadedQuestMenuCategory, 1);
    // The back button is drawn inside the visible screen and answers a tap.
    const TPoint<int> at = menu->mBackButton->GetAbsPos();
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x + menu->mBackButton->mWidth, app->mWidth);
    EXPECT_LE(at.y + menu->mBackButton->mHeight, app->mHeight);
    // Any value but 1 would do; it makes the later 1 the work of the tap.
    app->mInterfaceState = 21;
    Touch touch = widgettest::MakeTouch(at.x + 5, at.y + 5, 1);
    // Going through the widget manager covers finding the button under the touch as well as its
    // action. Began must come before ended.
    manager()->TouchBegan(&touch);
    manager()->TouchEnded(&touch);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_FALSE(menu->mVisible);
    EXPECT_FALSE(Listed("QuestMenu_Shared"));
    EXPECT_EQ(Qv3App::mLoadedQuestMenuCategory, -1);
    // Leaving has hidden the menu but not destroyed it. It is taken out of the manager and the
    // app's pointer is cleared before the delete, so neither keeps a dangling pointer.
    manager()->RemoveWidget(menu);
    app->mQuestMenu = nullptr;
    delete menu;
}

class SecretMenuTest : public ShellTest {
protected:
    // Writes the configuration and loads it. Call it before constructing a SecretMenu, whose
    // buttons are already there after construction.
    void Secret(const std::string& text) {
        roots.WriteContent("properties/secret.cfg", text);
        app->LoadConfigs();
    }
    // Keeps child order, which the tests rely on: Back first, then the quests in file order. The
    // pointers belong to the menu, so collect them again after a rebuild.
    static std::vector<ButtonWidget*> Buttons(SecretMenu& menu) {
        std::vector<ButtonWidget*> buttons;
        for (Widget* child : menu.mChildren)
            if (auto* button = dynamic_cast<ButtonWidget*>(child)) buttons.push_back(button);
        return buttons;
    }
};

TEST_F(SecretMenuTest, SevenDefinitionsMakeThreeRowsUnderTheHeadingWithTheBackButtonBelow) {
    std::string text;
    for (int i = 0; i < 7; ++i) text += "Quest 'Q" + std::to_string(i) + "' Challenge=POKER\n";
    Secret(text);
    SecretMenu menu;
    const std::vector<ButtonWidget*> buttons = Buttons(menu);
    ASSERT_EQ(buttons.size(), 8u);
    const int a = app->mArtRes, w = app->mWidth;
    EXPECT_EQ(buttons[0]->mId, SecretMenu::kBackButton);
    EXPECT_EQ(buttons[0]->mLabel, L"Back");
    // With mArtRes at 1200 this is a 200 by 45 button, centred across the screen at y 1100.
    EXPECT_EQ(TRect<int>(buttons[0]->mX, buttons[0]->mY, buttons[0]->mWidth, buttons[0]->mHeight),
              TRect<int>(w / 2 - a / 12, a * 1100 / 1200, a / 6, a * 45 / 1200));
    // At 1200 the columns start at w / 2 - 600, w / 2 - 200 and w / 2 + 200, a step of 400.
    const int column[3] = {w / 2 - a / 6 - a / 3, w / 2 - a / 6, w / 2 - a / 6 + a / 3};
    for (int i = 0; i < 7; ++i) {
        ButtonWidget* button = buttons[static_cast<size_t>(i + 1)];
        EXPECT_EQ(button->mId, i);
        EXPECT_EQ(button->mLabel, L"Q" + std::to_wstring(i));
        EXPECT_EQ(button->mX, column[i % 3]) << i;
        // At 1200 the rows lie at 400, 505 and 610, and quest 6 stands alone in the third. The row
        // step is rounded down before it is multiplied: at 1000 it is 87, so the third row is 174
        // below the first, not 175.
        EXPECT_EQ(button->mY, a / 3 + a * 105 / 1200 * (i / 3)) << i;
    }
    menu.ButtonDepress(3); // quest buttons do nothing
    EXPECT_EQ(Buttons(menu).size(), 8u);
}

TEST_F(SecretMenuTest, RReloadsTheFileAndRebuildsTheListWhateverTheFileHolds) {
    Secret("Quest 'Old' Challenge=POKER\n");
    SecretMenu menu;
    ASSERT_EQ(Buttons(menu).size(), 2u);
    struct Case {
        const char* text;
        std::vector<std::wstring> titles;
    };
    // The cases share one menu, so the empty file also has to clear away New A and New B. A title
    // whose quote is never closed yields no quest, but Back remains.
    const Case cases[] = {
        {"Quest 'New A' Challenge=DIG\nQuest 'New B' Challenge=POKER\n", {L"Back", L"New A", L"New B"}},
        {"", {L"Back"}},
        {"Quest 'Cut", {L"Back"}},
    };
    for (const Case& c : cases) {
        // Written without calling LoadConfigs, so new titles can appear only if the key press
        // reloads the file.
        roots.WriteContent("properties/secret.cfg", c.text);
        menu.KeyChar(L'x');
        menu.KeyChar(L'r');
        std::vector<std::wstring> titles;
        for (ButtonWidget* button : Buttons(menu)) titles.push_back(button->mLabel);
        EXPECT_EQ(titles, c.titles) << c.text;
    }
}

TEST_F(SecretMenuTest, BackLeavesForTheMainMenuAndTheMenuGoes) {
    app->DoSecretMenu();
    auto* menu = dynamic_cast<SecretMenu*>(app->mSecretMenu);
    ASSERT_NE(menu, nullptr);
    // The grey screen with its darker panel, and the back button where a touch finds it.
    DrawScreen();
    EXPECT_EQ(Pixel(2, 2), Argb(64, 64, 64));
    EXPECT_EQ(Pixel(app->mWidth / 2, app->mArtRes * 300 / 1200), Argb(32, 32, 32));
    app->mInterfaceState = 21;
    Widget* back = Buttons(*menu).front();
    // Uses the button's own position as screen coordinates, which works while the menu sits at the
    // screen's origin.
    Touch touch = widgettest::MakeTouch(back->mX + back->mWidth / 2, back->mY + back->mHeight / 2, 1);
    manager()->TouchBegan(&touch);
    manager()->TouchEnded(&touch);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(app->mSecretMenu, nullptr);
    // The menu can still be read here although the app has let go of it, because its deletion is
    // deferred. This check must stay ahead of ProcessSafeDeleteList, after which the pointer must
    // not be used.
    EXPECT_EQ(menu->mParent, nullptr);
    app->ProcessSafeDeleteList();
}

} // namespace
} // namespace gametest
