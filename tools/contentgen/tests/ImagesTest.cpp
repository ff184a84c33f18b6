// Images as the generator draws them from their list lines.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tools/contentgen/Images.h"

namespace {

using namespace contentgen;

// The list holding the one line, read as the generator reads it.
ResourceList ListOf(const std::string& line)
{
    ResourceList list;
    std::string error;
    EXPECT_TRUE(ParseResourceList({{"list.tsv", line + "\n"}}, &list, &error)) << error;
    return list;
}

TEST(ImagesTest, AnImageForEveryArtSetIsDrawnAtItsListedSizeAndTheOthersAtTheirSets)
{
    const ResourceList shared = ListOf("image\tIMAGE_BACKGROUNDS_X_LAYER3\tBackdrop_x\tbackdroplayer layer=3 res=0 "
                                       "size=512x384 path=images\\1536\\backgrounds\\x\\layer3");
    ASSERT_EQ(shared.mResources.size(), 1u);
    ASSERT_EQ(shared.mResources[0].ArtResolutions(), std::vector<int>{0});
    std::string error;
    std::unique_ptr<Canvas> layer = DrawImage(shared.mResources[0], shared, 0, &error);
    ASSERT_NE(layer, nullptr) << error;
    EXPECT_EQ(layer->Width(), 512);
    EXPECT_EQ(layer->Height(), 384);

    const ResourceList sets = ListOf("image\tIMAGE_X\tCommon\tpanel size=300x150");
    for (const auto& [artRes, w, h] : {std::tuple{600, 118, 59}, {768, 150, 75}, {1200, 235, 118}, {1536, 300, 150}}) {
        std::unique_ptr<Canvas> panel = DrawImage(sets.mResources[0], sets, artRes, &error);
        ASSERT_NE(panel, nullptr) << error;
        EXPECT_EQ(panel->Width(), w) << artRes;
        EXPECT_EQ(panel->Height(), h) << artRes;
    }
}

} // namespace
