/*
 * Draws short strings through ImageFont onto small memory canvases and checks the pixels, the
 * glyph rectangles and the pen advance that come back. Descriptors are written by the fixture as
 * text commands, so a test picks its layers, spacing or colours by appending commands to the
 * one-layer letter font. Where an exact image is wanted, the same sheet cells are blitted by hand
 * through Graphics and the two pixel buffers must be equal. Alpha correction hangs on a static
 * switch of ImageFont, which its test turns on and has to turn off again, since it outlives the
 * font and the test.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "framework/graphics/tests/ImageFontFixture.h"

namespace Vilo::testing {
namespace {

using ImageFontDrawTest = FontTest;


// Larger than the canvases drawn on here, so what cuts a glyph off is the canvas edge and not the
// clip.
const TRect<int> kClip(0, 0, 1000, 1000);

// The same glyphs drawn by hand: sheet rectangles blitted at the positions
// and in the colour the text should use.
struct GlyphBlit {
    // Top-left corner on the canvas, not the pen: text at pen (2, 6) with ascent 5 has its first
    // glyph at (2, 1).
    int x, y;
    TRect<int> source;
};

// Going through the same Graphics blitter gives the expected image the same rounding as the text,
// which is what allows an exact comparison. Checks against absolute colours need a tolerance
// instead, as in NearWhite.
std::vector<uint32_t> DrawnByHand(ViloAppBase* app, Image* sheet, int width, int height, const Color& color,
                                  const std::vector<GlyphBlit>& blits) {
    auto canvas = BlackCanvas(app, width, height);
    Graphics g(canvas.get());
    g.SetColorizeImages(true);
    g.SetColor(color);
    for (const GlyphBlit& blit : blits) g.DrawImage(sheet, blit.x, blit.y, blit.source);
    return Pixels(*canvas);
}

TEST_F(ImageFontDrawTest, GlyphsLandAtThePenAndBaseline) {
    auto font = LetterFont();
    auto canvas = BlackCanvas(&mApp, 20, 10);
    Graphics g(canvas.get());
    // A colour unlike the white of the text, so that the check at the end can tell restoring it
    // from leaving the text colour behind.
    g.SetColor(Color(1, 2, 3, 4));
    std::list<TRect<int>> drawn;
    int width = 0;
    // The baseline is 6 and the ascent 5, so the glyph tops are at row 1. A starts at the pen, x
    // 2, and its advance of 4 puts B at 6, one empty column after A's three. The two advances make
    // the width 8.
    font->DrawStringEx(&g, 2, 6, L"AB", Color::White, &kClip, &drawn, &width);

    EXPECT_EQ(Pixels(*canvas), DrawnByHand(&mApp, MainLayer(*font).mImage, 20, 10, Color::White,
                                           {{2, 1, {0, 0, 3, 5}}, {6, 1, {3, 0, 3, 5}}}));
    const uint32_t* p = canvas->GetBits();
    EXPECT_TRUE(NearWhite(p[1 * 20 + 2])) << "A's top-left corner";
    EXPECT_EQ(p[2 * 20 + 3], 0xFF000000u) << "A's hole";
    EXPECT_EQ(p[1 * 20 + 5], 0xFF000000u) << "the gap between A and B";
    EXPECT_TRUE(NearWhite(p[5 * 20 + 8])) << "B's bottom-right corner";
    EXPECT_EQ(p[6 * 20 + 8], 0xFF000000u) << "nothing below the glyphs";
    EXPECT_EQ(width, 8);
    EXPECT_EQ(drawn, (std::list<TRect<int>>{{2, 1, 3, 5}, {6, 1, 3, 5}}));
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4)) << "the context's colour is restored";
    EXPECT_FALSE(g.GetColorizeImages()) << "and its colorize setting"; 
}

TEST_F(ImageFontDrawTest, LayerColoursMultiplyAddAndStack) {
    // The text colour is multiplied by the layer's factor and then the added part comes on top:
    // white gives (255, 0, 0, 255), and 0.7844 * 255 adds 200 of blue.
    auto font = LetterFont("LayerSetColorMult Main (1 0 0 1);\nLayerSetColorAdd Main (0 0 0.7844 0);\n");
    Image* sheet = MainLayer(*font).mImage;
    auto draw = [&] {
        auto canvas = BlackCanvas(&mApp, 8, 8);
        Graphics g(canvas.get());
        font->DrawString(&g, 1, 6, L"B", Color::White, kClip);
        return Pixels(*canvas);
    };
    std::vector<uint32_t> plain = draw();
    EXPECT_EQ(plain, DrawnByHand(&mApp, sheet, 8, 8, Color(255, 0, 200, 255), {{1, 1, {3, 0, 3, 5}}}));
    EXPECT_NEAR(int(plain[1 * 8 + 1] >> 16 & 0xFF), 255, 2);
    EXPECT_EQ(int(plain[1 * 8 + 1] >> 8 & 0xFF), 0);
    EXPECT_NEAR(int(plain[1 * 8 + 1] & 0xFF), 200, 2);

    // A pushed colour scales the added part as well as the multiplied one: red goes from 255 to
    // 128 and blue from 200 to 200 * 128 / 255 = 100. The layer is found whatever the case of its
    // name.
    font->PushLayerColor("main", Color(128, 128, 128, 128));
    EXPECT_EQ(draw(), DrawnByHand(&mApp, sheet, 8, 8, Color(128, 0, 100, 128), {{1, 1, {3, 0, 3, 5}}}));
    // A push is combined with the entry below it before it is stored, 128 * 128 / 255 = 64, so the
    // top of the stack is the whole product and a pop simply uncovers the earlier one.
    font->PushLayerColor(0, Color(128, 128, 128, 128));
    EXPECT_EQ(font->mActiveLayers.front().mColorStack.back(), Color(64, 64, 64, 64));
    font->PopLayerColor(0);
    EXPECT_EQ(font->mActiveLayers.front().mColorStack.back(), Color(128, 128, 128, 128));
    font->PopLayerColor("MAIN");
    font->PopLayerColor("MAIN"); // one pop too many does nothing
    EXPECT_EQ(draw(), plain);
}

TEST_F(ImageFontDrawTest, ColourOverridesReachTheModCompanions) {
    auto font = LetterFont("CreateLayerFrom Fill__MOD Main;\nCreateLayerFrom Fill Main;\nCreateLayerFrom Other Main;\n");
    font->PushLayerColor("fill", Color(1, 2, 3, 4));
    std::vector<size_t> depths;
    for (const ActiveFontLayer& active : font->mActiveLayers) depths.push_back(active.mColorStack.size());
    // The active layers are Main, Fill__MOD, Fill and Other in that order. The one push by the
    // name "fill" lands on both the layer and its companion.
    EXPECT_EQ(depths, (std::vector<size_t>{0, 1, 1, 0}));
    font->PushLayerColor(1, Color(1, 2, 3, 4)); // the companion is skipped: index 1 is FILL
    EXPECT_EQ(font->mActiveLayers.back().mColorStack.size(), 0u);
    font->PushLayerColor(9, Color(1, 2, 3, 4)); // past the end: nothing
    // 13 differs from the default size of 12, so Prepare has to build the layers again.
    font->SetPointSize(13);
    font->Prepare();
    EXPECT_TRUE(font->mActiveLayers.front().mColorStack.empty()) << "rebuilding drops pushed colours";
}

TEST_F(ImageFontDrawTest, DrawingOrderFollowsLayerOrderNotCharacterOrder) {
    // Two layers at the same place; characters overlap by one column.
    const std::string layers = "LayerSetSpacing Main -2;\nCreateLayerFrom Top Main;\n"
                               "LayerSetColorMult Top (1 0 0 1);\n";
    struct Case {
        std::string extra;
        bool whiteOnTop; // every lit pixel white, else every one red
    };
    const Case cases[] = {
        {"", false},                                     // Top's order 1 over Main's 0
        {"LayerSetBaseOrder Main 5;\n", true},           // Main now over Top
        {"LayerSetCharOrders Top ('B') (-300);\n", true}, // clamped to the first bucket
        {"LayerSetCharOrders Main ('B') (300);\n", true}, // clamped to the last bucket
    };
    // The advance of 4 less 2 of spacing steps the pen by 2, so the 3-wide blocks start at 0, 2
    // and 4 and share columns 2 and 4. Drawn character by character, the next B's lower layer
    // would paint over the upper layer of the one before it in those columns, and the two colours
    // would mix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        auto font = LetterFont(layers + c.extra);
        auto canvas = BlackCanvas(&mApp, 12, 8);
        Graphics g(canvas.get());
        font->DrawString(&g, 0, 6, L"BBB", Color::White, kClip);
        int lit = 0;
        for (uint32_t pixel : Pixels(*canvas))
            if (pixel != 0xFF000000) {
                ++lit;
                EXPECT_EQ(NearWhite(pixel), c.whiteOnTop) << std::hex << pixel;
                // Red is full in white and in red pixels alike, so this holds in both kinds of
                // case and catches a glyph blended only partly.
                EXPECT_GE(pixel >> 16 & 0xFF, 250u);
            }
        EXPECT_EQ(lit, 7 * 5) << "columns 0 to 6, rows 1 to 5";
    }
}

TEST_F(ImageFontDrawTest, PenAdvanceAddsSpacingAfterAndKerningWithTheNextCharacter) {
    auto font = LetterFont("LayerSetKerningPairs Main ('AV') (-2);\nLayerSetSpacing Main 1;\n");
    auto canvas = BlackCanvas(&mApp, 30, 8);
    Graphics g(canvas.get());
    std::list<TRect<int>> drawn;
    int width = 0;
    // A advances 4 + 1 - 2 = 3, as its kerning with V counts at once; V advances 4 + 1 = 5, which
    // puts B at 8. B is last and adds its bare 4, so the width is 12.
    font->DrawStringEx(&g, 0, 6, L"AVB", Color::White, &kClip, &drawn, &width);
    std::vector<int> xs;
    for (const TRect<int>& r : drawn) xs.push_back(r.x);
    EXPECT_EQ(xs, (std::vector<int>{0, 3, 8}));
    EXPECT_EQ(width, 12);
    EXPECT_EQ(font->StringWidth(L"AVB"), 12);

    font->DrawStringEx(&g, 0, 6, L"A ", Color::White, &kClip, nullptr, &width);
    EXPECT_EQ(width, 4 + 1 + 2) << "drawing adds the spacing after A";
    EXPECT_EQ(font->StringWidth(L"A "), 4 + 2) << "measuring adds none before a space";
}

TEST_F(ImageFontDrawTest, LongTextIsCutAtTheCommandPool) {
    auto font = LetterFont("CreateLayerFrom Two Main;\nCreateLayerFrom Three Main;\n");
    auto canvas = BlackCanvas(&mApp, 16, 8);
    Graphics g(canvas.get());
    std::list<TRect<int>> drawn;
    int width = 0;
    // Three layers take three commands a character: 1365 * 3 = 4095, and one more fills the pool
    // of 4096. The width still counts all 1366 characters. The list is not clipped either, since
    // only the first 250 or so start within the clip's 1000 columns.
    font->DrawStringEx(&g, 0, 6, std::wstring(1366, L'B'), Color::White, &kClip, &drawn, &width);
    EXPECT_EQ(drawn.size(), 4096u) << "1365 whole characters and one layer of the next";
    EXPECT_EQ(width, 1366 * 4);
}

TEST_F(ImageFontDrawTest, UnloadedFontsDrawNothing) {
    ImageFont font(&mApp, Path("missing.txt"));
    auto canvas = BlackCanvas(&mApp, 8, 8);
    Graphics g(canvas.get());
    // Both outputs start with stale values, so the test sees that they are reset even when there
    // is no font to draw.
    std::list<TRect<int>> drawn{{1, 1, 1, 1}};
    int width = 5;
    font.DrawStringEx(&g, 0, 6, L"AB", Color::White, &kClip, &drawn, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(Pixels(*canvas), std::vector<uint32_t>(64, 0xFF000000));
}

TEST_F(ImageFontDrawTest, ScaledGlyphsDrawFromTheirScaledImage) {
    auto font = LetterFont();
    // The layer names no point size of its own, so this size does not stretch it. Only the scale
    // does: the advance is 4 * 2 = 8 and not 16.
    font->SetPointSize(24);
    font->SetScale(2.0);
    auto canvas = BlackCanvas(&mApp, 20, 14);
    Graphics g(canvas.get());
    std::list<TRect<int>> drawn;
    int width = 0;
    font->DrawStringEx(&g, 1, 12, L"B", Color::White, &kClip, &drawn, &width);
    EXPECT_EQ(width, 8);
    ASSERT_EQ(drawn.size(), 1u);
    // The padded 5 x 5 sheet cell at offset -1 spans -2 to 8 across and 0 to 10 down.
    EXPECT_EQ(drawn.front(), TRect<int>(1 - 2, 12 - 10, 9, 9));
    const uint32_t* p = canvas->GetBits();
    // The ascent of 10 above baseline 12 puts the doubled block on rows 2 to 11 and columns 1 to
    // 6. The reported rectangle is wider because it covers the padding too.
    EXPECT_TRUE(NearWhite(p[6 * 20 + 3])) << "inside the doubled block";
    EXPECT_EQ(p[12 * 20 + 3], 0xFF000000u) << "below it";
}

// The copy at a scale is drawn in its font's place: it draws the colours
// pushed over the font's layers, then and after they change.
TEST_F(ImageFontDrawTest, AScaledCopyDrawsTheColoursPushedOverItsFont) {
    auto font = LetterFont("CreateLayerFrom Top Main;\n");
    const auto drawnCentre = [&](const Color& top) {
        // On the first call the stack is empty and this does nothing; on the second it takes off
        // the earlier colour, so that the new one is not multiplied with it.
        font->PopLayerColor("TOP");
        font->PushLayerColor("TOP", top);
        ImageFont* copy = font->ScaledCopy(2.0);
        auto canvas = BlackCanvas(&mApp, 20, 14);
        Graphics g(canvas.get());
        copy->DrawString(&g, 1, 12, L"B", Color::White, kClip);
        // A point inside the doubled B, where Top covers Main, so the colour read is the one
        // pushed over Top. The mask drops the alpha.
        return canvas->GetBits()[6 * 20 + 3] & 0xFFFFFF;
    };
    for (const Color& top : {Color(255, 0, 0), Color(0, 0, 255)}) {
        const uint32_t centre = drawnCentre(top);
        SCOPED_TRACE(::testing::Message() << std::hex << centre);
        EXPECT_NEAR(int(centre >> 16 & 0xFF), top.mRed, 6);
        EXPECT_EQ(int(centre >> 8 & 0xFF), 0);
        EXPECT_NEAR(int(centre & 0xFF), top.mBlue, 6);
    }
}

TEST_F(ImageFontDrawTest, AlphaCorrectionDrawsDarkTextWithTheStrongestCurve) {
    EXPECT_EQ(FONT_PALETTES[0][64] >> 24, 9u);
    EXPECT_EQ(FONT_PALETTES[0][128] >> 24, 24u);
    EXPECT_EQ(FONT_PALETTES[0][248] >> 24, 178u);
    EXPECT_EQ(FONT_PALETTES[0][250] >> 24, 200u);
    EXPECT_EQ(FONT_PALETTES[0][255], 0xFFFFFFFFu);
    EXPECT_EQ(FONT_PALETTES[7][77], 0x4DFFFFFFu);
    // The tables between 0 and 7 are interpolated in integers: 24 + 3 * 104 / 7 = 24 + 44 = 68.
    // Table 7 leaves alpha as it is, as 77 = 0x4D shows.
    EXPECT_EQ(FONT_PALETTES[3][128] >> 24, 24u + 3u * (128u - 24u) / 7u);

    WriteSheet("soft.png", {"+#"});
    WriteText("soft.txt", "CreateLayer Main;\nLayerSetImage Main 'soft.png';\nLayerSetImageMap Main ('S') ((0 0 2 1));\n"
                          "LayerSetAscent Main 1;\n");
    ImageFont font(&mApp, Path("soft.txt"));
    MainLayer(font).mImageIsWhite = true;
    font.mAllowAlphaCorrection = true;
    font.SetPointSize(1);
    ImageFont::mAlphaCorrectionEnabled = true;
    auto drawOnWhite = [&](const Color& color) {
        auto canvas = std::make_unique<MemoryImage>(&mApp);
        std::vector<uint32_t> white(4, 0xFFFFFFFF);
        // One row of four pixels: with ascent 1 and baseline 1 the glyph's half-covered pixel
        // falls on pixel 0 and the solid one on pixel 1.
        canvas->SetBits(white.data(), 4, 1);
        Graphics g(canvas.get());
        font.DrawString(&g, 0, 1, L"S", color, kClip);
        return Pixels(*canvas);
    };
    std::vector<uint32_t> light = drawOnWhite(Color(255, 255, 255, 255));
    EXPECT_EQ(static_cast<MemoryImage*>(font.mActiveLayers.front().mImages[0]), nullptr)
        << "white text uses the uncorrected image";
    std::vector<uint32_t> dark = drawOnWhite(Color(0, 0, 0, 255));
    // Needed for the uncorrected draw that follows, and it also leaves the static switch off for
    // the tests that run later.
    ImageFont::mAlphaCorrectionEnabled = false;
    std::vector<uint32_t> uncorrected = drawOnWhite(Color(0, 0, 0, 255));

    EXPECT_TRUE(NearWhite(light[0]));
    EXPECT_EQ(dark[1] & 0xFFFFFF, 0u) << "opaque ink stays opaque";
    // Half-covered: alpha 128 is drawn as 24 of 255, so little darkening.
    EXPECT_NEAR(int(dark[0] & 0xFF), 255 - 24, 2);
    EXPECT_NEAR(int(uncorrected[0] & 0xFF), 255 - 128, 2);
    // Slot 0 still holds the image made for the black text although correction is now off. It
    // carries the strongest table as its palette.
    MemoryImage* corrected = font.mActiveLayers.front().mImages[0];
    ASSERT_NE(corrected, nullptr);
    EXPECT_EQ(corrected->mPalette[254], FONT_PALETTES[0][254]);
}

} // namespace
} // namespace Vilo::testing
