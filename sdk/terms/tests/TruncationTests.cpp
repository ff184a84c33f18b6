/*
 * Checks when a label counts as truncated and how far its font is shrunk to fit. Heights are
 * measured at run time with the label's own text, font and width, so the tests do not hang on
 * fixed font metrics.
 */
#include "UI/Truncation.h"

#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace terms {
namespace {

using hostkit::ui::LineBreakMode;
using hostkit::ui::MeasureText;

class TruncationTest : public hostkit::testing::HostTest {
protected:
    static double HeightAt(double size) {
        return MeasureText(kText, {"DejaVuSans", size}, LineBreakMode::WordWrap, kWidth).height;
    }
    static LabelLayout Label(double size, double height) {
        return {kText, {"DejaVuSans", size}, LineBreakMode::WordWrap, kWidth, height};
    }
    static constexpr const char* kText = "Please confirm your age to continue playing";
    static constexpr double kWidth = 200;
};

TEST_F(TruncationTest, TruncatedOnlyWhenTheTextNeedsMoreHeight) {
    // Without text nothing can be cut off, even in a box 10 wide and 1 high.
    EXPECT_FALSE(isTruncated({std::nullopt, {"DejaVuSans", 20}, LineBreakMode::WordWrap, 10, 1}));
    EXPECT_FALSE(isTruncated({"", {"DejaVuSans", 20}, LineBreakMode::WordWrap, 10, 1}));
    // The exact height still fits; one unit less does not.
    EXPECT_FALSE(isTruncated(Label(20, HeightAt(20))));
    EXPECT_TRUE(isTruncated(Label(20, HeightAt(20) - 1)));
}

TEST_F(TruncationTest, AutoShrinkEndsOnePointBelowTheFirstSizeThatFits) {
    // The bounds fit the text at 17 points but not at 18.
    double height = HeightAt(17);
    // If 18 points needed no more height than 17, shrinking would stop a step earlier and the
    // result below would be 17.
    ASSERT_GT(HeightAt(18), height);
    LabelLayout label = Label(20, height);
    // 20, 19 and 18 do not fit, 17 does, and one further point comes off: 16.
    autoShrink(label);
    EXPECT_EQ(label.font.pointSize, 16);

    // A label that fits from the start is left alone, without the extra point.
    LabelLayout fits = Label(12, 1000);
    autoShrink(fits);
    EXPECT_EQ(fits.font.pointSize, 12);

    // Nothing fits a height of 1, so the lower limit ends the shrinking.
    LabelLayout never = Label(5, 1);
    autoShrink(never);
    EXPECT_EQ(never.font.pointSize, 3);

    // Already at the limit, so the size stays although the text does not fit.
    LabelLayout small = Label(4, 1);
    autoShrink(small);
    EXPECT_EQ(small.font.pointSize, 4);
}

} // namespace
} // namespace terms
