/*
 * Checks how ImageFont measures text, picks and scales its layers, and shares its parsed
 * definition between duplicates. A font turns the definition into active layers when it is
 * constructed, and builds them anew on the next use after its scale, point size or tags change or
 * the shared definition gets a new revision. Measuring and drawing trigger that by themselves,
 * while reading mActiveLayers does not, so tests call Prepare or measure something before they
 * look inside. Scaled sheets are tested for their layout, for the limit on their size and for the
 * log line written when one is refused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/tests/ImageFontFixture.h"
#include "hostkit/log/Log.h"

namespace Vilo::testing {
namespace {

using ImageFontTest = FontTest;


TEST_F(ImageFontTest, MeasuringAddsSpacingAndKerningBetweenCharacters) {
    auto font = LetterFont("LayerSetSpacing Main 1;\nLayerSetKerningPairs Main ('AV') (-3);");
    struct Case {
        wchar_t c, previous;
        int width;
    };
    // A previous character of 0 means there is none, so neither spacing nor kerning is added.
    // Kerning depends on the order of the pair: V after A gives 4 + 1 - 3 = 2, A after V only 4 +
    // 1 = 5.
    const Case cases[] = {
        {L'A', 0, 4},    // the glyph's advance
        {L'V', L'A', 2}, // + spacing 1 - kerning 3
        {L'B', L'A', 5}, // + spacing
        {L' ', L'A', 2}, // a space never gets the spacing
        {L'A', L'V', 5},
        {L'x', L'A', 1}, // a missing glyph: spacing only
    };
    for (const Case& c : cases) EXPECT_EQ(font->CharWidthKern(c.c, c.previous), c.width) << char(c.c);
    EXPECT_EQ(font->CharWidth(L'V'), 4) << "no spacing or kerning";
    EXPECT_EQ(font->StringWidth(L""), 0);
    EXPECT_EQ(font->StringWidth(L"AVB"), 4 + 2 + 5);
    EXPECT_EQ(font->StringWidth(L"A "), 4 + 2);
}

TEST_F(ImageFontTest, ScaledWidthsRoundFromPointFiveOhOne) {
    auto font = LetterFont("LayerSetCharWidths Main ('A' 'B') (10 -3);");
    // Products that end in a half go up, 5.5 to 6 and 4.5 to 5. Rounding to even would give 4 for
    // the second.
    const std::pair<double, int> cases[] = {{0.55, 6}, {0.45, 5}, {1.0, 10}, {0.5, 5}, {2.0, 20}};
    for (auto [scale, width] : cases) {
        font->SetScale(scale);
        EXPECT_EQ(font->CharWidth(L'A'), width) << scale;
    }
    font->SetScale(1.0);
    EXPECT_EQ(font->CharWidth(L'B'), 0) << "a negative width is clamped";
    // Main's -3 and Other's 2 compete for the same character. The descriptor has a file name of
    // its own, so the one behind the first font is not overwritten while that font is alive.
    auto wider = LetterFont("LayerSetCharWidths Main ('B') (-3);\nCreateLayer Other;\n"
                            "LayerSetCharWidths Other ('B') (2);",
                            "wider.txt");
    EXPECT_EQ(wider->CharWidth(L'B'), 2) << "the widest layer counts";
}

// The active layers are rebuilt only when the scale or the point size
// changes: a colour pushed over a layer lives as long as they do.
TEST_F(ImageFontTest, UnchangedScaleAndPointSizeKeepTheBuiltLayers) {
    auto font = LetterFont();
    font->PushLayerColor("Main", Color(255, 0, 0, 255));
    auto pushed = [&] {
        font->CharWidth(L'A'); // draws and measures build the layers first when they must
        return font->mActiveLayers.front().mColorStack.size();
    };
    // Setting the values the font already has must not count as a change, or each such call would
    // throw away the pushed colour.
    font->SetScale(1.0);
    font->SetPointSize(font->GetPointSize());
    EXPECT_EQ(pushed(), 1u);
    font->SetScale(2.0);
    EXPECT_EQ(pushed(), 0u) << "a new scale builds the layers anew";
    // The rebuilt layers start with empty stacks, so a colour has to be pushed again before the
    // point size can be seen to drop it.
    font->PushLayerColor("Main", Color(255, 0, 0, 255));
    font->SetPointSize(font->GetPointSize() + 1);
    EXPECT_EQ(pushed(), 0u) << "a new point size builds the layers anew";
}

TEST_F(ImageFontTest, LayersFollowTagsAndPointRanges) {
    // The width of A tells which layers are active, because the widest one wins: Main 4, NotThin
    // 6, Bold 9, Big 15. With no tags at size 12, Main and NotThin are active and the answer is 6.
    auto font = LetterFont("CreateLayerFrom Bold Main;\nLayerRequireTags Bold ('BOLD');\n"
                           "LayerSetCharWidths Bold ('A') (9);\n"
                           "CreateLayerFrom Big Main;\nLayerPointRange Big 20 -1;\n"
                           "LayerSetCharWidths Big ('A') (15);\n"
                           "CreateLayerFrom NotThin Main;\nLayerExcludeTags NotThin ('THIN');\n"
                           "LayerSetCharWidths NotThin ('A') (6);\n");
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->CharWidth(L'A'), 6);
    EXPECT_TRUE(font->AddTag("bold"));
    EXPECT_FALSE(font->AddTag("BoLd"));
    EXPECT_TRUE(font->HasTag("Bold"));
    EXPECT_EQ(font->CharWidth(L'A'), 9);
    EXPECT_TRUE(font->AddTag("thin"));
    // The layer list is read directly on the next line, so it has to be brought up to date first.
    font->Prepare();
    EXPECT_EQ(font->mActiveLayers.size(), 2u) << "Main and Bold; NotThin is excluded";
    EXPECT_TRUE(font->RemoveTag("BOLD"));
    EXPECT_FALSE(font->RemoveTag("bold"));
    EXPECT_EQ(font->CharWidth(L'A'), 4);
    // THIN is still set and BOLD is gone, which leaves Main with 4 and Big, whose range starts at
    // 20, with 15.
    font->SetPointSize(20);
    EXPECT_EQ(font->CharWidth(L'A'), 15) << "a range without an upper bound";
    font->mIgnoreLayerTags = true;
    // Going from 20 back to 12 builds the layers with the flag set. Bold counts without its tag
    // and NotThin despite THIN, but Big is out of its range, so the widest is 9.
    font->SetPointSize(12);
    EXPECT_EQ(font->CharWidth(L'A'), 9) << "tags ignored, the point range still applies";
    // Counts the layers the font defines, not the active ones: Big is included though it is
    // inactive at size 12.
    EXPECT_EQ(font->GetLayerCount(), 4);
}

TEST_F(ImageFontTest, MetricsComeFromTheActiveLayers) {
    // Each metric combines the layers in its own way: ascent takes the larger of 5 and 8, ascent
    // padding the smaller of 2 and -1, the line spacing offset the larger of 2 and -1. Line
    // spacing is then height plus offset, 11 + 2 = 13.
    auto font = LetterFont("LayerSetAscentPadding Main 2;\nLayerSetLineSpacingOffset Main 2;\n"
                           "CreateLayer Other;\nLayerSetAscentPadding Other -1;\n"
                           "LayerSetLineSpacingOffset Other -1;\nLayerSetAscent Other 8;\n"
                           "LayerSetHeight Other 11;\n"
                           "CreateLayer Mod__MOD;\n");
    EXPECT_EQ(font->GetAscent(), 8);
    EXPECT_EQ(font->GetHeight(), 11);
    EXPECT_EQ(font->GetAscentPadding(), -1) << "the smallest";
    EXPECT_EQ(font->GetLineSpacingOffset(), 2) << "the largest";
    EXPECT_EQ(font->GetLineSpacing(), 13);
    EXPECT_EQ(font->GetLayerCount(), 2) << "colour companions are not counted";
}

// Metrics scaled far up stay within what a sheet holds, so sums of them
// (line spacing, descent) and the text drawn with them stay in the int range.
TEST_F(ImageFontTest, ScaledMetricsStayWithinTheMetricBound) {
    // With a layer point size of 1, the font's point size is itself the factor. At 65536 the
    // height would be 65536 * 65536 = 2^32, past the int range, so the bound has to be applied
    // before the value becomes an int.
    auto font = LetterFont("LayerSetHeight Main 65536;\nLayerSetLineSpacingOffset Main 65536;\n"
                           "LayerSetAscent Main -65536;\nLayerSetPointSize Main 1;\n");
    ASSERT_TRUE(font->mFontData->mLoaded) << WStringToString(font->mFontData->errorText);
    for (int size : {12, 65536}) {
        font->SetPointSize(size);
        font->Prepare();
        EXPECT_EQ(font->GetHeight(), kMaxFontMetric) << size;
        // Height and offset are bounded one by one and then added, so the sum can reach twice the
        // bound but no more.
        EXPECT_EQ(font->GetLineSpacing(), 2 * kMaxFontMetric) << size;
        EXPECT_EQ(font->GetDescent(), kMaxFontMetric) << size; // the ascent is at least 0
    }
    // An area scaled by this factor both ways grows by 1e316, which is more than a double can
    // hold, so size checks have to cope with infinity as well as with large numbers.
    font->SetScale(1e158);
    auto canvas = BlackCanvas(&mApp, 8, 8);
    Graphics g(canvas.get());
    // Moves the origin above and left of the canvas, so that drawing also starts from negative
    // coordinates.
    g.Translate(-5, -5);
    font->DrawString(&g, 0, 0, L"AB V", Color::White, TRect<int>(0, 0, 8, 8));
    EXPECT_EQ(Pixels(*canvas), std::vector<uint32_t>(64, 0xFF000000)) << "nothing of the glyphs fits a sheet";
    EXPECT_EQ(font->GetLineSpacing(), 2 * kMaxFontMetric);
}

// A damaged descriptor: 62 glyphs whose offsets pad the sheet to 1205 rows,
// drawn from point size 1 at 12. Its sheet at scale 1 is small enough that
// twelve times it across and down would be 3658 x 14459 pixels (200 MB).
TEST_F(ImageFontTest, AScaledSheetPastWhatTextNeedsIsNotBuilt) {
    std::string chars, rects, widths, offsets;
    // 26 + 26 + 10 characters, all showing the same 3 x 5 cell. Only A and B are offset, by -600
    // and 600, so the common extent runs from row -600 to row 605. Scaled by 12, a cell padded to
    // 5 columns is 5 * 12 - 1 = 59 wide, and 62 of them make the 3658 columns.
    for (const char* range : {"AZ", "az", "09"})
        for (char c = range[0]; c <= range[1]; ++c) {
            chars += std::string(" '") + c + "'";
            rects += " (0 0 3 5)";
            widths += " 4";
            offsets += c == 'A' ? " (0 -600)" : c == 'B' ? " (0 600)" : " (0 0)";
        }
    // Capturing starts before the font is made, because the constructor already builds the layers
    // at size 12 and the message comes from there.
    hostkit::log::Capture(true);
    auto font = LetterFont("LayerSetPointSize Main 1;\nLayerSetImageMap Main (" + chars + ") (" + rects + ");\n" +
                               "LayerSetCharWidths Main (" + chars + ") (" + widths + ");\n" +
                               "LayerSetCharOffsets Main (" + chars + ") (" + offsets + ");\n",
                           "damaged.txt");
    const std::vector<hostkit::log::Line> said = hostkit::log::Take();
    hostkit::log::Capture(false);
    ASSERT_TRUE(font->mFontData->mLoaded) << WStringToString(font->mFontData->errorText);
    ASSERT_EQ(font->mActiveLayers.size(), 1u);
    const MemoryImage* sheet = static_cast<MemoryImage*>(font->mActiveLayers.front().mImages[7]);
    ASSERT_NE(sheet, nullptr);
    // Widened before multiplying, so that the product of two large sides cannot overflow an int
    // and slip under the bound.
    EXPECT_LE(static_cast<long long>(sheet->mWidth) * sheet->mHeight, kMaxScaledSheetPixels);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].stream, hostkit::log::Stream::Err);
    EXPECT_NE(said[0].text.find("image font " + Path("damaged.txt") + ": layer MAIN scaled by 12"), std::string::npos)
        << said[0].text;
    auto canvas = BlackCanvas(&mApp, 40, 40);
    Graphics g(canvas.get());
    font->DrawString(&g, 2, 20, L"ABab09", Color::White, TRect<int>(0, 0, 40, 40));
    EXPECT_EQ(Pixels(*canvas), std::vector<uint32_t>(40 * 40, 0xFF000000)) << "its glyphs draw nothing";
}

// Two glyphs 3000 pixels wide at scale 3 are wider together than an image
// may be: the second goes on a row of its own below the first.
TEST_F(ImageFontTest, ScaledGlyphsPastTheWidestImageTakeANewRow) {
    // The top row tells the two glyphs apart by alpha, solid for A and half-transparent for B,
    // while the row below is solid for both.
    WriteSheet("wide.png", {std::string(3000, '#') + std::string(3000, '+'), std::string(6000, '#')});
    WriteText("wide.txt", "SetDefaultPointSize 10;\nCreateLayer Main;\nLayerSetImage Main 'wide.png';\n"
                          "LayerSetImageMap Main ('A' 'B') ((0 0 3000 2) (3000 0 3000 2));\n"
                          "LayerSetCharWidths Main ('A' 'B') (3000 3000);\nLayerSetAscent Main 2;\n");
    ImageFont font(&mApp, Path("wide.txt"));
    font.SetScale(3);
    font.Prepare();
    ASSERT_EQ(font.mActiveLayers.size(), 1u);
    const ActiveFontLayer& active = font.mActiveLayers.front();
    // x: 0 to ceil(9000), a width of 8999; y: 0 to ceil(6), a height of 5.
    EXPECT_EQ(active.mScaledCharRects.at(L'A'), TRect<int>(0, 0, 8999, 5));
    // Side by side the two would need 2 * 8999 = 17998 columns. B starts at y 5 instead, right
    // under A's height of 5, and the sheet ends up 10 rows high.
    EXPECT_EQ(active.mScaledCharRects.at(L'B'), TRect<int>(0, 5, 8999, 5));
    auto* sheet = static_cast<MemoryImage*>(active.mImages[7]);
    ASSERT_EQ(sheet->mWidth, 8999);
    ASSERT_EQ(sheet->mHeight, 10);
    // Column 4500 is in the middle of the glyph, away from its left and right edges, where scaling
    // may blend in other pixels.
    EXPECT_EQ(sheet->GetBits()[4500] >> 24, 0xFFu) << "A's solid top";
    EXPECT_NEAR(double(sheet->GetBits()[5 * 8999 + 4500] >> 24), 0x80, 8) << "B's half-transparent top";
}

// The bound holds for the sheet that is made, rows and all. The damaged font:
// 200 glyphs of 32 x 32 from point size 6, two of them offset 121 rows up and
// down, at point size 12 and scale 1.5 (three times): 101 x 821 pixels each
// with the padding, 162 to a row, two rows. The one-row fonts: four glyphs of
// 683 x 683 at scale 3 are 2048 x 2048 each, the bound of 2^24 pixels in all;
// a fifth glyph one pixel wide adds a column of two.
TEST_F(ImageFontTest, AScaledSheetIsBoundedByTheImageItNeeds) {
    struct Glyph {
        TRect<int> rect;
        int offsetY;
    };
    struct Case {
        const char* name;
        int sheetSide;
        std::vector<Glyph> glyphs;
        int layerPointSize, pointSize;
        double scale;
        long long width, height;
        bool built;
    };
    // The cells alone would pass: 200 * 101 * 821 is 16,584,200 pixels, less than 2^24. The image
    // does not, because the second row holds only 38 glyphs and is still as wide as the first:
    // 16362 * 1642 is 26,866,404.
    std::vector<Glyph> damaged(200, {TRect<int>(0, 0, 32, 32), 0});
    damaged[0].offsetY = -121;
    damaged[1].offsetY = 121;
    // Equal rectangles without offsets have one vertical extent, so these cells get no padding: a
    // side is 683 * 3 - 1 = 2048.
    const std::vector<Glyph> atBound(4, {TRect<int>(0, 0, 683, 683), 0});
    std::vector<Glyph> pastBound = atBound;
    // The extra glyph is 1 * 3 - 1 = 2 columns wide, which takes the sheet to 8194 * 2048, 4096
    // pixels over the bound.
    pastBound.push_back({TRect<int>(0, 0, 1, 683), 0});
    const Case cases[] = {
        {"damaged", 32, damaged, 6, 12, 1.5, 16362, 1642, false},
        {"atBound", 683, atBound, 0, 12, 3, 8192, 2048, true},
        {"pastBound", 683, pastBound, 0, 12, 3, 8194, 2048, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".txt";
        WriteSheet(std::string(c.name) + ".png", SheetArt(c.sheetSide, std::string(c.sheetSide, '#')));
        // Characters from U+0100 on, in UTF-8 after its byte-order mark.
        std::string chars, rects, widths, offsets;
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            const unsigned code = 0x100 + unsigned(i);
            // Two-byte UTF-8: U+0100 becomes C4 80, and the last of 200 codes, U+01C7, becomes C7
            // 87. The form holds up to U+07FF. The braces make a string of the two chars;
            // parentheses would read them as a count and a fill character.
            chars += " '" + std::string{char(0xC0 | code >> 6), char(0x80 | (code & 0x3F))} + "'";
            const TRect<int>& r = c.glyphs[i].rect;
            rects += StrFormat(" (%d %d %d %d)", r.x, r.y, r.width, r.height);
            widths += StrFormat(" %d", r.width);
            offsets += StrFormat(" (0 %d)", c.glyphs[i].offsetY);
        }
        // The escape \xBF ends where it does because S is not a hexadecimal digit. A command
        // starting with a letter from A to F could not follow it directly in the same literal.
        WriteText(name, "\xEF\xBB\xBFSetDefaultPointSize 12;\nCreateLayer Main;\nLayerSetImage Main '" + std::string(c.name) +
                            ".png';\n" + (c.layerPointSize != 0 ? StrFormat("LayerSetPointSize Main %d;\n", c.layerPointSize) : "") +
                            "LayerSetImageMap Main (" + chars + ") (" + rects + ");\n" +
                            "LayerSetCharWidths Main (" + chars + ") (" + widths + ");\n" +
                            "LayerSetCharOffsets Main (" + chars + ") (" + offsets + ");\n");
        ImageFont font(&mApp, Path(name));
        ASSERT_TRUE(font.mFontData->mLoaded) << WStringToString(font.mFontData->errorText);
        // Shows that each two-byte sequence was read as one character. Otherwise the sizes worked
        // out above would belong to a different set of glyphs.
        ASSERT_EQ(MainLayer(font).mCharData.mCharData.size(), c.glyphs.size());
        // Only now, after construction, so that what is caught belongs to the build at the full
        // factor of 3: 12 / 6 * 1.5 for the damaged font, the plain scale for the others.
        hostkit::log::Capture(true);
        font.SetPointSize(c.pointSize);
        font.SetScale(c.scale);
        font.Prepare();
        const std::vector<hostkit::log::Line> said = hostkit::log::Take();
        hostkit::log::Capture(false);
        ASSERT_EQ(font.mActiveLayers.size(), 1u);
        const auto* sheet = static_cast<MemoryImage*>(font.mActiveLayers.front().mImages[7]);
        ASSERT_NE(sheet, nullptr);
        if (c.built) {
            EXPECT_EQ(sheet->mWidth, c.width);
            EXPECT_EQ(sheet->mHeight, c.height);
            // The streamed text is evaluated only when the check fails, that is when there is a
            // line, so front() is not called on an empty vector.
            EXPECT_TRUE(said.empty()) << said.front().text;
            continue;
        }
        // A refused sheet leaves an image of zero size in the slot rather than a null pointer.
        EXPECT_EQ(sheet->mWidth, 0) << "no sheet of " << sheet->mWidth << " x " << sheet->mHeight;
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].stream, hostkit::log::Stream::Err);
        const std::string needed = "scaled by 3 would need a glyph sheet of " + std::to_string(c.width) + " x " +
                                   std::to_string(c.height) + " pixels";
        EXPECT_NE(said[0].text.find(needed), std::string::npos)
            << said[0].text;
    }
}

TEST_F(ImageFontTest, PointSizeLayersScaleTheirGlyphs) {
    WriteSheet("blocks.png", {"#########", "#########", "#########", "#########"});
    WriteText("sized.txt", "SetDefaultPointSize 10;\nCreateLayer Main;\nLayerSetImage Main 'blocks.png';\n"
                           "LayerSetImageMap Main ('W') ((0 0 9 4));\nLayerSetCharWidths Main ('W') (9);\n"
                           "LayerSetPointSize Main 20;\nLayerSetAscent Main 4;\n");
    // The default size of 10 over the layer's 20 gives a factor of one half, so the 9 x 4 glyph
    // becomes 4.5 x 2 and the ascent of 4 becomes 2.
    ImageFont font(&mApp, Path("sized.txt"));
    ASSERT_EQ(font.mActiveLayers.size(), 1u);
    ActiveFontLayer& active = font.mActiveLayers.front();
    // x: floor(0) to ceil(4.5), a width of 5 - 0 - 1; y: 0 to ceil(2), a height of 1.
    EXPECT_EQ(active.mScaledCharRects.at(L'W'), TRect<int>(0, 0, 4, 1));
    EXPECT_NE(static_cast<MemoryImage*>(active.mImages[7]), static_cast<MemoryImage*>(MainLayer(font).mImage));
    EXPECT_TRUE(active.mImages[7]->HasImageFlag(IMGFLAG_NOTRIREP));
    EXPECT_EQ(font.CharWidth(L'W'), 5) << "round(4.5)";
    EXPECT_EQ(font.GetAscent(), 2);

    font.SetPointSize(20);
    font.Prepare();
    // Taken anew, because Prepare has built the layers again and the earlier reference may no
    // longer be valid. At a factor of 1 no sheet is made: the layer uses the definition's own
    // image and the unchanged rectangles.
    ActiveFontLayer& unscaled = font.mActiveLayers.front();
    EXPECT_EQ(unscaled.mScaledCharRects.at(L'W'), TRect<int>(0, 0, 9, 4));
    EXPECT_EQ(static_cast<MemoryImage*>(unscaled.mImages[7]), static_cast<MemoryImage*>(MainLayer(font).mImage));
    EXPECT_EQ(font.CharWidth(L'W'), 9);
}

TEST_F(ImageFontTest, RewritingASharedSheetRebuildsFontsBuiltOnTheOldOne) {
    // Glyphs of different vertical extent: scaling first pads the sheet.
    auto font = LetterFont("LayerSetCharOffsets Main ('V') ((0 1));");
    auto canvas = BlackCanvas(&mApp, 20, 10);
    Graphics g(canvas.get());
    font->DrawString(&g, 1, 6, L"ABV", Color::White, TRect<int>(0, 0, 20, 10));
    const std::vector<uint32_t> before = Pixels(*canvas);

    std::unique_ptr<Font> scaled(font->Duplicate());
    static_cast<ImageFont*>(scaled.get())->SetScale(0.5);
    // Measuring is what makes the duplicate build its layers at the new scale, and that build pads
    // the sheet both fonts share and raises the revision. Each letter is 4 * 0.5 = 2 wide.
    EXPECT_EQ(scaled->StringWidth(L"AB"), 4);
    EXPECT_EQ(font->mFontData->mRevision.load(), 1);
    // Each cell gains a column on either side, 3 + 2 = 5, so B's starts at 5 instead of 3. The
    // offset of -1 makes up for the left column, and the letter stays where it was on the canvas.
    EXPECT_EQ(MainLayer(*font).FindCharData(L'B').mImageRect, TRect<int>(5, 0, 5, 6)) << "padded, one extent";
    EXPECT_EQ(MainLayer(*font).FindCharData(L'B').mOffset.x, -1);

    auto again = BlackCanvas(&mApp, 20, 10);
    Graphics g2(again.get());
    // The first font was neither scaled nor told of the change. It has to notice by the revision,
    // or it would go on using rectangles that no longer match the sheet.
    font->DrawString(&g2, 1, 6, L"ABV", Color::White, TRect<int>(0, 0, 20, 10));
    EXPECT_EQ(font->mActiveLayersRevision, 1) << "the unscaled font rebuilt";
    // The padded sheet draws the same pixels as the old one (its copies of the
    // glyphs went through a blit, which may round 255 to 254).
    const std::vector<uint32_t> after = Pixels(*again);
    for (size_t i = 0; i < before.size(); ++i) {
        // Whether a pixel is untouched must agree exactly, so a glyph moved by a single column
        // fails here. Only the channel values get a tolerance.
        EXPECT_EQ(before[i] == 0xFF000000, after[i] == 0xFF000000) << i;
        for (int shift : {0, 8, 16, 24}) EXPECT_NEAR(int(before[i] >> shift & 0xFF), int(after[i] >> shift & 0xFF), 1);
    }
}

TEST_F(ImageFontTest, MeasuringNeverChangesTheSharedDefinition) {
    auto font = LetterFont("LayerSetKerningPairs Main ('AV') (-1);");
    FontLayer& layer = MainLayer(*font);
    const size_t glyphs = layer.mCharData.mCharData.size();
    EXPECT_EQ(font->StringWidth(L"xyz\u00e9\U0001F600"), 0);
    EXPECT_EQ(layer.mCharData.mCharData.size(), glyphs) << "absent characters add no glyphs";

    // Unlike measuring, this lookup adds the missing entry, which is the one extra glyph counted
    // at the end of the test.
    layer.GetCharData(0xFFFD)->mWidth = 7;
    EXPECT_EQ(font->CharWidth(0x1F600), 7) << "characters above U+FFFF measure as U+FFFD";
    // 0xF600 is what remains of 0x1F600 when it is cut to 16 bits, so a width of 0 here shows that
    // the 7 above did not come from a truncated code.
    EXPECT_EQ(font->CharWidth(0xF600), 0);

    // Duplicates on several threads measure and draw one definition.
    std::atomic<int> wrong{0};
    // Each thread makes and destroys a duplicate of its own, so registering with the application
    // and counting references also run side by side. Mismatches go into an atomic and are checked
    // once, after the threads have been joined.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            std::unique_ptr<Font> copy(font->Duplicate());
            // A is 4, V 4 - 1 = 3 by kerning, B 4 and the space 2. The last two characters have no
            // glyph and add nothing, which makes 13.
            for (int i = 0; i < 500; ++i)
                if (copy->StringWidth(L"AVB q\u4E2D") != 4 + 3 + 4 + 2) ++wrong;
        });
    threads.emplace_back([&] {
        std::unique_ptr<Font> copy(font->Duplicate());
        auto canvas = BlackCanvas(nullptr, 40, 10);
        Graphics g(canvas.get());
        for (int i = 0; i < 200; ++i) copy->DrawString(&g, 0, 6, L"AVB q\u4E2D", Color::White, TRect<int>(0, 0, 40, 10));
    });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(layer.mCharData.mCharData.size(), glyphs + 1);
}

TEST_F(ImageFontTest, DuplicatesKeepScaledImagesAliveAndRegisterThemselves) {
    auto font = LetterFont();
    font->SetScale(2.0);
    // Builds the scaled sheet before the copy is made, so that there is one to share.
    font->Prepare();
    std::unique_ptr<Font> copy(font->Duplicate());
    EXPECT_EQ(mApp.mImageFontSet.count(static_cast<ImageFont*>(copy.get())), 1u);
    EXPECT_EQ(copy->AsImageFont()->mFontData, font->mFontData);
    EXPECT_EQ(font->mFontData->mRefCount.load(), 2);
    // Noted before the first font goes away, to check that the copy holds this very image and has
    // not built another.
    MemoryImage* scaled = font->mActiveLayers.front().mImages[7];
    font.reset();
    EXPECT_EQ(mApp.mImageFontSet.size(), 1u);
    ImageFont& left = *copy->AsImageFont();
    // Read before anything is drawn or measured, so the copy must have received the built layers
    // when it was duplicated.
    EXPECT_EQ(static_cast<MemoryImage*>(left.mActiveLayers.front().mImages[7]), scaled);
    auto canvas = BlackCanvas(&mApp, 30, 20);
    Graphics g(canvas.get());
    // Baseline 12 less the doubled ascent of 10 puts the block on rows 2 to 11 and columns 0 to 5.
    // The pixel checked, (2, 5), lies inside it, which shows that the copy kept the scale too.
    left.DrawString(&g, 0, 12, L"B", Color::White, TRect<int>(0, 0, 30, 20));
    EXPECT_TRUE(NearWhite(canvas->GetBits()[5 * 30 + 2])) << "the scaled block is drawn";
}

} // namespace
} // namespace Vilo::testing
