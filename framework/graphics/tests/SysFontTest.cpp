/*
 * Checks that system fonts measure and draw with one shared built-in bitmap font, whatever face,
 * size or style is asked for. Expected pixels are worked out straight from the glyph bitmap and
 * width table, then compared with a canvas drawn by the font. The last test drops the shared font
 * and checks that an existing font takes up the new one and its revision number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/SysFont.h"
#include "framework/graphics/tests/ImageFontFixture.h"

namespace Vilo::testing {
namespace {

using SysFontTest = FontTest;

// The bitmap holds one bit per pixel in 32-bit words, the leftmost pixel in the highest bit: x =
// 33 reads word 1, shifted right by 30.
bool Ink(int x, int y) { return (gs_font_image_data[size_t(y)][size_t(x / 32)] >> (31 - x % 32)) & 1; }

TEST_F(SysFontTest, EveryFaceAndSizeMeasuresWithTheBuiltInWidths) {
    SysFont small("Arial", 10);
    SysFont large(&mApp, "Courier", 14, 0, true, true, true);
    EXPECT_EQ(small.StringWidth(L"Ai"), 8 + 2);
    EXPECT_EQ(small.StringWidth(L"\n\r"), 0);
    EXPECT_EQ(small.CharWidth(L'@'), 11);
    EXPECT_EQ(small.CharWidth(wchar_t(252)), 11);
    // Code 200 measures 8, the width the table also gives codes 0 and 127.
    EXPECT_EQ(small.CharWidth(wchar_t(200)), 8);
    EXPECT_EQ(large.StringWidth(L"The quick fox"), small.StringWidth(L"The quick fox"));
    EXPECT_EQ(small.GetAscent(), 5);
    EXPECT_EQ(small.GetHeight(), 16);
    EXPECT_EQ(small.GetAscentPadding(), 0);
    EXPECT_EQ(small.GetLineSpacingOffset(), 0);
    EXPECT_EQ(small.AsImageFont(), nullptr);
    EXPECT_EQ(small.mImageFont, large.mImageFont) << "one shared built-in font";
    // The caller owns the duplicate, so it goes into a unique_ptr.
    std::unique_ptr<Font> copy(small.Duplicate());
    EXPECT_EQ(copy->StringWidth(L"Ai"), 10);
}

TEST_F(SysFontTest, DrawsTheGlyphCellsOnePixelLeftAndAboveThePen) {
    SysFont font("Helvetica", 12);
    const std::wstring text = L"Ag";
    const int penX = 10, baseline = 10;
    auto canvas = BlackCanvas(&mApp, 40, 30);
    Graphics g(canvas.get());
    font.DrawString(&g, penX, baseline, text, Color::White, TRect<int>(0, 0, 40, 30));

    // Cell (cx, cy) of code c lands at (pen - 1 + cx, baseline - ascent - 1 + cy).
    std::vector<uint32_t> expected(40 * 30, 0xFF000000);
    int pen = penX;
    // The glyph sheet has 16 cells to a row: "A" is code 65, so its cell is column 1, row 4, and
    // its top left lands at (9, 4). Its advance of 8 moves the pen to 18 for "g".
    for (wchar_t c : text) {
        for (int cy = 0; cy < gs_font_char_height; ++cy)
            for (int cx = 0; cx < gs_font_char_width; ++cx)
                if (Ink(gs_font_char_width * (c % 16) + cx, gs_font_char_height * (c / 16) + cy))
                    expected[size_t((baseline - 6 + cy) * 40 + pen - 1 + cx)] = 0xFFFFFFFF;
        pen += gs_font_char_data[size_t(c)];
    }
    EXPECT_EQ(Pixels(*canvas), expected);
    // Without this, a blank canvas would match a blank expectation.
    EXPECT_NE(expected, std::vector<uint32_t>(40 * 30, 0xFF000000)) << "the glyphs have ink";
}

TEST(SysFontBitmap, PrintableGlyphsHaveInkInsideTheirAdvance) {
    // These are the printable ASCII codes after the space. With an advance of 11, ink may lie in
    // cell columns 1 to 10.
    for (int c = 33; c < 127; ++c) {
        int ink = 0, outside = 0;
        for (int cy = 0; cy < gs_font_char_height; ++cy)
            for (int cx = 0; cx < gs_font_char_width; ++cx)
                if (Ink(gs_font_char_width * (c % 16) + cx, gs_font_char_height * (c / 16) + cy)) {
                    ++ink;
                    // Cell column 0 is left of the pen; the advance ends a column early.
                    if (cx < 1 || cx >= gs_font_char_data[size_t(c)]) ++outside;
                }
        EXPECT_GT(ink, 0) << char(c);
        EXPECT_EQ(outside, 0) << char(c);
    }
    EXPECT_EQ(gs_font_char_data[10], 0);
    EXPECT_EQ(gs_font_char_data[13], 0);
    EXPECT_EQ(gs_font_char_data[0], 8);
    EXPECT_EQ(gs_font_char_data[32], 3);
    EXPECT_EQ(gs_font_char_data[127], 8);
}

TEST_F(SysFontTest, CleanupMakesExistingFontsTakeANewBuiltInFont) {
    SysFont font("Arial", 10);
    const int64_t revision = gsSysImageFontRev;
    CleanupSysFont();
    EXPECT_EQ(gsSysImageFont, nullptr);
    EXPECT_EQ(gsSysImageFontRev, revision + 1);
    EXPECT_EQ(font.StringWidth(L"Ai"), 10) << "measuring makes a new built-in font";
    EXPECT_NE(gsSysImageFont, nullptr);
    EXPECT_EQ(font.mImageFont, gsSysImageFont);
    EXPECT_EQ(font.mRevision, revision + 1);
    auto canvas = BlackCanvas(&mApp, 20, 20);
    Graphics g(canvas.get());
    // A second cleanup makes the drawing call, not the measuring above, fetch the new font.
    CleanupSysFont();
    font.DrawString(&g, 2, 8, L"I", Color::White, TRect<int>(0, 0, 20, 20));
    EXPECT_EQ(font.mImageFont, gsSysImageFont) << "drawing does the same";
    // The pen is at (2, 8), so the cell starts at (1, 2); the pixel at column 2, row 3 is cell
    // column 1, row 1.
    EXPECT_EQ(canvas->GetBits()[(8 - 6 + 1) * 20 + 2], 0xFFFFFFFFu) << "the top of the I";
}

} // namespace
} // namespace Vilo::testing
