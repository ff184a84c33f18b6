/*
 * Feeds small tab-separated lists, held in memory, to ParseResourceList and checks what comes out.
 * The first test gives each faulty list alone and compares the whole error text, file and line
 * included. The second parses three good lists in one call, then reads the same ResourceList three
 * ways: the order of its resources, the table text and the XML manifest.
 */
#include <gtest/gtest.h>

#include "tools/contentgen/ResourceList.h"

namespace {

using contentgen::Kind;
using contentgen::ResourceList;

// Writes one image row per colour in the order given, so row k is line k of the list. A test makes
// a broken family by passing a permuted or shortened order.
std::string Colours(const std::string& prefix, const std::vector<std::string>& order)
{
    std::string text;
    for (const std::string& colour : order)
        text += "image\t" + prefix + colour + "\tGamePlay\tgem colour=" + colour + "\n";
    return text;
}

// The order a gem family has to be listed in; the family cases below swap, split or cut this
// sequence.
const std::vector<std::string> kGemOrder = {"RED", "WHITE", "GREEN", "YELLOW", "PURPLE", "ORANGE", "BLUE"};

TEST(ResourceListTest, BadListsFailNamingFileAndLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    std::vector<std::string> swapped = kGemOrder;
    std::swap(swapped[1], swapped[2]);
    const std::vector<Case> cases = {
        {"unknown kind", "# comment\nmesh\tMESH_X\tGamePlay\tplain\n", "a.tsv:2: unknown kind 'mesh'"},
        {"missing source", "sound\tSOUND_X\tCommon\n", "a.tsv:1: expected kind, name, group and source"},
        {"malformed source", "sound\tSOUND_X\tCommon\teffect hz\n", "a.tsv:1: expected kind, name, group and source"},
        {"prefix of another kind", "sound\tIMAGE_X\tCommon\teffect\n", "a.tsv:1: IMAGE_X is not named as a sound"},
        {"listed twice", "sound\tSOUND_X\tCommon\teffect\nsound\tSOUND_X\tGamePlay\tnoise\n",
         "a.tsv:2: SOUND_X is listed twice"},
        {"family out of order", Colours("IMAGE_RAZE_", swapped),
         "a.tsv:3: IMAGE_RAZE_WHITE must follow IMAGE_RAZE_RED directly (family of IMAGE_RAZE_RED)"},
        {"family interrupted",
         "image\tIMAGE_RAZE_RED\tGamePlay\tgem\nimage\tIMAGE_X\tGamePlay\ticon\n"
             + Colours("IMAGE_RAZE_", {kGemOrder.begin() + 1, kGemOrder.end()}),
         "a.tsv:3: IMAGE_RAZE_WHITE must follow IMAGE_RAZE_RED directly (family of IMAGE_RAZE_RED)"},
        {"family incomplete", Colours("IMAGE_GEMSNORMAL_", {kGemOrder.begin(), kGemOrder.end() - 1}),
         "a.tsv:6: family of IMAGE_GEMSNORMAL_RED lacks IMAGE_GEMSNORMAL_BLUE"},
    };
    for (const Case& c : cases) {
        // A new list and error for each case keep one case's resources or message from satisfying
        // the next.
        ResourceList list;
        std::string error;
        EXPECT_FALSE(contentgen::ParseResourceList({{"a.tsv", c.text}}, &list, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// Kinds are ordered fonts first whatever the files' order; within a kind the
// listing order is the id order, across files in the order given.
TEST(ResourceListTest, IdOrderAndManifest)
{
    ResourceList list;
    std::string error;
    // The files arrive as sounds, images, fonts, and the last one also holds a sound, so neither
    // file order nor file boundaries can produce the expected order by chance.
    ASSERT_TRUE(contentgen::ParseResourceList(
        {{"s.tsv", "sound\tSOUND_B\tCommon_Common\teffect\n"},
         {"i.tsv", "image\tIMAGE_PANEL\tCommon\tpanel size=300x200 at=10,-4\n"
                   "image\tATLASIMAGE_PAGE_768_00\tLoader\tatlas size=64x64 res=768\n"
                   "image\tIMAGE_DOT\tLoader\tcut atlas=ATLASIMAGE_PAGE rect=8,8,16,16\n"
                   "image\tIMAGE_GEMS\tCommon\tgem cels=1x20\n"},
         {"f.tsv", "font\tFONT_HIRES_DIALOG\tFonts\tfont kind=dialog res=1536\n"
                   "sound\tSOUND_A\tCommon\teffect\n"}},
        &list, &error))
        << error;
    std::vector<std::string> names;
    for (const auto& res : list.mResources)
        names.push_back(res.mName);
    // SOUND_B stands before SOUND_A because s.tsv is passed before f.tsv; names are not sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"FONT_HIRES_DIALOG", "IMAGE_PANEL", "ATLASIMAGE_PAGE_768_00",
                                                "IMAGE_DOT", "IMAGE_GEMS", "SOUND_B", "SOUND_A"}));
    // Searching for both rows as one string also proves that nothing stands between the last font
    // and the first image.
    EXPECT_EQ(contentgen::WriteTable(list).find("RES_FONT(FONT_HIRES_DIALOG)\nRES_IMAGE(IMAGE_PANEL)\n")
                  != std::string::npos,
              true);

    const std::string xml = contentgen::WriteManifest(list);
    // The cut at rect=8,8,16,16 keeps its numbers at 1536 and is halved to 4,4,8,8 at 768. Its
    // atlas=ATLASIMAGE_PAGE gains the resolution and page suffix in each parent attribute, and
    // cels=1x20 becomes one row of twenty columns.
    for (const char* expected : {
             R"(<Font id="FONT_HIRES_DIALOG" path="fonts\1536\dialog.txt"/>)",
             R"(<Resources id="Common_768" res="768" parent="Common">)",
             R"(<Image id="IMAGE_PANEL" path="images\1536\panel" x="10" y="-4"/>)",
             R"(<Image id="IMAGE_DOT" path="images\768\dot" parent="ATLASIMAGE_PAGE_768_00" ax="4" ay="4" aw="8" ah="8"/>)",
             R"(<Image id="IMAGE_DOT" path="images\1536\dot" parent="ATLASIMAGE_PAGE_1536_00" ax="8" ay="8" aw="16" ah="16"/>)",
             R"(<Image id="ATLASIMAGE_PAGE_768_00" path="images\768\page_768_00" atlas="true" notrirep="true"/>)",
             R"(<Image id="IMAGE_GEMS" path="images\768\gems" rows="1" cols="20"/>)",
             R"(<Resources id="Common_Common">)",
             R"(<Resources id="Common_Any" parent="Common">)",
             "<Group id=\"Common_Any\"/>",
         })
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    // The page of one art resolution is declared only at that resolution.
    EXPECT_EQ(xml.find(R"(images\1536\page_768_00)"), std::string::npos);
    // The sounds keep their id order across sections.
    EXPECT_LT(xml.find("SOUND_B"), xml.find("SOUND_A"));
}

} // namespace
