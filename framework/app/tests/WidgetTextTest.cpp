// The widget's text helpers: centred lines and numbers drawn from a strip
// of digit glyphs.

#include <memory>
#include <utility>
#include <vector>

#include "framework/app/tests/WidgetTestKit.h"

namespace {

using namespace widgettest;

using WidgetTextTest = WidgetAppTest;

TEST_F(WidgetTextTest, ACentredLineReportsTheRectangleItCovers) {
    Widget widget;
    widget.Resize(0, 0, 100, 30);
    Graphics g(&screen);
    g.SetFont(&font);
    // "ab" is 20 wide: x (100 - 20) / 2; ascent 10, height 14.
    EXPECT_EQ(widget.WriteCenteredLine(&g, 20, L"ab"), TRect<int>(40, 10, 20, 14));
    EXPECT_EQ(widget.WriteCenteredLine(&g, 20, L"ab", Color(255, 0, 0), Color(0, 0, 255), TPoint<int>(2, -3)),
              TRect<int>(40, 7, 22, 17));
    // The shadow first, then the text over it.
    EXPECT_TRUE(ColorNear(Pixel(41 + 2, 12 - 3), Argb(0, 0, 255)));
    EXPECT_TRUE(ColorNear(Pixel(41, 12), Argb(255, 0, 0)));
}

// A strip of ten 10-pixel glyphs, glyph d in red d * 25.
TEST_F(WidgetTextTest, NumbersAreDrawnGlyphByGlyphFromTheStrip) {
    auto strip = SolidImage(100, 10, 0);
    for (int i = 0; i < 1000; ++i) strip->GetBits()[i] = Argb(i % 100 / 10 * 25, 255, 0);
    strip->BitsChanged();
    struct Case {
        int value;
        std::vector<std::pair<int, uint32_t>> probes; // x on row 5, colour
    };
    const uint32_t none = Argb(0, 0, 0);
    const Case cases[] = {
        {305, {{5, Argb(75, 255, 0)}, {11, none}, {15, Argb(0, 255, 0)}, {30, Argb(125, 255, 0)}, {35, none}}},
        {0, {{5, Argb(0, 255, 0)}, {12, none}}},
    };
    Widget widget;
    for (const Case& c : cases) {
        DrawScreen();
        Graphics g(&screen);
        widget.WriteNumberFromStrip(&g, c.value, 0, 0, strip.get(), 2);
        for (const auto& [x, color] : c.probes) EXPECT_TRUE(ColorNear(Pixel(x, 5), color)) << c.value << " at " << x;
    }
}

} // namespace
