#include "hostkit/ui/Measure.h"

#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::ui {
namespace {

class MeasureTest : public hostkit::testing::HostTest {};

TEST_F(MeasureTest, LinesGrowWithWrappingAndSize) {
    const Font font{"DejaVuSans", 20};
    const Size one = MeasureText("Hello", font, LineBreakMode::WordWrap, 1000);
    EXPECT_GT(one.width, 20);
    EXPECT_GT(one.height, 15);
    EXPECT_LT(one.height, 40);
    EXPECT_EQ(MeasureText("", font, LineBreakMode::WordWrap, 1000).height, 0);

    const std::string sentence = "the quick brown fox jumps over the lazy dog";
    const Size wide = MeasureText(sentence, font, LineBreakMode::WordWrap, 10000);
    const Size narrow = MeasureText(sentence, font, LineBreakMode::WordWrap, wide.width / 3);
    EXPECT_DOUBLE_EQ(wide.height, one.height);
    EXPECT_GE(narrow.height, 3 * one.height - 1);
    EXPECT_LE(narrow.width, wide.width / 3 + 1);
    // Without wrapping, only line breaks add lines.
    EXPECT_DOUBLE_EQ(MeasureText(sentence, font, LineBreakMode::TruncateTail, 10).height, one.height);
    EXPECT_NEAR(MeasureText("a\nb", font, LineBreakMode::Clip, 10).height, 2 * one.height, 1);
    // A smaller size needs less room; an unknown face falls back to DejaVuSans.
    EXPECT_LT(MeasureText("Hello", {"DejaVuSans", 10}, LineBreakMode::WordWrap, 1000).width, one.width);
    EXPECT_EQ(MeasureText("Hello", {"NoSuchFace", 20}, LineBreakMode::WordWrap, 1000).width, one.width);
}

TEST_F(MeasureTest, BoldNamesFallBackOnTheBoldFace) {
    const Size bold = MeasureText("Hello", {"DejaVuSans-Bold", 20}, LineBreakMode::Clip, 0);
    EXPECT_GT(bold.width, MeasureText("Hello", {"DejaVuSans", 20}, LineBreakMode::Clip, 0).width);
    EXPECT_EQ(MeasureText("Hello", {"Arial-BoldMT", 20}, LineBreakMode::Clip, 0).width, bold.width);
    EXPECT_EQ(MeasureText("Hello", {"Helvetica-Bold", 20}, LineBreakMode::Clip, 0).width, bold.width);
}

} // namespace
} // namespace hostkit::ui
