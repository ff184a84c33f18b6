// The contrast the layout checks read for a text: its glyphs (where its
// fill covers the screen) against the pixels right next to them, whatever
// else lies in the letters' box.

#include <gtest/gtest.h>

#include "game/menus/tests/LayoutChecks.h"

namespace {

using layout::DrawnText;
using layout::Pixels;

constexpr uint32_t kWhite = 0xFFFFFFFF, kDarkGreen = 0xFF103010, kLightGreen = 0xFFA0F0A0, kGrey = 0xFF808080;

// A 20 x 12 frame: a button face, light in its top three rows and dark
// below, with a text whose fill covers x 6 to 13 of rows 4 to 7 and, more
// thinly, x 14 (an anti-aliased edge, drawn grey); a one-pixel outline lies
// round the fill.
struct Letters {
    Pixels frame{20, 12, {}};
    DrawnText text;

    explicit Letters(uint32_t fill, uint32_t outline) {
        text.inkArea = Vilo::TRect<int>(0, 0, 20, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool covered = x >= 6 && x <= 13 && y >= 4 && y <= 7;
                const bool edge = x == 14 && y >= 4 && y <= 7;
                const bool ring = !covered && !edge && x >= 5 && x <= 15 && y >= 3 && y <= 8;
                frame.bits.push_back(covered ? fill : edge ? kGrey : ring ? outline : y < 3 ? kLightGreen : kDarkGreen);
                text.ink.push_back(covered ? 255 : edge ? 100 : 0);
            }
    }
};

TEST(TextContrastTest, ReadsTheFillAgainstWhatLiesRightNextToIt) {
    const double whiteOnDark = layout::ContrastRatio(layout::Luminance(kWhite), layout::Luminance(kDarkGreen));
    struct Case {
        const char* what;
        uint32_t fill, outline;
        double expected;
    };
    const Case cases[] = {
        // The light band of the face above the letters is not their outline.
        {"white letters with a dark outline", kWhite, kDarkGreen, whiteOnDark},
        // A blob, however dark the face round it.
        {"white letters with a white outline", kWhite, kWhite, 1.0},
        {"dark letters with a white outline", kDarkGreen, kWhite, whiteOnDark},
    };
    for (const Case& c : cases) {
        const Letters letters(c.fill, c.outline);
        EXPECT_DOUBLE_EQ(layout::TextContrast(letters.frame, letters.text), c.expected) << c.what;
    }
}

TEST(TextContrastTest, ATextWhoseFillCoversNothingHasNoContrast) {
    Letters letters(kWhite, kDarkGreen);
    std::fill(letters.text.ink.begin(), letters.text.ink.end(), 0);
    EXPECT_EQ(layout::TextContrast(letters.frame, letters.text), 1.0);
}

} // namespace
