/*
 * Drives a ProfileMenu through Show, Update, taps and button ids, then reads back the selected
 * card, heading, picture and application state. The fixture builds the menu on the shell's app and
 * profile and resets the static fields that would otherwise carry over between tests. Profile data
 * has to be set before the Show or SetUpPlayerImage call that reads it. Where animation or fading
 * matters, the tests step the updates by hand.
 */
#include "game/app/tests/ShellTestKit.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/player/HighScoreMgr.h"
#include "game/ui/HighScoresWidget.h"
#include "game/ui/Label.h"

namespace gametest {
namespace {

class ProfileMenuTest : public ShellTest {
protected:
    ProfileMenuTest() {
        app->mBadgeScores.assign(24, {10, 20, 30, 40, 50});
        // Static, so it outlives a menu. Starting at 10 means that an expected 3 or 1 must come
        // from the code under test.
        ProfileMenu::mCurrentSection = 10;
        ProfileMenu::scrolledToSelection = false;
        ProfileMenuBase::loadedGroup = -1;
        menu = new ProfileMenu();
        app->mInterfaceWidgets[14] = menu;
    }
    ~ProfileMenuTest() override {
        // The slot is emptied before the delete, so the app holds no dangling pointer while the
        // base fixture is torn down.
        app->mInterfaceWidgets[14] = nullptr;
        delete menu;
    }
    ProfileMenu* menu;
};

TEST_F(ProfileMenuTest, WithoutNewBadgesTheMenuJumpsToThePlayersCard) {
    menu->Show();
    EXPECT_EQ(ProfileMenu::mCurrentSection, 3);
    EXPECT_EQ(menu->mSectionLabel->mText, L"STATS");
    // The strip's offset is the scroll position negated, hence the minus sign here and in the
    // NearestSection calls.
    EXPECT_EQ(static_cast<int>(-menu->mScrollWidget->mOffset.x), ProfileMenu::SectionPosition(3));
    EXPECT_EQ(menu->mContainer->mBadgeMenu->GetState(), 0);
    EXPECT_FALSE(menu->mContainer->mBadgeMenu->IsCeremonyInProgress());
}

TEST_F(ProfileMenuTest, NewBadgesStartTheCeremonyWhichHoldsTheBackButtonAndTheStrip) {
    profile.mBadgeLevels[12] = 1;
    profile.mUnannouncedBadges = {12};
    menu->Show();
    BadgeMenu* badges = menu->mContainer->mBadgeMenu;
    EXPECT_EQ(badges->GetState(), 2);
    EXPECT_EQ(ProfileMenu::mCurrentSection, 1); // the card of badge 12
    // Stops as soon as the ceremony begins. The limit of 400 keeps a ceremony that never starts
    // from hanging the test, and the assertion after the loop reports it.
    for (int i = 0; i < 400 && !badges->IsCeremonyInProgress(); ++i) {
        ++app->mUpdateCount; // the ceremony follows the application's update counter
        badges->Update();
    }
    ASSERT_TRUE(badges->IsCeremonyInProgress());
    EXPECT_FALSE(menu->mScrollWidget->mTouchMovesEnabled);
    app->mInterfaceState = 5;
    menu->ButtonDepress(10002);
    EXPECT_EQ(app->mInterfaceState, 5); // ignored while the ceremony runs
}

TEST_F(ProfileMenuTest, TheNearestCardWinsAndAFlingPastTheLimitStepsOn) {
    const int profilePos = ProfileMenu::SectionPosition(3);
    EXPECT_EQ(ProfileMenu::NearestSection(-profilePos), 3);
    EXPECT_EQ(ProfileMenu::NearestSection(-profilePos - 10), 3);
    EXPECT_EQ(ProfileMenu::NearestSection(-ProfileMenu::SectionPosition(9) - 500), 9);
    // Far enough from the cards there is no nearest one and the result is -1, while 500 past card
    // 9 still gives 9.
    EXPECT_EQ(ProfileMenu::NearestSection(-1000000), -1);

    // Released 30 units past the player's card while moving on: the next card.
    menu->mScrollWidget->mOffset.x = static_cast<float>(-profilePos - 30);
    menu->mScrollWidget->mVelocity.x = -0.5f; // slower than the resting speed: not scrolling
    menu->Update();
    EXPECT_EQ(ProfileMenu::mCurrentSection, 4);
    // Released only 10 past: back to the nearest.
    menu->mScrollWidget->mOffset.x = static_cast<float>(-profilePos - 10);
    menu->mScrollWidget->mAnimating = false; // the strip has come to rest there
    ProfileMenu::scrolledToSelection = false;
    menu->Update();
    EXPECT_EQ(ProfileMenu::mCurrentSection, 3);
}

TEST_F(ProfileMenuTest, ATapOnTheBadgeAreaPicksTheCardUnderItOnTheScrolledStrip) {
    menu->Show();
    // As when every show transition has ended.
    menu->SetDisabled(false);
    menu->mContainer->SetDisabled(false);
    Qv3ScrollWidget* view = menu->mScrollWidget;
    view->ScrollToPoint(TPoint<float>(static_cast<float>(ProfileMenu::SectionPosition(1)), 0.0f), false);
    // Both taps hit the centre of the view. Only the scroll position differs, so the chosen card
    // has to follow from it.
    Touch touch = widgettest::MakeTouch(view->mWidth / 2, view->mHeight / 2, 0);
    menu->ScrollWidgetClicked(view, &touch);
    EXPECT_EQ(ProfileMenu::mCurrentSection, 1);
    view->ScrollToPoint(TPoint<float>(static_cast<float>(ProfileMenu::SectionPosition(3)), 0.0f), false);
    touch = widgettest::MakeTouch(view->mWidth / 2, view->mHeight / 2, 0);
    menu->ScrollWidgetClicked(view, &touch);
    EXPECT_EQ(ProfileMenu::mCurrentSection, 3); // the player's card
}

TEST_F(ProfileMenuTest, OnlyTheSelectedCardIsLit) {
    menu->SelectSection(5, false, true);
    ProfileMenuContainer* strip = menu->mContainer;
    // Thirty rounds give the fades time to reach their end values, which are compared as 1 and 0.
    for (int i = 0; i < 30; ++i) {
        for (HighScoresWidget* card : strip->mHighScores) card->Update();
        // The qualified name makes this a non-virtual call, so just the base class step runs and
        // not an override in the section.
        strip->mProfileSection->Qv3WidgetBase::Update();
    }
    // Section 5 is the card at index 1 of mHighScores.
    EXPECT_FLOAT_EQ(strip->mHighScores[1]->mFadeAmount, 1.0f);
    EXPECT_FLOAT_EQ(strip->mHighScores[0]->mFadeAmount, 0.0f);
    EXPECT_FLOAT_EQ(strip->mProfileSection->mFadeAmount, 0.0f);
    EXPECT_EQ(menu->mSectionLabel->mText, L"DIAMOND MINE TOP SCORES");
    menu->SelectSection(12, false, true); // outside the strip: every card dims, no heading
    EXPECT_EQ(menu->mSectionLabel->mText, L"");
}

TEST_F(ProfileMenuTest, AStoredPictureOutsideThePresetsShowsTheFirst) {
    profile.mProfilePictureId = 45;
    menu->LinkUpAssets(); // before its group is loaded the menu shows no picture
    EXPECT_EQ(menu->mPlayerImage->GetImageId(), -1);
    menu->Show();
    EXPECT_EQ(ProfileMenuBase::loadedGroup, 0);
    EXPECT_EQ(menu->mPlayerImage->GetImageId(), IMAGE_PP0_ID);
    profile.mProfilePictureId = 29;
    // With -1 the picture comes from the profile: the stored 29 gives IMAGE_PP0_ID + 29, whereas
    // 45 fell back to the first.
    menu->SetUpPlayerImage(-1);
    EXPECT_EQ(menu->mPlayerImage->GetImageId(), IMAGE_PP0_ID + 29);
}

TEST_F(ProfileMenuTest, TheCommandButtonsOpenTheirScreens) {
    struct Case {
        int id;
        InterfaceState state;
    };
    for (const Case c : {Case{0, 8}, Case{2, 6}, Case{3, 7}, Case{4, 4}, Case{1, 1}, Case{10001, 1}}) {
        // Reset before every press. No case expects 5, so a button that does nothing cannot pass
        // on the state left by the one before.
        app->mInterfaceState = 5;
        menu->ButtonDepress(c.id);
        EXPECT_EQ(app->mInterfaceState, c.state) << c.id;
    }
}

} // namespace
} // namespace gametest
