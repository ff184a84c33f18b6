// The Zen board's interface: its options button in place of the tools, the
// Zen introduction for a new player, the tooltip that points at the options
// the Zen score and menu frames, the mantra line under the level bar and
// the subliminal flash.

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/tests/RecordingFont.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Tooltip.h"

namespace gametest {
namespace {

class ZenInterfaceTest : public ModeTest {
protected:
    ZenInterfaceTest() : ModeTest(L"Serena") {
        board = std::make_unique<Seeded<ZenBoard>>(8);
        StartGame(*board);
    }
    // The dialog and tooltips go before the board because the options tooltip is requested with
    // the board as its owner.
    ~ZenInterfaceTest() override {
        app->KillDialog(44);
        app->mTooltipManager->mTooltips.clear();
        board.reset();
    }
    // Tutorials on for this player, with the tutorial kinds given already seen.
    void TutorialsOn() { profile.SetTutorialCleared(19, false); }

    std::unique_ptr<Seeded<ZenBoard>> board;
};

TEST_F(ZenInterfaceTest, TheOptionsButtonStandsInPlaceOfTheTools) {
    // Both calls hide the tool buttons, so the check covers their state after a refresh as well as
    // after creation.
    board->InitUI();
    board->RefreshUI();
    ASSERT_NE(board->mOptionsButton, nullptr);
    EXPECT_EQ(board->mOptionsButton->mId, ZenBoard::kOptionsButtonId);
    EXPECT_EQ(board->mOptionsButton->mLabel, L"ZEN EFFECTS");
    for (Qv3Button* tool : {board->mToolButton, board->mSuperToolButton}) {
        ASSERT_NE(tool, nullptr);
        EXPECT_FALSE(tool->mVisible);
        EXPECT_TRUE(tool->mDisabled);
    }
    Qv3Button* options = board->mOptionsButton;
    board->InitUI();
    EXPECT_EQ(board->mOptionsButton, options); // made once
}

TEST_F(ZenInterfaceTest, ANewPlayerMeetsTheZenIntroductionOnce) {
    board->ShowCompleted();
    EXPECT_EQ(app->GetDialog(44), nullptr); // tutorials off
    TutorialsOn();
    board->ShowCompleted();
    Dialog* intro = app->GetDialog(44);
    ASSERT_NE(intro, nullptr);
    // While the dialog is open, a repeated call must leave the same instance in place, which the
    // pointer comparison shows.
    board->ShowCompleted();
    EXPECT_EQ(app->GetDialog(44), intro);
    app->KillDialog(44);
    // 23 is the introduction's own tutorial number. The dialog is closed first, so the cleared
    // flag alone has to keep it from returning.
    profile.SetTutorialCleared(23, true);
    board->ShowCompleted();
    EXPECT_EQ(app->GetDialog(44), nullptr);
}

TEST_F(ZenInterfaceTest, TheOptionsTooltipWaitsForTheGameToSettleIn) {
    TutorialsOn();
    // The tooltip needs interface state 21, and both the curve and the alpha at exactly 1. Setting
    // them here leaves the update count as the condition under test.
    app->mInterfaceState = 21;
    board->mCurve.SetConstant(1);
    board->mBoardAlpha.SetConstant(1);
    // The delay is 150 updates: these 140 stop short of it, and the 20 after them pass it.
    for (int i = 0; i < 140; ++i) board->Update();
    EXPECT_FALSE(app->mTooltipManager->HasToolTips());
    for (int i = 0; i < 20; ++i) board->Update();
    ASSERT_TRUE(app->mTooltipManager->HasToolTips());
    EXPECT_EQ(app->mTooltipManager->mTooltips.front().mHeader, L"Zen Options");
    // The tutorial is marked as cleared in the same step that requests the tooltip, so later
    // updates don't request it again.
    EXPECT_TRUE(profile.HasClearedTutorial(ZenBoard::kOptionsTutorial));

    // Not over a dialog, and not in another interface state.
    app->mTooltipManager->mTooltips.clear();
    // Clearing the flag again makes the tooltip wanted once more, with the delay already passed,
    // so state 16 is what holds it back.
    profile.SetTutorialCleared(ZenBoard::kOptionsTutorial, false);
    app->mInterfaceState = 16;
    board->Update();
    EXPECT_FALSE(app->mTooltipManager->HasToolTips());
}

TEST_F(ZenInterfaceTest, TheScoreAndMenuFramesAreZens) {
    // Each frame gets its own solid colour, so one pixel is enough to tell which image was drawn.
    BindImage(IMAGE_INGAMEUI_SCORE_WIDGET_ZEN, widgettest::SolidImage(16, 16, 0xFF00FF00u));
    BindImage(IMAGE_INGAMEUI_ZEN_FRAME, widgettest::SolidImage(16, 16, 0xFF0000FFu));
    MemoryImage image;
    image.Create(app->mWidth, app->mHeight);
    // The pixel's colour, each channel rounded to full or none (the blend loses a shade).
    auto at = [&](int x, int y) {
        const uint32_t pixel = image.GetBits()[y * image.GetWidth() + x];
        uint32_t rounded = 0;
        // A channel of 0xFE becomes 0xFF and one of 0x0A becomes 0. The shifts stop at 16, so the
        // alpha byte is left out of the result.
        for (int shift : {0, 8, 16}) rounded |= ((pixel >> shift & 0xFF) >= 0xF0 ? 0xFFu : 0u) << shift;
        return rounded;
    };
    // The image offsets are authored for a height of 1200 and scaled to the screen. The sample
    // point 8 pixels further in lies inside the 16-pixel square.
    const int scoreX = static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_SCORE_WIDGET_ZEN_ID) * app->mHeight / 1200);
    const int scoreY = static_cast<int>(ImgYOfs(IMAGE_INGAMEUI_SCORE_WIDGET_ZEN_ID) * app->mHeight / 1200);
    Graphics g(&image);
    // The slide offset is subtracted from the image's x, so it must be 0 for the frame to stand at
    // its authored place.
    board->mScoreWidgetOffsetX = 0;
    board->DrawScoreWidget(&g);
    EXPECT_EQ(at(scoreX + 8, scoreY + 8), 0x00FF00u);
    const int menuX = static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_ZEN_FRAME_ID) * app->mHeight / 1200);
    const int menuY = static_cast<int>(ImgYOfs(IMAGE_INGAMEUI_ZEN_FRAME_ID) * app->mHeight / 1200);
    board->mMenuWidgetOffsetX = 0;
    board->DrawMenuWidget(&g);
    EXPECT_EQ(at(menuX + 8, menuY + 8), 0x0000FFu);
}

TEST_F(ZenInterfaceTest, TheMantraLineFollowsTheLevelBarThroughTheTransitionAndFadesAsTheFrameOpens) {
    RecordingFont font;
    FONT_DIALOG = &font;
    profile.mAffirmationsOn = true;
    profile.mSubliminalAffirmations = false;
    board->mCurrentMantra = L"Breathe";
    // At 0.5 the fade terms are 7 * 0.5 = 3.5 and 7 * 0.4 = 2.8, both above the cap of 1, so the
    // opening alone decides whether the line shows.
    board->mMantraTimer = 0.5f; // fully shown
    MemoryImage image;
    image.Create(app->mWidth, app->mHeight);
    const TRect<int> bar = board->GetLevelBarRect();
    const int h = app->mHeight;
    const int centreX = bar.x + bar.width / 2;
    // This repeats the board's own baseline sum, with 3 as the text offset, so each case needs to
    // state just its shift from there.
    const int baseY = bar.y + bar.height / 2 - font.GetHeight() / 2 + font.GetAscent() + 3;
    const struct {
        float open;     // the frame's opening; unset when negative
        int frameX, splitY;
        float slide;    // the HUD's slide curve; unset when 0
        bool drawn;
        int dx, dy;
    } cases[] = {{-1, 0, 0, 0, true, 0, 0},     {0, 40, 30, 0, true, 40, -30},   {0.5f, 0, 0, 0, true, 0, 0},
                 {0, 0, 0, 600, true, 600 * h / 1200, 0}, {1, 0, 0, 0, false, 0, 0}};
    // The second case moves the line right by the frame's 40 and up by its split of 30. The fourth
    // scales a slide of 600 by height / 1200. In the last, an opening of 1 brings the alpha to 0
    // and nothing is written.
    for (const auto& c : cases) {
        // A default curve stands for one that was not started, for which the drawing falls back to
        // 0. The curve is set anew for each case so no value carries over.
        if (c.open < 0) board->mBoardOpenCurve = CurvedVal();
        else board->mBoardOpenCurve.SetConstant(c.open);
        board->mFrameOffsetX = c.frameX;
        board->mFrameSplitY = c.splitY;
        if (c.slide == 0) board->mTransitionSlideCurve = CurvedVal();
        else board->mTransitionSlideCurve.SetConstant(c.slide);
        font.written.clear();
        Graphics g(&image);
        board->DrawMantra(&g);
        ASSERT_EQ(font.written.size(), c.drawn ? 1u : 0u) << c.open;
        if (!c.drawn) continue;
        EXPECT_EQ(font.written[0].text, L"Breathe");
        // The recorded x is the text's left edge, so half its width is added to get the centre.
        // The tolerance of 1 covers integer halving.
        EXPECT_NEAR(font.written[0].x + font.StringWidth(L"Breathe") / 2, centreX + c.dx, 1) << c.open << " " << c.slide;
        EXPECT_EQ(font.written[0].y, baseY + c.dy) << c.open;
    }
    FONT_DIALOG = nullptr;
}

TEST_F(ZenInterfaceTest, ASubliminalFlashFliesFromTheLastMatchTowardsTheBoardsCentre) {
    RecordingFont font;
    FONT_SUBHEADER = &font;
    profile.mAffirmationsOn = profile.mSubliminalAffirmations = true;
    // Full visibility gives the slowest flash, at a quarter of the table's pace, and the strongest
    // alpha, at 2.5 times the table's.
    profile.mAffirmationVisibility = 1;
    board->mAffirmations = {L"Line"};
    board->mAffirmations2 = {L"Flash"};
    board->mFlashOriginX = 0;
    board->mFlashOriginY = 0;
    MemoryImage image;
    image.Create(app->mWidth, app->mHeight);
    Graphics g(&image);
    board->DrawFlash(&g);
    EXPECT_TRUE(font.written.empty()); // nothing before a flash
    // The timer is put in the range where a swap fires a flash. The null swap leaves the origin at
    // 0, 0, so the flight starts in the top left corner.
    board->mMantraTimer = 0.755f;
    board->SwapSucceeded(nullptr);
    int updates = 0;
    // The alpha has to leave 0 before DrawFlash writes anything, and the limit of 300 ends the
    // wait if it does not.
    while (board->mFlashAlpha.GetOutVal() == 0 && updates < 300) {
        board->Update();
        ++updates;
    }
    ASSERT_GT(board->mFlashAlpha.GetOutVal(), 0.0f);
    board->DrawFlash(&g);
    ASSERT_EQ(font.written.size(), 1u);
    EXPECT_EQ(font.written[0].text, L"Flash"); // the second list feeds the flashes
    const int centreX = board->GetBoardCenterX() * app->mHeight / 1200;
    const int middle = font.written[0].x + font.StringWidth(L"Flash") / 2;
    // The text's middle is a blend of origin 0 and the board's centre, so it must lie between
    // them, give or take a pixel of rounding.
    EXPECT_GE(middle, -1);
    EXPECT_LE(middle, centreX + 1);
    // Off in the line mode.
    font.written.clear();
    profile.mSubliminalAffirmations = false;
    board->DrawFlash(&g);
    EXPECT_TRUE(font.written.empty());
    FONT_SUBHEADER = nullptr;
}

} // namespace
} // namespace gametest
