// Which cells of an image can show: empty only when every pixel in and one
// step round the cell has zero alpha, the border always visible when what
// lies past the edge is unknown, nothing empty before every pixel is known;
// the visible parts of a rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/graphics/VisibleCells.h"

namespace Vilo {
namespace {

constexpr int kSide = VisibleCells::kSide;

// A 6 x 6 cell image, transparent but for the given pixels (colour channels
// set everywhere: only alpha counts).
VisibleCells Noted(const std::vector<std::pair<int, int>>& shown, bool clampedEdges = false) {
    constexpr int kW = 6 * kSide, kH = 6 * kSide;
    std::vector<uint32_t> bits(size_t(kW) * kH, 0x00FFFFFFu);
    for (auto [x, y] : shown) bits[size_t(y) * kW + size_t(x)] = 0x01000000u;
    VisibleCells cells(kW, kH, clampedEdges);
    cells.NotePixels(0, 0, kW, kH, bits.data(), kW);
    return cells;
}

std::vector<TRect<int>> Parts(const VisibleCells& cells, const TRect<int>& area) {
    std::vector<TRect<int>> parts;
    cells.ForEachVisiblePart(area, [&](const TRect<int>& r, bool) { parts.push_back(r); });
    return parts;
}

TEST(VisibleCells, APixelReachesItsCellAndThoseOneStepAway) {
    const struct {
        int x, y;
        std::vector<std::pair<int, int>> reached; // inner cells made visible
    } cases[] = {{40, 40, {{2, 2}}},
                 {32, 40, {{1, 2}, {2, 2}}},                 // on a cell's left edge
                 {47, 47, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}}, // a corner
                 {15, 20, {{1, 1}}}};                        // in a border cell, a step from an inner one
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        const VisibleCells cells = Noted({{c.x, c.y}});
        for (int row = 0; row < cells.Rows(); ++row)
            for (int column = 0; column < cells.Columns(); ++column) {
                const bool border = row == 0 || column == 0 || row == cells.Rows() - 1 || column == cells.Columns() - 1;
                bool reached = false;
                for (auto [rc, rr] : c.reached) reached = reached || (rc == column && rr == row);
                EXPECT_EQ(cells.IsEmpty(column, row), !border && !reached) << column << ", " << row;
            }
    }
}

TEST(VisibleCells, PartsCoverTheVisibleCellsInMergedBands) {
    const VisibleCells cells = Noted({{40, 40}});
    const std::vector<TRect<int>> whole = {{0, 0, 96, 16},  {0, 16, 16, 16}, {80, 16, 16, 16}, {0, 32, 16, 16},
                                           {32, 32, 16, 16}, {80, 32, 16, 16}, {0, 48, 16, 32},  {80, 48, 16, 32},
                                           {0, 80, 96, 16}};
    EXPECT_EQ(Parts(cells, TRect<int>(0, 0, 96, 96)), whole);
    // A rectangle inside: parts clipped to it; one wholly inside empty cells has none.
    EXPECT_EQ(Parts(cells, TRect<int>(20, 20, 50, 50)), (std::vector<TRect<int>>{{32, 32, 16, 16}}));
    EXPECT_TRUE(Parts(cells, TRect<int>(50, 50, 28, 28)).empty());
    // Clamped edges: the border's cells are empty too where nothing reaches them.
    EXPECT_EQ(Parts(Noted({{40, 40}}, true), TRect<int>(0, 0, 96, 96)), (std::vector<TRect<int>>{{32, 32, 16, 16}}));
}

// Cells at full alpha a step round are opaque; parts do not mix opacities.
TEST(VisibleCells, OpaqueCellsMakeOpaqueParts) {
    constexpr int kW = 6 * kSide, kH = 6 * kSide;
    std::vector<uint32_t> bits(size_t(kW) * kH, 0);
    std::fill(bits.begin() + 2 * kSide * kW, bits.end(), 0xFF102030u); // rows 32 on at full alpha
    VisibleCells cells(kW, kH, true);
    cells.NotePixels(0, 0, kW, kH, bits.data(), kW);
    EXPECT_FALSE(cells.IsOpaque(2, 2)); // its top row's step up is transparent
    EXPECT_TRUE(cells.IsOpaque(2, 3));
    std::vector<std::pair<TRect<int>, bool>> parts;
    cells.ForEachVisiblePart(TRect<int>(0, 0, kW, kH), [&](const TRect<int>& r, bool opaque) { parts.push_back({r, opaque}); });
    const std::vector<std::pair<TRect<int>, bool>> want = {{{0, 16, kW, 32}, false}, {{0, 48, kW, 48}, true}};
    EXPECT_EQ(parts, want);
}

// Whether a rectangle can show anything, and whether all of it is opaque,
// judged by the cells it touches; outside the image nothing is known.
TEST(VisibleCells, RectanglesAreJudgedByTheCellsTheyTouch) {
    const VisibleCells shown = Noted({{40, 40}});
    EXPECT_TRUE(shown.AnyVisible(TRect<int>(20, 20, 50, 50)));
    EXPECT_FALSE(shown.AnyVisible(TRect<int>(50, 50, 28, 28)));
    EXPECT_FALSE(shown.AnyVisible(TRect<int>(50, 50, 0, 28)));
    EXPECT_TRUE(shown.AnyVisible(TRect<int>(80, 80, 20, 10))); // past the edge

    constexpr int kW = 6 * kSide, kH = 6 * kSide;
    std::vector<uint32_t> bits(size_t(kW) * kH, 0xFF102030u);
    bits[size_t(20) * kW + 20] = 0x80102030u; // one translucent pixel in cell (1, 1)
    VisibleCells cells(kW, kH, true);
    cells.NotePixels(0, 0, kW, kH, bits.data(), kW);
    EXPECT_TRUE(cells.AllOpaque(TRect<int>(32, 32, 64, 64)));
    EXPECT_FALSE(cells.AllOpaque(TRect<int>(31, 31, 64, 64))); // touches the pixel's cell
    EXPECT_FALSE(cells.AllOpaque(TRect<int>(32, 32, 65, 64))); // past the edge
    EXPECT_FALSE(cells.AllOpaque(TRect<int>(40, 40, 0, 0)));
}

TEST(VisibleCells, NothingIsEmptyUntilEveryPixelIsKnownOnce) {
    constexpr int kW = 6 * kSide, kH = 6 * kSide;
    std::vector<uint32_t> bits(size_t(kW) * kH, 0);
    VisibleCells cells(kW, kH, false);
    cells.NotePixels(0, 0, kW, kH - 1, bits.data(), kW); // the last row missing
    EXPECT_FALSE(cells.Complete());
    EXPECT_FALSE(cells.IsEmpty(2, 2));
    EXPECT_EQ(Parts(cells, TRect<int>(0, 0, kW, kH)), (std::vector<TRect<int>>{{0, 0, kW, kH}}));
    cells.NotePixels(0, kH - 1, kW, 1, bits.data(), kW);
    EXPECT_TRUE(cells.IsEmpty(2, 2));
    // A part noted again leaves its cells unknown (it may have been rewritten).
    cells.NotePixels(30, 30, 4, 4, bits.data(), kW);
    EXPECT_FALSE(cells.IsEmpty(1, 1));
    EXPECT_FALSE(cells.IsEmpty(2, 2));
    EXPECT_TRUE(cells.IsEmpty(3, 3));
    // A rectangle reaching past the image is drawn whole.
    EXPECT_EQ(Parts(cells, TRect<int>(-4, 0, 40, 40)), (std::vector<TRect<int>>{{-4, 0, 40, 40}}));
}

} // namespace
} // namespace Vilo
