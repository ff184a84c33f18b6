#include "game/app/tests/ShellTestKit.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/HighScoresMenu.h"
#include "game/menus/LegalMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/StatsMenu.h"
#include "game/player/HighScoreMgr.h"

namespace gametest {
namespace {

// Every records and info screen in its slot, entered through the shell's
// interface states and drawn, over a profile with hostile stored values.
class RecordsScreensWalkTest : public ShellTest {
protected:
    RecordsScreensWalkTest() {
        app->mHighScoreMgr = &scores;
        app->mBadgeScores.assign(24, {10, 20, 30, 40, 50});
        app->mBadgeNames.assign(3, L"Short"); // a badge-name list shorter than the ids
        profile.mProfilePictureId = 45;
        profile.mBadgeLevels[0] = -1;
        profile.mBadgeLevels[12] = 9;
        profile.mBadgeLevelsLastShown[12] = -3;
        profile.mUnannouncedBadges = {30, 22, -2, 12};
        ProfileMenu::mCurrentSection = 10;
        ProfileMenuBase::loadedGroup = -1;
        const std::pair<int, Qv3Widget*> screens[] = {
            {10, new BadgeMenu(false)}, {14, new ProfileMenu()},   {15, new StatsMenu()},  {16, new HighScoresMenu()},
            {18, new CreditsMenu()},    {19, new AboutMenu()},     {20, new LegalMenu()},
        };
        for (const auto& [slot, screen] : screens) {
            app->mInterfaceWidgets[slot] = screen;
            manager()->AddWidget(screen);
            screen->SetVisible(false);
        }
    }
    ~RecordsScreensWalkTest() override {
        for (int slot : {10, 14, 15, 16, 18, 19, 20}) {
            manager()->RemoveWidget(app->mInterfaceWidgets[slot]);
            delete app->mInterfaceWidgets[slot];
            app->mInterfaceWidgets[slot] = nullptr;
        }
        app->mHighScoreMgr = nullptr;
    }
    HighScoreMgr scores;
};

TEST_F(RecordsScreensWalkTest, EachScreenShowsAndDrawsInItsState) {
    struct Case {
        InterfaceState state;
        int slot;
    };
    for (const Case c : {Case{5, 14}, Case{6, 15}, Case{7, 16}, Case{10, 18}, Case{14, 19}, Case{15, 20}}) {
        app->GoToInterfaceState(c.state, false);
        Step(120);
        DrawScreen();
        Qv3Widget* screen = app->mInterfaceWidgets[c.slot];
        EXPECT_TRUE(screen->mVisible) << c.state;
        EXPECT_NE(screen->GetWidgetState(), Qv3Widget::STATE_HIDDEN) << c.state;
    }
    // The profile took the pending badges: the hostile ids were skipped.
    auto* profileMenu = static_cast<ProfileMenu*>(app->mInterfaceWidgets[14]);
    EXPECT_EQ(profileMenu->mPlayerImage->GetImageId(), IMAGE_PP0_ID);
}

TEST_F(RecordsScreensWalkTest, TheBadgeAwardAfterAGameDrawsOverTheScreen) {
    std::vector<int> earned = profile.mUnannouncedBadges;
    app->DoBadgeMenu(1, &earned);
    auto* badges = static_cast<BadgeMenu*>(app->mInterfaceWidgets[10]);
    EXPECT_EQ(badges->mNewBadges, std::vector<int>{12});
    for (int i = 0; i < 6; ++i) {
        Step(50);
        DrawScreen();
    }
    EXPECT_EQ(badges->GetState(), 1);
}

// The badge screen and Records' badge area draw one group of pictures: it
// stays loaded while either of them shows, and goes once neither does.
TEST_F(RecordsScreensWalkTest, TheBadgePicturesStayWhileABadgeMenuShowsThem) {
    auto* records = static_cast<ProfileMenu*>(app->mInterfaceWidgets[14]);
    auto* badges = static_cast<BadgeMenu*>(app->mInterfaceWidgets[10]);
    struct Case {
        const char* way;
        int button;      // the badge screen's: CONTINUE, or the back key
        bool recordsOn;  // where it leads: Records, or the main menu
    };
    for (const Case c : {Case{"CONTINUE to Records", 0, true}, Case{"the back key to the main menu", 10001, false}}) {
        SCOPED_TRACE(c.way);
        profile.mUnannouncedBadges.clear();
        app->GoToInterfaceState(5, false);
        Step(120);
        records->ButtonDepress(4); // BADGES
        Step(120);
        ASSERT_EQ(app->mInterfaceState, 4);
        ASSERT_TRUE(Qv3App::IsGroupLoaded("Badges"));
        badges->ButtonDepress(c.button);
        Step(120);
        ASSERT_EQ(badges->GetWidgetState(), Qv3Widget::STATE_HIDDEN);
        EXPECT_EQ(Qv3App::IsGroupLoaded("Badges"), c.recordsOn);
        // Records closed: nothing shows the pictures any more.
        app->GoToInterfaceState(1, false);
        Step(120);
        EXPECT_FALSE(Qv3App::IsGroupLoaded("Badges"));
    }
}

} // namespace
} // namespace gametest
