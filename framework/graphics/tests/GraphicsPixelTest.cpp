// Drawing through a context into memory images, checked pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo::testing {
namespace {

// Pixels are 0xAARRGGBB, eight bits each, so the alpha byte must be FF for an exact match with an
// opaque result.
constexpr uint32_t kBack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A committed image of the given pixels.
struct Canvas {
    MemoryImage image{nullptr};
    Canvas(int width, int height, uint32_t fill = kBack) {
        // The product is taken in int and only then widened, so the sizes must stay small.
        std::vector<uint32_t> bits(size_t(width * height), fill);
        image.SetBits(bits.data(), width, height, true);
    }
    // `bits` must hold width * height pixels, row after row from the top; nothing here checks the
    // count before its pointer is handed on.
    Canvas(int width, int height, const std::vector<uint32_t>& bits) { image.SetBits(bits.data(), width, height, true); }
    // Row-major with no bounds check: on an 8-wide canvas At(3, 2) reads index 2 * 8 + 3 = 19.
    uint32_t At(int x, int y) { return image.GetBits()[y * image.mWidth + x]; }
    // One character per pixel: '#' for `ink`, '.' for the background, '?' otherwise.
    std::vector<std::string> Mask(uint32_t ink) {
        std::vector<std::string> rows;
        for (int y = 0; y < image.mHeight; ++y) {
            std::string row;
            // Background and ink are told apart by exact value, so a blended or slightly wrong
            // colour shows up as '?' and fails the comparison.
            for (int x = 0; x < image.mWidth; ++x) row += At(x, y) == ink ? '#' : At(x, y) == kBack ? '.' : '?';
            rows.push_back(row);
        }
        return rows;
    }
};

using Mask = std::vector<std::string>;

TEST(GraphicsPixels, FillsOutlinesAndLinesLandTranslatedAndClipped) {
    Canvas canvas(8, 6);
    Graphics g(&canvas.image);
    g.SetColor(Color(0, 0, 255));
    g.Translate(1, 1);
    g.SetClipRect(0, 0, 6, 4); // (1, 1, 6, 4) on the canvas
    g.FillRect(-3, -3, 5, 5);  // reaches (1..2, 1..2) only
    // An outline reaches one pixel past its width and height: from (4, 1) on the canvas, size 2 x
    // 2 covers columns 4..6 and rows 1..3, leaving only (5, 2) open.
    g.DrawRect(3, 0, 2, 2);
    // The line would run from x = 1 to x = 21 on the canvas; the clip, whose last column is 1 + 6
    // - 1 = 6, ends it there.
    g.DrawLine(0, 3, 20, 3);
    EXPECT_EQ(canvas.Mask(kBlue), (Mask{"........",  //
                                        ".##.###.",  //
                                        ".##.#.#.",  //
                                        "....###.",  //
                                        ".######.",  //
                                        "........"}));
}

TEST(GraphicsPixels, ColorMultipliersScaleTheFillColour) {
    Canvas canvas(2, 1);
    Graphics g(&canvas.image);
    g.SetColor(Color(200, 100, 50, 255));
    // The push takes the current colour as multiplier and leaves that colour set, so the next fill
    // uses the colour times itself: 200 * 200 / 255 = 156.8, cut to 156.
    g.PushColorMult();
    g.FillRect(0, 0, 1, 1);
    g.PopColorMult();
    g.FillRect(1, 0, 1, 1);
    EXPECT_EQ(canvas.At(0, 0), 0xFF9C2709u); // (156, 39, 9)
    EXPECT_EQ(canvas.At(1, 0), 0xFFC86432u); // (200, 100, 50)
}

TEST(GraphicsPixels, ScanFilledPolygonCoversPixelCentresInside) {
    Canvas canvas(9, 7);
    Graphics g(&canvas.image);
    g.SetColor(Color(255, 0, 0));
    // The last vertex makes a notch, so the shape is concave. In row 1 the centres lie at y = 1.5,
    // where the edges are at x = 1.5 and x = 4; the centres 1.5, 2.5 and 3.5 count, one exactly on
    // the left edge included. Row 6 has its centres at y = 6.5, below the shape.
    const TPoint<int> arrow[] = {{0, 0}, {8, 3}, {0, 6}, {3, 3}};
    g.PolyFill(arrow, 4, false);
    EXPECT_EQ(canvas.Mask(kRed), (Mask{"#........",  //
                                       ".###.....",  //
                                       "..#####..",  //
                                       "..#####..",  //
                                       ".###.....",  //
                                       "#........",  //
                                       "........."}));
}

TEST(GraphicsPixels, ImagesAreBlittedWithTranslationClipAndCels) {
    // A 4 x 2 sheet of two 2 x 2 cels: red and green.
    Canvas sheet(4, 2, {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen});
    // Two columns over 4 pixels make each cel 2 wide, so cel 1 starts at x = 2 of the sheet, on
    // the green half.
    sheet.image.mCelCols = 2;
    Canvas canvas(6, 4);
    Graphics g(&canvas.image);
    g.Translate(-1, 0);
    g.DrawImageCel(&sheet.image, 0, 0, 1); // green, its left column cut by the canvas edge
    // Drawn whole, not as a cel: translated to x = 2, its red half fills columns 2..3 and its
    // green half 4..5.
    g.DrawImage(&sheet.image, 3, 2);
    EXPECT_EQ(canvas.Mask(kGreen), (Mask{"#.....", "#.....", "..??##", "..??##"}));
    EXPECT_EQ(canvas.Mask(kRed), (Mask{"?.....", "?.....", "..##??", "..##??"}));
}

TEST(GraphicsPixels, ColouredImagesUseTheImageColour) {
    Canvas white(1, 1, kWhite);
    Canvas canvas(3, 1);
    Graphics g(&canvas.image);
    g.SetColor(Color(255, 0, 0, 255));
    g.DrawImage(&white.image, 0, 0); // not colourised: white
    // The red colour has been set since before the first draw; this switch alone decides whether
    // images take it up.
    g.SetColorizeImages(true);
    g.DrawImage(&white.image, 1, 0); // tinted red
    g.SetColor(Color(255, 255, 255, 0));
    g.DrawImage(&white.image, 2, 0); // fully transparent tint: nothing
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    // Tinted red; the blitter's colour product may lose up to 2 of 255.
    EXPECT_EQ(canvas.At(1, 0) & 0xFF00FFFFu, 0xFF000000u);
    // The mask above leaves out the red byte, which is checked here with its tolerance, while
    // alpha, green and blue must match exactly.
    EXPECT_GE((canvas.At(1, 0) >> 16) & 0xFF, 253u);
    EXPECT_EQ(canvas.At(2, 0), kBack);
}

TEST(GraphicsPixels, NineGridBoxTilesEdgesAndCentre) {
    // A 3 x 3 source: red corners, green edges, blue centre.
    Canvas source(3, 3, {kRed, kGreen, kRed, kGreen, kBlue, kGreen, kRed, kGreen, kRed});
    Canvas canvas(9, 7);
    Graphics g(&canvas.image);
    // The corners keep their single pixel, so a 6 x 4 box leaves 4 columns and 2 rows between them
    // for the repeated edges and centre.
    g.DrawImageBox(TRect<int>(1, 1, 6, 4), &source.image);
    const Mask expected{".........",  //
                        ".RGGGGR..",  //
                        ".GBBBBG..",  //
                        ".GBBBBG..",  //
                        ".RGGGGR..",  //
                        ".........",  //
                        "........."};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const char c = expected[y][x];
            const uint32_t want = c == 'R' ? kRed : c == 'G' ? kGreen : c == 'B' ? kBlue : kBack;
            EXPECT_EQ(canvas.At(x, y), want) << x << "," << y;
        }
    // The context's clip must still be the whole canvas after the box is drawn, or later drawing
    // would be cut.
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 9, 7));
}

// Draws each character as a block of its width and the font's height, in the
// colour it is given, through the context's fills.
class BlockFont : public Font {
public:
    // With ascent 3 and height 4, text on baseline y fills rows y - 3 to y, so a baseline of 3
    // starts at the top row.
    BlockFont() {
        mAscent = 3;
        mHeight = 4;
    }
    Font* Duplicate() override { return new BlockFont(*this); }
    int StringWidth(const std::wstring& text) override { return 2 * int(text.size()); }
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>&) override {
        // The state is saved around the fill because SetColor would otherwise leave the piece's
        // colour behind in the caller's context. The clip argument goes unused: the fill is cut by
        // the context's own clip.
        g->PushState();
        g->SetColor(color);
        g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
        g->PopState();
    }
};

TEST(GraphicsPixels, ColourCodedTextDrawsEachPieceInItsColour) {
    Canvas canvas(10, 4);
    BlockFont font;
    Graphics g(&canvas.image);
    g.SetFont(&font);
    g.SetColor(Color(0, 0, 255));
    // The code between the carets has no width. The start is 1 + (10 - 6) / 2 = 3, so "a" takes
    // columns 3..4 and "bc" columns 5..8.
    g.WriteString(L"a^FF0000^bc", 1, 3, 10, 0); // 6 pixels centred in 10: from x = 3
    EXPECT_EQ(canvas.Mask(kBlue), (Mask{"...##????.", "...##????.", "...##????.", "...##????."}));
    EXPECT_EQ(canvas.Mask(kRed), (Mask{"...??####.", "...??####.", "...??####.", "...??####."}));
}

TEST(GraphicsPixels, WrappedTextBreaksIntoLines) {
    Canvas canvas(8, 12);
    BlockFont font;
    font.mLineSpacingOffset = 1;
    Graphics g(&canvas.image);
    g.SetFont(&font);
    g.SetColor(Color(0, 255, 0));
    // "ab c" would be 8 wide, over the limit of 7, so the line breaks after "ab". Right-aligned, a
    // 4-wide line starts at 7 - 4 = 3 and "e" at 7 - 2 = 5. The baselines are 3, 8 and 13; the
    // last block covers rows 10..13, of which the 12-row canvas shows two.
    const int height = g.WriteWordWrapped(TRect<int>(0, 0, 7, 12), L"ab cd e", -1, 1);
    // Lines "ab", "cd" and "e", right-aligned, 5 pixels apart.
    EXPECT_EQ(height, 3 + 5 + 5 + 1);
    EXPECT_EQ(canvas.Mask(kGreen), (Mask{"...####.", "...####.", "...####.", "...####.", "........",  //
                                         "...####.", "...####.", "...####.", "...####.", "........",  //
                                         ".....##.", ".....##."}));
}

} // namespace
} // namespace Vilo::testing
