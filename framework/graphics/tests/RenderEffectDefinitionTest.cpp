/*
 * Checks how RenderEffectDefinition fills its data, source path and format from a file or from
 * memory, using content files written by the test, and that a failed load changes none of them.
 */
#include <gtest/gtest.h>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/RenderEffectDefinition.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

class RenderEffectDefinitionTest : public hostkit::testing::HostTest {
protected:
    ViloAppBase mApp;
};

TEST_F(RenderEffectDefinitionTest, LoadsTheKelfxFileWhateverTheExtension) {
    // The explicit length keeps the bytes after the embedded zero; from the bare literal the
    // string would end after "GL".
    roots.WriteContent("effects/glow.kelfx", std::string("GL\0OW", 5));
    roots.WriteContent("glow.kelfx", "plain");
    struct Case {
        const char* path;
        std::string bytes;
    };
    // One path has its extension replaced, the other has none and gains one.
    const Case cases[] = {{"effects/glow.fx", std::string("GL\0OW", 5)}, {"glow", "plain"}};
    for (const Case& c : cases) {
        RenderEffectDefinition effect;
        ASSERT_TRUE(effect.LoadFromFile(c.path, "res/glow")) << c.path;
        EXPECT_EQ(std::string(effect.mData.begin(), effect.mData.end()), c.bytes);
        EXPECT_EQ(effect.mSrcFilePath, "res/glow");
        EXPECT_EQ(effect.mDataFormat, "kelfx");
    }
}

TEST_F(RenderEffectDefinitionTest, MissingFileFailsAndLeavesTheDefinitionUnchanged) {
    RenderEffectDefinition effect;
    // Known values first, so that any change by the failed load shows.
    ASSERT_TRUE(effect.LoadFromMem(3, "abc", "src", "fmt"));
    EXPECT_FALSE(effect.LoadFromFile("effects/missing.fx", "other"));
    EXPECT_EQ(effect.mData.size(), 3u);
    EXPECT_EQ(effect.mSrcFilePath, "src");
    EXPECT_EQ(effect.mDataFormat, "fmt");

    // Null data with size zero is a valid load and replaces the earlier three bytes.
    EXPECT_TRUE(effect.LoadFromMem(0, nullptr, "empty", "kelfx"));
    EXPECT_TRUE(effect.mData.empty());
}

} // namespace
} // namespace Vilo
