// The menu background: what moves when, what it draws in which state, the
// backdrop's scaling and the clouds' parallax.

#include <memory>
#include <utility>

#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MenuBackground.h"
#include "game/menus/tests/MainMenuTestKit.h"
#include "game/services/Qv3ParallaxController.h"
#include "hostkit/ui/MotionEffect.h"

namespace gametest {
namespace {

// Drives one menu background through interface states and checks its fields or the pixels it
// leaves on the screen. The fixture puts the background in interface slot 0, and ShowIn brings it
// to the shown state before a test moves, hides or draws it. Tests on motion write cloud and
// highlight fields directly and then call Update once. Tests on drawing bind a plain backdrop
// image and sample a few pixels whose colour tells the possible outcomes apart.
class MenuBackgroundTest : public MainMenuTest {
protected:
    MenuBackgroundTest() {
        // The cloud is 40 wide, which is the 40 in the wrap position checked below.
        BindImage(IMAGE_MAIN_MENU_CLOUDS, CelImage(40, 20, 1, 1, Argb(255, 255, 255)));
        background = Add(std::make_unique<MenuBackground>());
        app->mInterfaceWidgets[0] = background;
    }
    // This body runs before the base destructor, so the slot is already empty when the menu is
    // dropped.
    ~MenuBackgroundTest() override { app->mInterfaceWidgets[0] = nullptr; }
    // Shown and settled in an interface state.
    void ShowIn(InterfaceState state) {
        // The state goes in before Show because the choice of show curve depends on it.
        background->InterfaceStateChanged(state);
        background->Show();
        // The cap makes a background that never settles fail the assertion below instead of
        // looping forever.
        for (int i = 0; i < 300 && background->mWidgetState != Qv3Widget::STATE_SHOWN; ++i) background->Update();
        ASSERT_EQ(background->mWidgetState, Qv3Widget::STATE_SHOWN);
    }
    MenuBackground* background = nullptr;
};

TEST_F(MenuBackgroundTest, CloudsAreSeededInTheirBandAndFadeWithHeight) {
    for (const MenuBackground::Cloud& cloud : background->mClouds) {
        EXPECT_GE(cloud.mX, -MAIN_MENU_CLOUD_EXTRA_WIDTH);
        EXPECT_LT(cloud.mX, MAIN_MENU_WIDTH + MAIN_MENU_CLOUD_EXTRA_WIDTH);
        EXPECT_GE(cloud.mSpeed, 0.0f);
        EXPECT_LT(cloud.mSpeed, 1.0f);
        EXPECT_GE(cloud.mColor.mAlpha, 0);
        EXPECT_LE(cloud.mColor.mAlpha, 255);
    }
    // Faded out at zero alpha is the condition from which an update starts a highlight afresh.
    for (const MenuBackground::Highlight& highlight : background->mHighlights) {
        EXPECT_TRUE(highlight.mFadingOut);
        EXPECT_EQ(highlight.mAlpha, 0.0f);
    }
}

TEST_F(MenuBackgroundTest, NothingMovesBehindTheLoadingScreenOrBeforeTheBackgroundIsShown) {
    const float x = background->mClouds[0].mX;
    background->Update(); // hidden
    // ShowIn runs updates of its own, and these must leave the clouds alone too.
    ShowIn(0);            // the loading state
    background->Update();
    EXPECT_EQ(background->mClouds[0].mX, x);
    EXPECT_EQ(background->mHighlights[0].mAlpha, 0.0f);
}

TEST_F(MenuBackgroundTest, CloudsDriftAndWrapAndNewHighlightsWaitBeforeTheyBrighten) {
    ShowIn(1);
    MenuBackground::Cloud& cloud = background->mClouds[0];
    cloud.mSpeed = 0.5f;
    cloud.mX = 10;
    background->Update();
    EXPECT_FLOAT_EQ(cloud.mX, 10 + 0.5f * MAIN_MENU_CLOUD_SPEED);
    // Starts past the right-hand limit, so one update puts the cloud a full image width left of
    // the band. The expected value is exact: no drift is added in the update that wraps.
    cloud.mX = static_cast<float>(MAIN_MENU_WIDTH + 2 * MAIN_MENU_CLOUD_EXTRA_WIDTH);
    background->Update();
    EXPECT_EQ(cloud.mX, static_cast<float>(-MAIN_MENU_CLOUD_EXTRA_WIDTH - 40));
    // Puts each highlight back to faded out, so the next update must reseed it. The wait is held
    // as a negative alpha that has to climb to zero first.
    for (MenuBackground::Highlight& highlight : background->mHighlights) highlight = {0, 0, 0, true, 0};
    background->Update();
    for (const MenuBackground::Highlight& highlight : background->mHighlights) {
        EXPECT_FALSE(highlight.mFadingOut);
        EXPECT_LE(highlight.mAlpha, 0.0f); // a wait of up to 25 updates before it brightens
        EXPECT_GT(highlight.mAlpha, -255.0f);
        EXPECT_GE(highlight.mY, static_cast<float>(MAIN_MENU_WATER_TOP));
    }
    MenuBackground::Highlight& highlight = background->mHighlights[0];
    // One step from 250 reaches the top: alpha is held at 255 and the direction turns in the same
    // update.
    highlight.mAlpha = 250;
    background->Update();
    EXPECT_EQ(highlight.mAlpha, 255.0f);
    EXPECT_TRUE(highlight.mFadingOut);
}

TEST_F(MenuBackgroundTest, TheFirstShowAfterLoadingUsesItsOwnCurve) {
    background->InterfaceStateChanged(0);
    EXPECT_EQ(background->GetShowCurve(), 23);
    background->InterfaceStateChanged(1);
    EXPECT_TRUE(background->NeedsShowTransition());
    EXPECT_EQ(background->GetShowCurve(), 26);
    background->InterfaceStateChanged(2);
    EXPECT_FALSE(background->NeedsShowTransition());
    EXPECT_EQ(background->GetShowCurve(), 23);
}

TEST_F(MenuBackgroundTest, InDiamondMineItHidesOnItsOwnCurveAndStaysInPlace) {
    const CurvedVal& diamondMine = app->mCurveTable->mCurvedVals[28];
    const CurvedVal& standard = app->mCurveTable->mCurvedVals[27];
    // With equal increments the loop could not tell which curve Hide had picked.
    ASSERT_NE(diamondMine.mInIncrement, standard.mInIncrement);
    for (auto [mode, increment] : {std::pair{2, diamondMine.mInIncrement}, std::pair{0, standard.mInIncrement}}) {
        ShowIn(1);
        app->mGameMode = mode;
        // An offset other than zero, so that the reset to 0 by Hide can be seen.
        background->mY = 40;
        background->Hide();
        EXPECT_EQ(background->mCurve.mInIncrement, increment) << mode;
        EXPECT_EQ(background->mY, 0);
        EXPECT_EQ(background->mTargetX, 0);
    }
}

TEST_F(MenuBackgroundTest, InGameOnlyDiamondMineDrawsTheBackdropAndNeverOverABlackClear) {
    BindImage(IMAGE_MAIN_MENU_BACKGROUND, CelImage(app->mWidth, app->mHeight, 1, 1, Argb(0, 0, 200)));
    ShowIn(21);
    app->mGameSetUp = true; // a game under way
    struct Case {
        int mode;
        uint32_t expected;
    };
    for (const Case& c : {Case{0, Argb(10, 20, 30)}, Case{2, Argb(0, 0, 200)}}) {
        app->mGameMode = c.mode;
        // Repainted for each mode so that no earlier frame can pass for this one. Mode 0 must
        // leave this colour standing; a clear to black would show here as well.
        std::fill(screen.GetBits(), screen.GetBits() + app->mWidth * app->mHeight, Argb(10, 20, 30));
        screen.BitsChanged();
        manager()->DrawScreen();
        EXPECT_TRUE(widgettest::ColorNear(Pixel(5, 5), c.expected)) << c.mode;
    }
    app->mGameSetUp = false;
    // Outside the game the screen is cleared first: a backdrop with a hole shows black there.
    app->mGameMode = 0;
    auto* backdrop = static_cast<MemoryImage*>(IMAGE_MAIN_MENU_BACKGROUND);
    // Makes the pixel at (5, 5) fully transparent. Without the clear, the colour painted below
    // would show through it instead of black.
    backdrop->GetBits()[5 * app->mWidth + 5] = 0;
    backdrop->BitsChanged();
    ShowIn(1);
    std::fill(screen.GetBits(), screen.GetBits() + app->mWidth * app->mHeight, Argb(10, 20, 30));
    manager()->DrawScreen();
    EXPECT_EQ(Pixel(5, 5), Argb(0, 0, 0));
}

TEST_F(MenuBackgroundTest, ABackdropNarrowerThanTheDisplayIsScaledToItsWidthAndCentred) {
    // Centred at its own size, the image would leave a quarter of the display bare on each side,
    // and neither sampled pixel would be red.
    BindImage(IMAGE_MAIN_MENU_BACKGROUND, CelImage(app->mWidth / 2, app->mHeight / 2, 1, 1, Argb(200, 0, 0)));
    ShowIn(1);
    DrawScreen();
    // Twice its size: it covers the display to the right and bottom edges.
    EXPECT_TRUE(widgettest::ColorNear(Pixel(app->mWidth - 1, app->mHeight / 2), Argb(200, 0, 0)));
    EXPECT_TRUE(widgettest::ColorNear(Pixel(0, app->mHeight - 1), Argb(200, 0, 0)));
}

// With the device-motion parallax the backdrop is a tenth larger and moves
// with the tilt: at full tilt one way its edge shows on the left, the other
// way on the right.
TEST_F(MenuBackgroundTest, TheParallaxShiftsTheEnlargedBackdropWithTheTilt) {
    BindImage(IMAGE_MAIN_MENU_BACKGROUND, CelImage(app->mWidth, app->mHeight, 1, 1, Argb(200, 0, 0)));
    ShowIn(1);
    app->mParallaxController = std::make_unique<Qv3ParallaxController>(51, 38);
    const auto edges = [&](float tilt) {
        hostkit::ui::sim::SetTilt(tilt, 0);
        DrawScreen();
        // Both samples lie 5 pixels from a side, within the 19 that full tilt uncovers. At tilt 1
        // the backdrop's left edge moves from -32 to 19, so column 5 is bare while the right side
        // stays covered.
        return std::pair<bool, bool>(widgettest::ColorNear(Pixel(5, app->mHeight / 2), Argb(200, 0, 0)),
                         widgettest::ColorNear(Pixel(app->mWidth - 5, app->mHeight / 2), Argb(200, 0, 0)));
    };
    // 704 wide: 32 to each side still, 51 - 32 = 19 uncovered at full tilt.
    EXPECT_EQ(edges(0), std::pair(true, true));
    EXPECT_EQ(edges(1), std::pair(false, true));
    EXPECT_EQ(edges(-1), std::pair(true, false));
    app->mParallaxController.reset();
    EXPECT_EQ(edges(1), std::pair(true, true)); // no controller, no shift
}

TEST_F(MenuBackgroundTest, CloudsFollowTheModeButtonsAtSevenTenthsOfTheirShift) {
    BindImage(IMAGE_MAIN_MENU_BACKGROUND, CelImage(app->mWidth, app->mHeight, 1, 1, Argb(0, 0, 0)));
    MakeMenu();
    UpdateUntilComplete();
    ShowIn(1);
    // Done after ShowIn, whose updates could drift the clouds. Opaque white replaces the seeded
    // colour so that the one cloud left in view stands out on the black backdrop.
    for (MenuBackground::Cloud& cloud : background->mClouds) {
        cloud.mX = -1000; // out of sight
        cloud.mColor = Color(255, 255, 255, 255);
    }
    background->mClouds[0].mX = 300;
    background->mClouds[0].mY = 100;
    menu->mScrollContainer->mX = -100;
    // Hidden so the menu does not draw over the samples; its container's position still shifts the
    // clouds.
    menu->SetVisible(false);
    DrawScreen();
    // A scroll of -100 moves the cloud by -70, from 300 to 230, so 235 is white and 228 is black.
    // Following the full 100 would put it at 200 to 239 and turn 228 white; no shift would leave
    // 235 black.
    EXPECT_TRUE(widgettest::ColorNear(Pixel(300 - 70 + 5, 105), Argb(255, 255, 255)));
    EXPECT_EQ(Pixel(300 - 70 - 2, 105), Argb(0, 0, 0));
}

} // namespace
} // namespace gametest
