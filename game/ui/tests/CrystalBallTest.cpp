/*
 * Checks when a crystal ball shows its text, how a locked ball looks and when a press is reported.
 * The two drawing tests paint a ball into a private 400 by 400 image and judge single pixels: the
 * ball is blue, the text white and the price label green. The last test puts the ball into the
 * widget tree and sends it touches.
 */
#include "game/board/LayoutConstants.h"
#include "game/services/AppStorePriceLabel.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class Presses : public ButtonListener {
public:
    void ButtonDepress(int id) override { depressed.push_back(id); }
    std::vector<int> depressed;
};

class CrystalBallTest : public GameAppTest {
protected:
    CrystalBallTest() {
        BindImage(IMAGE_CRYSTALBALL, CelImage(100, 100, 1, 1, Argb(0, 0, 200)));
        BindFont(FONT_CRYSTALBALL);
        target.Create(400, 400);
    }
    // The label pointer is static and would otherwise carry this test's image into the next test.
    ~CrystalBallTest() override { AppStorePriceLabel::msPokerLabel = nullptr; }

    // Draws the ball with its top left at (100, 100) of the target.
    uint32_t DrawAndRead(CrystalBall& ball, int x, int y) {
        // Wiping to black removes the previous ball, since one test draws several times into the
        // same target. The pixels are written directly, so BitsChanged has to follow before the
        // image is drawn into.
        std::fill(target.GetBits(), target.GetBits() + 400 * 400, Argb(0, 0, 0));
        target.BitsChanged();
        Graphics g(&target);
        g.Translate(100, 100);
        ball.DrawCrystal(&g);
        // Reads in target coordinates, not the ball's, so callers add the offset of 100
        // themselves.
        return target.GetBits()[y * 400 + x];
    }

    MemoryImage target;
    Presses presses;
};

TEST_F(CrystalBallTest, TheTextShowsOnlyAtRestScale) {
    CrystalBall ball(L"AB", L"", L"", 4, &presses, Color::Black, 1.0f, 1.0f);
    EXPECT_EQ(ball.mWidth, 100);
    // One line: centred, baseline 30 below the centre; the test font fills (x + 1, y - 8, 8, 8).
    const int x = 100 + 50 - 10 + 4, y = 100 + 50 + CRYSTALBALL_TEXT_1_1_Y - 4;
    EXPECT_TRUE(widgettest::ColorNear(DrawAndRead(ball, x, y), Argb(255, 255, 255)));
    // The enlarged ball still covers the sampled pixel, so blue instead of white shows that the
    // text was left out.
    ball.mScale.SetConstant(ball.mRestScale * 1.5f); // zoomed by its owner
    EXPECT_TRUE(widgettest::ColorNear(DrawAndRead(ball, x, y), Argb(0, 0, 200)));
}

TEST_F(CrystalBallTest, ALockedBallIsDimmedAndShowsThePriceOnlyWithoutAColon) {
    AppStorePriceLabel::msPokerLabel = BindOwned(CelImage(20, 10, 1, 1, Argb(0, 250, 0)));
    const int priceY = 100 + 50 + CRYSTALBALL_TEXT_2_1_Y + POKER_CRYSTAL_LINE_3_OFFSET_Y + POKER_CRYSTAL_PRICE_OFFSET_Y;
    for (const auto& [line3, priced] : {std::pair{L"$0.99", true}, std::pair{L"Time: 5", false}}) {
        CrystalBall ball(L"POKER", L"", line3, 6, &presses, Color::Black, 1.0f, 1.0f);
        ball.mLocked = true;
        // The point lies 8 right of the ball's centre and 3 below the label's top, inside the 20
        // by 10 label. The target keeps this drawing, so the later check at (105, 105), near the
        // ball's corner and away from the text, needs no redraw; it expects blue 200 * 127 / 255 =
        // 99.
        const uint32_t pixel = DrawAndRead(ball, 150 + 8, priceY + 3);
        EXPECT_EQ(widgettest::ColorNear(pixel, Argb(0, 250, 0)), priced) << priced;
        // The ball at half brightness, opaque at rest (only the effects draw at 95 %).
        EXPECT_TRUE(widgettest::ColorNear(target.GetBits()[105 * 400 + 105], Argb(0, 0, 200 * 127 / 255)));
    }
}

TEST_F(CrystalBallTest, ADisabledBallNeitherReportsNorSounds) {
    CrystalBall* ball = Add(std::make_unique<CrystalBall>(L"GO", L"", L"", 9, &presses, Color::Black, 1.0f, 1.0f), 50,
                            50, 100, 100);
    ball->SetDisabled(true);
    // Called on the ball directly, so its own refusal is tested rather than the manager's choice
    // of a widget.
    ball->MouseDown(10, 10, 1, 1);
    ball->MouseUp(10, 10, 1, 1);
    EXPECT_TRUE(presses.depressed.empty());
    EXPECT_TRUE(app->sounds.empty());
    ball->SetDisabled(false);
    // The ball spans 50 to 150 both ways, so this touch hits its centre. The one tap must give id
    // 9 once and each sound once.
    Touch touch = widgettest::MakeTouch(100, 100, 1);
    manager()->TouchBegan(&touch);
    touch = widgettest::MakeTouch(100, 100, 1.1);
    manager()->TouchEnded(&touch);
    EXPECT_EQ(presses.depressed, std::vector<int>{9});
    EXPECT_EQ(app->CountSound(SOUND_BUTTON_PRESS), 1);
    EXPECT_EQ(app->CountSound(SOUND_BUTTON_MOUSEOVER), 1);
    // The hover highlight follows the finger by 0.05 per update.
    ball->mIsOver = true;
    ball->Update();
    ball->Update();
    EXPECT_FLOAT_EQ(ball->mHighlight, 0.1f);
}

} // namespace
} // namespace gametest
