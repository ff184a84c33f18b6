#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/menus/BadgeMenu.h"

namespace gametest {
namespace {

class BadgeMenuTest : public ShellTest {
protected:
    BadgeMenuTest() {
        app->mBadgeScores.assign(24, {10, 20, 30, 40, 50});
        app->mBadgeNames.assign(24, L"Name");
    }
    // A tap on the cards at a point of the container.
    static void TapCards(BadgeMenu& menu, int x, int y) {
        Touch touch = widgettest::MakeTouch(x, y, 0);
        menu.mContainer->TouchEnded(&touch);
    }
    static void Tap(BadgeMenu& menu) { TapCards(menu, 1, 1); }
    // Update steps: the ceremony's curves follow the application's update counter.
    void Run(BadgeMenu& menu, int updates) {
        for (int i = 0; i < updates; ++i) {
            ++app->mUpdateCount;
            menu.Update();
        }
    }
};

TEST_F(BadgeMenuTest, TheGalleryTakesTheStoredLevelsClampedToEachBadgesLevels) {
    profile.mBadgeLevels[0] = 3;
    profile.mBadgeLevels[1] = -1;
    profile.mBadgeLevels[2] = 9;
    profile.mBadgeLevels[7] = 5; // an elite badge earned
    profile.mBadgeLevels[8] = 9;
    BadgeMenu menu(false);
    EXPECT_EQ(menu.GetState(), 0);
    EXPECT_EQ(menu.mShownLevels[0], 3);
    EXPECT_EQ(menu.mShownLevels[1], 0);
    EXPECT_EQ(menu.mShownLevels[2], 4);
    EXPECT_EQ(menu.mShownLevels[7], 5);
    EXPECT_EQ(menu.mShownLevels[8], 5);
}

TEST_F(BadgeMenuTest, AnEarnedBadgeDrawsInItsCardsGrey) {
    BindImage(IMAGE_BADGES_SMALL_INFERNO, widgettest::SolidImage(16, 16, Argb(255, 255, 255)));
    profile.mBadgeLevels[0] = 1;  // card 0, earned
    auto* menu = new BadgeMenu(false);
    Add(std::unique_ptr<BadgeMenu>(menu));
    for (Qv3Widget* panel : {static_cast<Qv3Widget*>(menu), static_cast<Qv3Widget*>(menu->mContainer)})
    {
        panel->mCurve.SetConstant(1.0f); // fully shown
        panel->SetVisible(true);
    }
    menu->mContainer->mSectionFade[0] = 0; // a card out of view is dimmed
    const auto cellOnScreen = [&](int id) {
        const TPoint<int> cell = menu->mContainer->GetAbsoluteBadgePosition(id, false);
        const TPoint<int> origin = menu->mContainer->GetAbsPos();
        const int x = origin.x + menu->mContainer->CardX(menu->BadgeCard(id)) - BADGEMENU_CONTAINER_X_OFFSET + cell.x;
        return TPoint<int>(x + BADGE_MENU_BADGES_POS_OFFSET_X, origin.y + cell.y + BADGE_MENU_BADGES_POS_OFFSET_Y);
    };
    // The software path's colour products round down by a few levels.
    const auto grey = [&](TPoint<int> p) { return static_cast<int>((Pixel(p.x, p.y) >> 8) & 0xFF); };
    DrawScreen();
    const TPoint<int> inferno = cellOnScreen(0);
    EXPECT_NEAR(grey(inferno), 155, 4); // 255 - 100 x (1 - 0)
    menu->mContainer->mSectionFade[0] = 1;
    DrawScreen();
    EXPECT_NEAR(grey(inferno), 255, 4);
}

TEST_F(BadgeMenuTest, CardsAreMirroredInTheProfileAndCellsFollowTheGrid) {
    BadgeMenu alone(false), inProfile(true);
    for (int id : {0, 12, 7}) EXPECT_EQ(inProfile.BadgeCard(id), 2 - alone.BadgeCard(id));
    EXPECT_EQ(alone.BadgeCard(7), 2);
    EXPECT_EQ(alone.BadgeCard(21), 2);
    EXPECT_EQ(alone.BadgeCard(20), 1);
    const TPoint<int> inferno = inProfile.mContainer->GetAbsoluteBadgePosition(0, false);
    const TPoint<int> chromatic = inProfile.mContainer->GetAbsoluteBadgePosition(2, false);
    const TPoint<int> relic = inProfile.mContainer->GetAbsoluteBadgePosition(6, false);
    EXPECT_EQ(chromatic.x - inferno.x, 2 * BADGE_MENU_BADGES_POS_2);
    EXPECT_EQ(relic.y - inferno.y, 2 * BADGE_MENU_BADGES_POS_Y_DELTA);
    const TPoint<int> eliteTopLeft = inProfile.mContainer->GetAbsoluteBadgePosition(7, false);
    const TPoint<int> eliteBottomRight = inProfile.mContainer->GetAbsoluteBadgePosition(21, false);
    EXPECT_EQ(eliteBottomRight.x - eliteTopLeft.x, 2 * BADGE_MENU_ELITE_BADGE_PADDING);
    EXPECT_EQ(eliteBottomRight.y - eliteTopLeft.y, 2 * BADGE_MENU_ELITE_BADGE_PADDING);
}

TEST_F(BadgeMenuTest, AnAwardShowsEachBadgeOnItsCardAndEndsByClearingTheProfilesList) {
    profile.mBadgeLevels[3] = 2;
    profile.mBadgeLevels[12] = 1;
    profile.mBadgeLevelsLastShown[3] = 1;
    profile.mUnannouncedBadges = {3, 12};
    BadgeMenu menu(false);
    std::vector<int> earned = profile.mUnannouncedBadges;
    menu.SetMode(1, &earned);
    EXPECT_EQ(menu.PendingBadge(), 3);
    EXPECT_EQ(menu.mShownLevels[3], 1); // the level last shown until the badge lands
    EXPECT_EQ(profile.mBadgeLevelsLastShown[3], 2);
    EXPECT_EQ(menu.mRingIndex, 1);
    EXPECT_EQ(app->CountSound(SOUND_BADGEAWARDED), 1);
    Run(menu, 1);
    EXPECT_TRUE(menu.mContinueButton->mDisabled); // nothing leaves while a badge is pending

    // While the badge stands fully in the middle a tap takes the quick exit;
    // a tap once the quick exit is under way finishes the badge.
    Run(menu, 200);
    ASSERT_EQ(menu.mBadgeFlight.GetOutVal(), 1.0f);
    Tap(menu);
    EXPECT_EQ(menu.PendingBadge(), 3);
    EXPECT_FLOAT_EQ(menu.mCeremonyTimeline.mInIncrement, app->mCurveTable->mCurvedVals[12].mInIncrement);
    Run(menu, 25);
    Tap(menu);
    EXPECT_EQ(menu.mShownLevels[3], 2);
    EXPECT_EQ(menu.PendingBadge(), 12);
    EXPECT_EQ(menu.mRequestedPage, 1); // the second badge's card comes into view
    EXPECT_FALSE(profile.mUnannouncedBadges.empty());

    // Left alone, the second badge lands in its cell and the sequence ends.
    for (int i = 0; i < 2000 && menu.PendingBadge() >= 0; ++i) Run(menu, 1);
    EXPECT_EQ(menu.PendingBadge(), -1);
    EXPECT_EQ(menu.mShownLevels[12], 1);
    EXPECT_TRUE(profile.mUnannouncedBadges.empty());
    EXPECT_EQ(menu.mScrollWidget->GetScrollMode(), ScrollWidget::SCROLL_MODE_HORIZONTAL);
    Run(menu, 1);
    EXPECT_FALSE(menu.mContinueButton->mDisabled);
    EXPECT_EQ(menu.GetState(), 1); // after a game the player leaves with CONTINUE
}

TEST_F(BadgeMenuTest, AProfileSequenceReturnsToTheGallery) {
    profile.mBadgeLevels[5] = 1;
    std::vector<int> earned = {5};
    BadgeMenu menu(false);
    menu.SetMode(2, &earned);
    Run(menu, 200);
    EXPECT_TRUE(menu.IsCeremonyInProgress());
    Tap(menu); // quick exit
    Run(menu, 100);
    Tap(menu);
    Run(menu, 1);
    EXPECT_EQ(menu.GetState(), 0);
    EXPECT_EQ(menu.mShownLevels[5], 1);
}

TEST_F(BadgeMenuTest, HostileStoredBadgesAreSkippedOrClamped) {
    profile.mBadgeLevels[4] = -1; // listed as earned, but at level 0
    profile.mBadgeLevels[6] = 9;
    profile.mBadgeLevelsLastShown[6] = -7;
    std::vector<int> earned = {30, 22, -2, 4, 6, 23};
    BadgeMenu menu(false);
    menu.SetMode(1, &earned);
    EXPECT_EQ(menu.mNewBadges, (std::vector<int>{4, 6}));
    EXPECT_EQ(menu.mShownLevels[6], 0);
    EXPECT_EQ(menu.mRingIndex, 0);
    Run(menu, 200);
    Tap(menu);
    Run(menu, 25);
    Tap(menu);
    EXPECT_EQ(menu.PendingBadge(), 6);
    EXPECT_EQ(menu.mRingIndex, 3);
    app->mInterfaceWidgets[10] = &menu;
    manager()->AddWidget(&menu);
    DrawScreen(); // draws the ceremony with the clamped ring
    manager()->RemoveWidget(&menu);
    app->mInterfaceWidgets[10] = nullptr;
    for (int i = 0; i < 2000 && menu.PendingBadge() >= 0; ++i) Run(menu, 1);
    EXPECT_EQ(menu.PendingBadge(), -1);
}

TEST_F(BadgeMenuTest, OnlyABadgeOnTheCardInViewAnswersWithATooltip) {
    BadgeMenu menu(false);
    const TPoint<int> cell = menu.mContainer->GetAbsoluteBadgePosition(12, false); // card 1
    const int cardX = menu.mContainer->CardX(1) - BADGEMENU_CONTAINER_X_OFFSET;
    menu.mCurrentPage = 0;
    TapCards(menu, cardX + cell.x, cell.y);
    EXPECT_FALSE(app->mTooltipManager->HasToolTips());
    menu.mCurrentPage = 1;
    TapCards(menu, cardX + cell.x, cell.y);
    ASSERT_TRUE(app->mTooltipManager->HasToolTips());
    TapCards(menu, cardX + cell.x + 3, cell.y); // any tap while one shows only closes it
    for (int i = 0; i < 50; ++i) app->mTooltipManager->Update();
    EXPECT_FALSE(app->mTooltipManager->HasToolTips());
}

TEST_F(BadgeMenuTest, ContinueAfterAGameLeavesForTheEndGameOrBackToZen) {
    BadgeMenu menu(false);
    StartBoard(0);
    menu.SetMode(1, nullptr);
    menu.ButtonDepress(0);
    EXPECT_EQ(app->mInterfaceState, 3);
    menu.SetMode(0, nullptr);
    menu.ButtonDepress(0);
    EXPECT_EQ(app->mInterfaceState, 5);
}

// While the award ceremony shows over the board (state 1) the board's game
// holds: its clock and moves wait until the menu is left.
TEST_F(BadgeMenuTest, TheCeremonyOverTheBoardHoldsTheGame) {
    profile.SetTutorialCleared(19, true);
    auto board = std::make_unique<SeededBoard>(3);
    StartGame(*board);
    RunUntilStill(*board);
    auto* menu = new BadgeMenu(false);
    Add(std::unique_ptr<BadgeMenu>(menu));
    app->mInterfaceWidgets[10] = menu;
    std::vector<int> earned = {0};
    for (int state : {1, 0}) {
        menu->SetMode(state, state == 1 ? &earned : nullptr);
        const int ticks = board->mGameTicks;
        for (int i = 0; i < 20; ++i) board->Update();
        EXPECT_EQ(board->mGameTicks > ticks, state == 0) << "state " << state;
    }
    app->mInterfaceWidgets[10] = nullptr;
}

} // namespace
} // namespace gametest
