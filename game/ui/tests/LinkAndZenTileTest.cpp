/*
 * Checks the drawing of a hyperlink widget and an options tile by reading single screen pixels,
 * and the parameters of the tile's grey effect by value. The fonts and images are small made-up
 * ones with known sizes, so the expected positions can be worked out by hand.
 */
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/ui/Qv3ZenOptionsButton.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

using LinkAndZenTileTest = GameAppTest;

TEST_F(LinkAndZenTileTest, ALinkTakesItsFontsColoursAndUnderlinesInTheLinkColour) {
    BindFont(FONT_SUBHEADER);
    auto* link = Add(std::make_unique<Qv3HyperlinkWidget>(5, nullptr), 100, 100, 100, 30);
    link->SetFont(FONT_SUBHEADER);
    EXPECT_EQ(link->mLinkColor, Qv3Widget::COLOR_SUBHEADING_HYPERLINK_FILL);
    EXPECT_EQ(link->mUnderlineHeight, HYPERLINK_UNDERLINE_HEIGHT_SUBHEADER);
    link->SetLayerColor(7, Color::Black); // a layer the font lacks
    link->SetLayerColor(-1, Color::Black);
    link->mLabel = L"ab";
    DrawScreen();
    // The label in the current colour, the underline in the link colour.
    Graphics g(&screen);
    // Drawn through a fresh, untranslated context, the link lands at the screen's origin and not
    // at 100, 100, so the pixels below are in its own coordinates.
    g.SetColor(Color::White);
    link->Draw(&g);
    // "ab" is 20 wide, centred: x 40; baseline (30 + 10) / 2 - 1 = 19.
    const int x = 40, baseline = 19;
    EXPECT_TRUE(widgettest::ColorNear(Pixel(x + 2, baseline - 4), Argb(255, 255, 255)));
    const uint32_t blue = Argb(0, 0, 255);
    for (int row = 0; row < HYPERLINK_UNDERLINE_HEIGHT_SUBHEADER; ++row)
        EXPECT_TRUE(widgettest::ColorNear(Pixel(x + 15, baseline + link->mUnderlineGap + row), blue)) << row;
    // The text ends at x 60, so black at x 65 shows that the underline is no wider than the label.
    EXPECT_TRUE(widgettest::ColorNear(Pixel(x + 25, baseline + link->mUnderlineGap), Argb(0, 0, 0)));
}

TEST_F(LinkAndZenTileTest, AZenTileTakesItsImagesSizeAndDrawsPlainlyWithoutTheGreyEffect) {
    BindFont(FONT_SUBHEADER);
    auto tile = std::make_unique<Qv3ZenOptionsButton>(9, nullptr, 14, L"Z", false, true, TEXT_POSITION_BELOW, false);
    auto image = CelImage(40, 30, 1, 1, Argb(200, 0, 0));
    auto inset = CelImage(10, 10, 1, 1, Argb(0, 200, 0));
    // The tile gets plain pointers, so both local images must live until the last draw.
    tile->mBoxImage = image.get();
    tile->mInsetImageOff = inset.get();
    tile->LinkUpAssets();
    EXPECT_EQ(tile->mWidth, 40);
    EXPECT_EQ(tile->mHeight, 30);
    // The 500 x 500 asked for here gives way to the image's 40 x 30.
    auto* zen = Add(std::move(tile), 50, 60, 500, 500);
    EXPECT_EQ(zen->GetRect(), TRect<int>(50, 60, 40, 30));
    zen->SetColor(0, Color(255, 255, 0));
    DrawScreen();
    // Off, on a device without the effect: the tile as it stands (over its inset).
    EXPECT_TRUE(widgettest::ColorNear(Pixel(52, 62), Argb(200, 0, 0)));
    EXPECT_TRUE(widgettest::ColorNear(Pixel(70, 75), Argb(200, 0, 0)));
    // The label lies below the tile, outside the widget's own rectangle.
    const int top = 60 + 30 + ZENBUTTON_TEXT_BELOW_OFFSET;
    bool labelSeen = false;
    // One yellow pixel in the 14 rows of the line is enough, as a glyph need not fill them all.
    for (int y = top; y < top + 14; ++y)
        labelSeen |= widgettest::ColorNear(Pixel(70, y), Argb(255, 255, 0));
    EXPECT_TRUE(labelSeen);
}

TEST_F(LinkAndZenTileTest, TheGreyStrengthFollowsTheDrawingAlpha) {
    const struct {
        int alpha;
        float strength;
    } cases[] = {{0, 0.0f}, {255, 0.75f}, {102, 0.3f}};
    // The strength is 0.75 * alpha / 255, so 102 gives 0.75 * 0.4 = 0.3, while the three colour
    // weights stay the same at every alpha tested.
    for (const auto& c : cases) {
        const auto params = Qv3ZenOptionsButton::GrayscaleParams(c.alpha);
        EXPECT_FLOAT_EQ(params[0], 0.3f);
        EXPECT_FLOAT_EQ(params[1], 0.59f);
        EXPECT_FLOAT_EQ(params[2], 0.11f);
        EXPECT_NEAR(params[3], c.strength, 1e-6) << c.alpha;
    }
}

} // namespace
} // namespace gametest
