#include "hostkit/ui/RenderText.h"

#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hostkit::ui {
namespace {

class RenderTextTest : public hostkit::testing::HostTest {};

Picture Filled(int width, int height, uint32_t rgba) {
    Picture b{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k)
            b.rgba.push_back(static_cast<uint8_t>(rgba >> (24 - 8 * k)));
    return b;
}

uint32_t At(const Picture& b, int x, int y) {
    const uint8_t* p = b.Pixel(x, y);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool Whitish(const Picture& b, int x, int y) {
    const uint8_t* p = b.Pixel(x, y);
    return p[0] > 200 && p[1] > 200 && p[2] > 200 && p[3] == 255;
}

// A ribbon as the price labels use: blue caps of 8 points around a red
// middle, 24 points high, drawn at 2 pixels a point.
NinePatch Ribbon() {
    NinePatch patch{Filled(40, 48, 0xff0000ff), 2, 8, 8};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 16 || x >= 24)
                std::copy_n("\x00\x00\xff\xff", 4, patch.image.Pixel(x, y));
    return patch;
}

TEST_F(RenderTextTest, APriceOnARibbonIsWhiteTextBetweenCapsThatKeepTheirSize) {
    const Font font{"Arial-BoldMT", 18};
    const NinePatch ribbon = Ribbon();
    const TextPicture picture = RenderText(font, "$0.99", Color::Grey(1.0), &ribbon, 16, 3);
    const Size text = MeasureText("$0.99", {"DejaVuSans-Bold", 18}, LineBreakMode::Clip, 0);
    EXPECT_EQ(picture.points.width, text.width + 16);
    EXPECT_EQ(picture.points.height, 24) << "as high as the ribbon";
    const Picture& b = picture.bitmap;
    ASSERT_EQ(b.width, static_cast<int>(std::ceil((text.width + 16) * 3)));
    ASSERT_EQ(b.height, 72);

    int white = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const bool inCap = x < 24 || x >= b.width - 24; // 8 points at 3 pixels a point
            if (Whitish(b, x, y)) {
                ++white;
                EXPECT_FALSE(inCap) << x << "," << y << ": the text stays within the padding";
            } else if (inCap) {
                EXPECT_EQ(At(b, x, y), 0x0000ffffu) << x << "," << y;
            }
        }
    EXPECT_GT(white, 200) << "the glyphs are drawn in white";
    EXPECT_EQ(At(b, b.width / 2, 0), 0xff0000ffu) << "the middle stretches, above the text";

    const std::vector<uint8_t> png = EncodePng(b);
    ASSERT_FALSE(png.empty());
    const std::optional<Picture> back = DecodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, b.width);
    EXPECT_EQ(back->rgba, b.rgba);
}

TEST_F(RenderTextTest, WithoutABackgroundThePictureIsTheTextOnClear) {
    const Font font{"DejaVuSans", 12};
    const TextPicture picture = RenderText(font, "Hi\nthere", Color::Rgb(0, 1, 0, 0.5), nullptr, 0, 1);
    const Size text = MeasureText("Hi\nthere", font, LineBreakMode::Clip, 0);
    EXPECT_EQ(picture.points.width, text.width);
    EXPECT_EQ(picture.points.height, text.height);
    int drawn = 0;
    for (size_t i = 0; i < picture.bitmap.rgba.size(); i += 4) {
        const uint8_t* p = &picture.bitmap.rgba[i];
        if (p[3] == 0)
            continue;
        ++drawn;
        EXPECT_EQ(p[1], 255);
        EXPECT_LE(p[3], 128) << "half the colour's alpha at most";
    }
    EXPECT_GT(drawn, 20);
    EXPECT_EQ(picture.bitmap.rgba[3], 0) << "clear around the glyphs";
}

TEST_F(RenderTextTest, NothingToDrawGivesAnEmptyPicture) {
    EXPECT_EQ(RenderText({"DejaVuSans", 12}, "", Color::Grey(1), nullptr, 0, 1).bitmap.width, 0);
    EXPECT_EQ(RenderText({"DejaVuSans", 0}, "x", Color::Grey(1), nullptr, 0, 1).bitmap.width, 0);
    EXPECT_EQ(RenderText({"DejaVuSans", NAN}, "x", Color::Grey(1), nullptr, 0, 1).bitmap.width, 0);
    const NinePatch patch{Picture{1, 1, {0, 0, 0, 255}}, 1, 0, 0};
    EXPECT_EQ(RenderText({"DejaVuSans", 12}, "x", Color::Grey(1), &patch, 1e9f, 1).bitmap.width, 0) << "too wide";
    EXPECT_EQ(RenderText({"DejaVuSans", 12}, "x", Color::Grey(1), &patch, NAN, 1).bitmap.width, 0);
    EXPECT_TRUE(EncodePng(Picture{}).empty());
    EXPECT_TRUE(EncodePng(Picture{2, 2, {1, 2, 3}}).empty());
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(DecodePng(garbage));
}

} // namespace
} // namespace hostkit::ui
