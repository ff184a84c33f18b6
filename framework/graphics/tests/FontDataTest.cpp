/*
 * Tests how font descriptors become layers, glyphs and kerning, how glyphs are stored in their
 * hash table, and how a font finds its sheet. Most tests write a small descriptor with extra
 * commands through the fixture, load a font from it and inspect the resulting FontData. Others
 * build the hash table directly, load a legacy width file over a plain strip, or register the
 * sheet in a resource manifest first. Rejected input must leave a font that is marked unloaded and
 * measures nothing, with the reason kept in errorText.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/ResourceManager.h"
#include "framework/graphics/tests/ImageFontFixture.h"

namespace Vilo::testing {
namespace {

using FontDataTest = FontTest;


TEST_F(FontDataTest, DescriptorCommandsAcceptOrRefuseTheirArguments) {
    struct Case {
        // A std::string rather than a character pointer, because one case holds a zero byte in the
        // middle that would otherwise end the text.
        std::string commands;
        const wchar_t* error; // null: the font loads
    };
    // The cases come in pairs where a limit matters: a line spacing offset of 65536 loads while
    // -65537 is refused. The rectangle at x = 2147483647 with width 3 would overflow an int if its
    // right edge were simply added up, and must still be refused.
    const Case cases[] = {
        {"LayerSetDrawMode Main 1;", nullptr},
        {"LayerSetDrawMode Main 2;", L"Invalid Paramater Type"},
        {"LayerSetColorMult Main (1 0.5 0);", L"Invalid Paramater Type"},
        {"LayerSetPointSize Main '12';", L"Invalid Paramater Type"}, // ints are taken as written
        {"LayerSetAlphaCorrection Main '0';", nullptr},               // this one is resolved
        {"Define H 7; LayerSetHeight Main H;", L"Invalid Paramater Type"},
        {"Define H 7; LayerSetOffset Main (H H);", nullptr},
        {"Define 7H 1;", L"Invalid Paramater Type"},
        {"LayerSetImageMap Main ('A') ((7 0 3 5));", L"Image rectangle out of bounds"},
        {"LayerSetImageMap Main ('A') ((2147483647 0 3 5));", L"Image rectangle out of bounds"},
        {"LayerSetImageMap Main ('A') ((0 0 3 -1));", L"Image rectangle out of bounds"},
        {"LayerSetImageMap Main ('A') ((500 -9 0 5));", nullptr}, // zero width: anywhere
        {"LayerSetImageMap Main ('A' 'B') ((0 0 1 1));", L"List Size Mismatch"},
        {"LayerSetCharWidths Main ('A' 'B') (1);", L"List Size Mismatch"},
        {"LayerSetCharWidths Main ('AB') (1);", L"Invalid Paramater Type"},
        {"LayerSetAscent Nope 3;", L"Undefined Layer"},
        {"LayerSetAscent Main;", L"Invalid Number of Parameters"},
        {"Frobnicate 1;", L"Unknown Command"},
        {"CreateLayer X; LayerSetImageMap X ('A') ((0 0 1 1));", L"Layer image not set"},
        {"CreateLayer Y; LayerSetImage Y 'missing.png';", L"Failed to Load Image"},
        {"LayerSetKerningPairs Main ('AV') (40000);", L"Invalid Paramater Type"},
        {"LayerSetKerningPairs Main ('AVX') (1);", L"Invalid Paramater Type"},
        {"SetCharMap ('a') ('A');", nullptr},
        {"Define L (1 2); LayerSetOffset Main L;", nullptr},
        {"Define X (Y);", L"Unable to Dereference \"Y\""},
        {"LayerSetImageMap Main ('A') ((0 0 3 5)", L"Unterminated List"},
        {"CreateLayer 'abc", L"Unterminated Single Quotes"},
        {std::string("LayerSetAscent Main 1") + '\0' + "\xFF\x01;", L"Invalid Paramater Type"},
        // Lengths and point sizes no sheet could hold.
        {"LayerSetHeight Main 2147483647;", L"Value out of range"},
        {"LayerSetLineSpacingOffset Main -65537;", L"Value out of range"},
        {"LayerSetLineSpacingOffset Main 65536;", nullptr},
        {"LayerSetPointSize Main 100000;", L"Value out of range"},
        {"SetDefaultPointSize 100000;", L"Value out of range"},
        {"LayerSetOffset Main (0 -2000000000);", L"Value out of range"},
        {"LayerSetCharOffsets Main ('A' 'B') ((0 0) (70000 0));", L"Value out of range"},
        {"LayerSetCharWidths Main ('A') (1073741824);", L"Value out of range"},
        {"LayerSetCharOrders Main ('A') (1073741824);", nullptr}, // an order is no length
        // Glyphs mapped on one sheet must lie on the next one too.
        {"CreateLayerFrom Copy Main; LayerSetImage Copy 'dot.png';", L"Image rectangle out of bounds"},
        {"LayerSetImage Main 'dot.png';", L"Image rectangle out of bounds"},
        {"CreateLayer Dot; LayerSetImage Dot 'dot.png'; LayerSetImageMap Dot ('A') ((0 0 1 1));", nullptr},
    };
    // The sheet must exist before the loop, as several cases load it. It is a single pixel, so (0
    // 0 1 1) fits on it while the letters' 3 x 5 rectangles do not.
    WriteSheet("dot.png", {"#"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        auto font = LetterFont(c.commands);
        const FontData& data = *font->mFontData;
        EXPECT_EQ(data.mLoaded, c.error == nullptr) << WStringToString(data.errorText);
        if (c.error == nullptr) continue;
        // The text is searched rather than compared whole, because the message also carries the
        // descriptor's path.
        EXPECT_NE(data.errorText.find(c.error), std::wstring::npos) << WStringToString(data.errorText);
        EXPECT_NE(data.errorText.find(L"Font Descriptor Error in " + StringToWString(Path("letters.txt"))),
                  std::wstring::npos)
            << "the message names the descriptor";
        EXPECT_TRUE(font->mActiveLayers.empty());
        EXPECT_EQ(font->StringWidth(L"AB"), 0) << "an unloaded font measures nothing";
    }
}

TEST_F(FontDataTest, CommandsSetLayerValues) {
    auto font = LetterFont("LayerSetColorMult Main (1 0.5 0 1);\n"
                           "LayerSetColorAdd Main 0xFF0000;\n"
                           "CreateHorzSpanRectList R (10 20 0 16) (5 7 3);\n"
                           "Define Pos (2 -1);\n"
                           "LayerSetOffset Main Pos;\n"
                           "LayerSetCharOffsets Main ('B') ((1 2));\n"
                           "LayerSetCharOrders Main ('V') (-4);\n"
                           "LayerRequireTags Main ('bold');\n"
                           "LayerExcludeTags Main ('Thin');\n"
                           "LayerPointRange Main 8 30;\n"
                           "LayerSetExInfo Main ('k' 'k') ('first' 'second');\n"
                           "SetCharMap ('a' 'a') ('A' 'B');\n");
    ASSERT_TRUE(font->mFontData->mLoaded) << WStringToString(font->mFontData->errorText);
    FontLayer& layer = MainLayer(*font);
    // 0.5 becomes 127: 0.5 x 255 is 127.5 and the fraction is dropped.
    EXPECT_EQ(layer.mColorMult, Color(255, 127, 0, 255));
    // A colour written with six digits and no alpha comes out fully opaque.
    EXPECT_EQ(layer.mColorAdd, Color(255, 0, 0, 255));
    // Each rectangle starts where the one before ends: 10, then 10 + 5 = 15, then 15 + 7 = 22. The
    // width 0 in the base rectangle is replaced by the listed widths. Asking for "r" also shows
    // that the name is found whatever its case.
    EXPECT_EQ(font->GetDefine(L"r"), L"((10, 20, 5, 16), (15, 20, 7, 16), (22, 20, 3, 16))");
    EXPECT_EQ(font->GetDefine(L"none"), L"");
    EXPECT_EQ(layer.mOffset.x, 2);
    EXPECT_EQ(layer.mOffset.y, -1);
    EXPECT_EQ(layer.FindCharData(L'B').mOffset.y, 2);
    EXPECT_EQ(layer.FindCharData(L'V').mOrder, -4);
    // Tags are stored in upper case however the descriptor writes them.
    EXPECT_EQ(layer.mRequiredTags, std::vector<std::string>{"BOLD"});
    EXPECT_EQ(layer.mExcludedTags, std::vector<std::string>{"THIN"});
    EXPECT_EQ(layer.mMinPointSize, 8);
    EXPECT_EQ(layer.mMaxPointSize, 30);
    EXPECT_EQ(layer.mExtendedInfo.at(L"k"), L"first") << "an existing key keeps its value";
    EXPECT_EQ(font->GetMappedChar(L'a'), L'A') << "an existing mapping stays";
}

TEST_F(FontDataTest, KerningPairsAreSortedAndReplaceEarlierOnes) {
    auto font = LetterFont("LayerSetKerningPairs Main ('VA' 'AV' 'AB') (-1 -2 3);");
    FontLayer& layer = MainLayer(*font);
    ASSERT_EQ(layer.mKerning.size(), 3u);
    // An entry packs the second character in the low 16 bits and the signed offset in the high 16,
    // so AB with 3 is 0x00030042. The first character is not in the entry: each glyph's
    // mKerningFirst and mKerningCount give its slice of the table.
    EXPECT_EQ(layer.mKerning[0], uint32_t(L'B') | uint32_t(3) << 16);
    EXPECT_EQ(layer.mKerning[1], uint32_t(L'V') | uint32_t(uint16_t(-2)) << 16);
    EXPECT_EQ(layer.mKerning[2], uint32_t(L'A') | uint32_t(uint16_t(-1)) << 16);
    // Sorted by first character and then second, the pairs are AB, AV, VA. A owns entries 0 and 1,
    // and V owns entry 2.
    EXPECT_EQ(layer.FindCharData(L'A').mKerningFirst, 0);
    EXPECT_EQ(layer.FindCharData(L'A').mKerningCount, 2);
    EXPECT_EQ(layer.FindCharData(L'V').mKerningFirst, 2);
    EXPECT_EQ(layer.FindCharData(L'V').mKerningCount, 1);

    auto again = LetterFont("LayerSetKerningPairs Main ('VA' 'AV') (-1 -2);\n"
                            "LayerSetKerningPairs Main ('BA') (5);",
                            "again.txt");
    FontLayer& replaced = MainLayer(*again);
    ASSERT_EQ(replaced.mKerning.size(), 1u);
    EXPECT_EQ(replaced.FindCharData(L'A').mKerningCount, 0) << "no glyph keeps entries of the old table";
    EXPECT_EQ(replaced.FindCharData(L'V').mKerningCount, 0);
    EXPECT_EQ(replaced.FindCharData(L'B').mKerningCount, 1);
    // The first command gave VA an offset of -1. The pair now has no entry, so the width carries
    // no kerning.
    EXPECT_EQ(again->CharWidthKern(L'V', L'A'), 4);
}

TEST_F(FontDataTest, LayersByNameIndexAndCopy) {
    auto font = LetterFont("LayerSetSpacing Main 3;\n"
                           "CreateLayerFrom Shadow Main;\n"
                           "CreateLayer main;\n"
                           "LayerSetAscent Main 9;\n");
    // "CreateLayer main" clashes with Main once case is ignored. The layer still joins the list,
    // giving three layers, but the map keeps two names.
    FontData& data = *font->mFontData;
    ASSERT_TRUE(data.mLoaded) << "a name in use is reported, not fatal";
    ASSERT_EQ(data.mLayers.size(), 3u);
    EXPECT_EQ(data.mLayerMap.size(), 2u);
    FontLayer& main = data.mLayers.front();
    EXPECT_EQ(&MainLayer(*font), &main) << "the name finds the first layer";
    EXPECT_EQ(main.mAscent, 9);
    FontLayer& shadow = *data.mLayerMap.at("SHADOW");
    EXPECT_EQ(shadow.mName, "SHADOW");
    // The base order follows the position in the list: 0 for Main, 1 for the copy and 2 for the
    // layer whose name was taken.
    EXPECT_EQ(shadow.mBaseOrder, 1);
    EXPECT_EQ(shadow.mSpacing, 3);
    EXPECT_EQ(shadow.mAscent, 5) << "copied before the later change";
    EXPECT_EQ(shadow.FindCharData(L'B').mImageRect, TRect<int>(3, 0, 3, 5));
    EXPECT_EQ(data.mLayers.back().mBaseOrder, 2);
}

TEST(CharDataHashTable, CollidingCodesKeepTheirGlyphs) {
    for (bool ordered : {true, false}) {
        SCOPED_TRACE(ordered);
        CharDataHashTable table;
        // The mode is set before the first glyph goes in, because the bucket index depends on it
        // and glyphs stored under one mode might not be found under the other.
        table.mOrdered = ordered;
        // Three codes sharing one bucket.
        std::vector<wchar_t> colliding;
        // The search starts at 1 because code 0 is never stored. It collects the first three codes
        // that share a bucket with 0x41, whatever the hash does in this mode.
        for (wchar_t c = 1; colliding.size() < 3; ++c)
            if (table.GetBucketIndex(c) == table.GetBucketIndex(0x41)) colliding.push_back(c);
        table.GetCharData(colliding[0], true)->mWidth = 10;
        table.GetCharData(colliding[1], true)->mWidth = 20;
        EXPECT_EQ(table.GetCharData(colliding[0], false)->mWidth, 10);
        EXPECT_EQ(table.GetCharData(colliding[1], false)->mWidth, 20);
        // The third code lands in an occupied bucket but was never added, so the lookup must
        // compare codes and not return whatever glyph the bucket holds. Passing false also keeps
        // the miss from adding an entry, which the size check below confirms.
        EXPECT_EQ(table.GetCharData(colliding[2], false), nullptr);
        EXPECT_EQ(table.mCharData.size(), 2u);
        // Glyphs are kept in the order they were added, so index 1 is the second code.
        EXPECT_EQ(table.GetChar(table.mCharData[1]), colliding[1]);
    }
    CharDataHashTable table;
    EXPECT_EQ(table.GetBucketIndex(0x41), table.GetBucketIndex(0x41));
    table.mOrdered = true;
    // In ordered mode codes 0x41 and 0x441, which are 0x400 apart, share a bucket.
    EXPECT_EQ(table.GetBucketIndex(0x441), 0x41);
    // 16-bit codes: nothing outside 1..U+FFFF is stored, so U+1F600 never
    // finds U+F600's glyph and U+10000 never takes an empty bucket.
    EXPECT_EQ(table.GetCharData(0, true), nullptr);
    // Cut to 16 bits, 0x10000 would be 0 and 0x1F600 would be 0xF600, so the range must be checked
    // before the code is narrowed.
    EXPECT_EQ(table.GetCharData(0x10000, true), nullptr);
    table.GetCharData(0xF600, true)->mWidth = 5;
    EXPECT_EQ(table.GetCharData(0x1F600, false), nullptr);
    EXPECT_EQ(table.mCharData.size(), 1u);
}

TEST_F(FontDataTest, LegacyWidthFileLaysGlyphsSideBySide) {
    MemoryImage strip(&mApp);
    // The strip is exactly as wide as the two glyphs together, 5 + 6 = 11, so b ends on its last
    // column.
    strip.Create(11, 7);
    // The first line gives the width of a space and the ascent, and each later line a character
    // and its width. Glyphs are placed left to right in file order at the full height of the
    // strip.
    WriteText("legacy.txt", "4 12\na 5\nb 6\n\xE9 3\n");
    ImageFont font(&strip, Path("legacy.txt"));
    FontData& data = *font.mFontData;
    ASSERT_TRUE(data.mLoaded);
    FontLayer& layer = *data.mLayerMap.at("MAIN");
    EXPECT_EQ(layer.mName, "");
    EXPECT_EQ(layer.FindCharData(L'a').mImageRect, TRect<int>(0, 0, 5, 7));
    EXPECT_EQ(layer.FindCharData(L'b').mImageRect, TRect<int>(5, 0, 6, 7));
    EXPECT_EQ(layer.FindCharData(L' ').mWidth, 4);
    EXPECT_EQ(layer.mAscent, 12);
    // The three glyphs are the space, a and b.
    EXPECT_EQ(layer.mCharData.mCharData.size(), 3u) << "a byte above 127 gives no glyph";
    // The file defines only lower-case letters, so capitals are mapped to them and B measures 6,
    // the width of b.
    EXPECT_EQ(font.GetMappedChar(L'A'), L'a');
    EXPECT_EQ(font.CharWidth(L'B'), 6);

    // Widths that lay a glyph past the end of the strip (here by 2^30), or an
    // ascent no strip has, make a damaged font that does not load.
    for (const char* widths : {"4 12\na 1073741824\nb 5\n", "4 12\na -3\nb 5\n", "4 2147483647\na 5\n"}) {
        WriteText("far.txt", widths);
        ImageFont far(&strip, Path("far.txt"));
        EXPECT_FALSE(far.mFontData->mLoaded) << widths;
        EXPECT_EQ(far.StringWidth(L"ab"), 0) << widths;
    }

    // A missing width file also leaves the font unloaded, though its single layer has already been
    // created.
    ImageFont missing(&strip, Path("none.txt"));
    EXPECT_FALSE(missing.mFontData->mLoaded);
    EXPECT_EQ(missing.mFontData->mLayers.size(), 1u) << "the layer stays";
}

TEST_F(FontDataTest, AGlyphSheetTheManifestListsComesFromTheResourceManager) {
    // Only writes the font's files. The font must not be loaded before the manifest is parsed, or
    // its sheet could not be found there.
    WriteLetterFont();
    roots.WriteContent("resources.xml", R"(<?xml version="1.0"?>
<ResourceManifest version="2">
  <Resources id="Fonts"><Image id="LETTER_SHEET" path="fonts/letters.png"/></Resources>
</ResourceManifest>
)");
    ResourceManager* resources = mApp.mResourceManager;
    ASSERT_NE(resources, nullptr);
    ASSERT_TRUE(resources->ParseResourcesFile("resources.xml"));
    // Not loaded yet: the font loads it through the manager, which then holds it.
    ImageFont font(&mApp, "fonts/letters.txt");
    ASSERT_TRUE(font.mFontData->mLoaded);
    Image* sheet = MainLayer(font).mImage;
    ASSERT_NE(sheet, nullptr);
    // Comparing pointers shows that the layer uses the manager's own image and not a second copy
    // loaded from the same path.
    EXPECT_EQ(sheet, static_cast<Image*>(resources->GetImage("LETTER_SHEET")));
    EXPECT_EQ(MainLayer(font).mImageFileName, "fonts/letters.png");
}

} // namespace
} // namespace Vilo::testing
