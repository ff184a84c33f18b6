// What the uploads of a bundle texture show of its opacity: the rectangle
// from the top-left corner is opaque only where every pixel has arrived
// opaque.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/app/ResStreams.h"
#include "framework/app/ResStreamsOpacity.h"

namespace Vilo {
namespace {

// Rows of BGRA pixels: opaque grey, with alpha at the given x.
std::vector<uint8_t> Row(uint32_t width, int seeThroughAt = -1, uint8_t alpha = 0) {
    std::vector<uint8_t> bytes;
    for (uint32_t x = 0; x < width; ++x) bytes.insert(bytes.end(), {0x80, 0x80, 0x80, int(x) == seeThroughAt ? alpha : uint8_t(0xFF)});
    return bytes;
}

void NoteRows(ResStreamsOpacity& opacity, uint32_t x, uint32_t y, uint32_t width, uint32_t rows,
              const std::vector<uint8_t>& row) {
    for (uint32_t r = 0; r < rows; ++r) opacity.NotePart(kResStreamFormatBGRA8888, x, y + r, width, 1, row.data());
}

TEST(ResStreamsOpacity, TheCornerRectangleIsOpaqueOnlyWhereEveryPixelArrivedOpaque) {
    ResStreamsOpacity opacity(32, 8, false);
    EXPECT_FALSE(opacity.IsOpaque(1, 1)); // nothing uploaded
    EXPECT_EQ(opacity.Cells(), nullptr);
    NoteRows(opacity, 0, 0, 8, 4, Row(8));
    EXPECT_TRUE(opacity.IsOpaque(8, 4));
    EXPECT_FALSE(opacity.IsOpaque(9, 4)); // past the uploaded width
    EXPECT_FALSE(opacity.IsOpaque(8, 5)); // past the uploaded rows

    // A translucent pixel in the padding right of an entry leaves the entry opaque.
    NoteRows(opacity, 8, 0, 4, 1, Row(4, 2, 0x80));
    EXPECT_TRUE(opacity.IsOpaque(10, 1));
    EXPECT_FALSE(opacity.IsOpaque(11, 1));

    // A part after a gap adds nothing; rewriting a row's start with a
    // transparent pixel takes the row back to it.
    NoteRows(opacity, 20, 1, 4, 1, Row(4));
    EXPECT_FALSE(opacity.IsOpaque(9, 2));
    NoteRows(opacity, 0, 2, 8, 1, Row(8, 3));
    EXPECT_TRUE(opacity.IsOpaque(3, 4));
    EXPECT_FALSE(opacity.IsOpaque(4, 4));
    EXPECT_EQ(opacity.Cells(), nullptr); // visible cells are known only for a whole texture
}

// A whole texture's uploads tell which of its cells can show: a row shown
// over its left half, a row under the top cells, reaches only the left ones;
// in a padded texture the border's cells always show.
TEST(ResStreamsOpacity, AWholeTextureTellsItsVisibleCells) {
    constexpr uint32_t kW = 64, kH = 48; // 4 x 3 cells
    std::vector<uint8_t> clear(kW * 4, 0), shown = clear;
    for (uint32_t x = 0; x + 1 < kW / 2; ++x) shown[x * 4 + 3] = 0x10; // short of column 2 by a step
    for (const bool padded : {false, true}) {
        SCOPED_TRACE(padded);
        ResStreamsOpacity opacity(kW, kH, padded);
        for (uint32_t y = 0; y < kH; ++y)
            opacity.NotePart(kResStreamFormatBGRA8888, 0, y, kW, 1, (y == 16 ? shown : clear).data());
        const auto cells = opacity.Cells();
        ASSERT_NE(cells, nullptr);
        EXPECT_FALSE(cells->IsEmpty(1, 0));
        EXPECT_EQ(cells->IsEmpty(2, 0), !padded);
        EXPECT_EQ(cells->IsEmpty(1, 2), !padded);
        EXPECT_FALSE(cells->IsEmpty(1, 1));
        EXPECT_TRUE(cells->IsEmpty(2, 1));
    }
}

TEST(ResStreamsOpacity, FormatsAreReadByTheirAlpha) {
    const struct {
        uint32_t format;
        uint16_t pixel;
        bool opaque;
    } cases[] = {{kResStreamFormatRGB565, 0x0000, true},
                 {kResStreamFormatTiledRGB565, 0x1234, true},
                 {kResStreamFormatRGBA4444, 0x123F, true},
                 {kResStreamFormatRGBA4444, 0x123E, false},
                 {kResStreamFormatTiledRGBA4444, 0xFFF0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ResStreamsOpacity opacity(2, 1, false);
        const uint8_t bytes[4] = {uint8_t(c.pixel & 0xFF), uint8_t(c.pixel >> 8), uint8_t(c.pixel & 0xFF),
                                  uint8_t(c.pixel >> 8)};
        opacity.NotePart(c.format, 0, 0, 2, 1, bytes);
        EXPECT_EQ(opacity.IsOpaque(2, 1), c.opaque);
    }
}

} // namespace
} // namespace Vilo
