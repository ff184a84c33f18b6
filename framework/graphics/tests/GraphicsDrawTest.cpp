/*
 * Checks how a graphics context turns fills, outlines, lines, polygons and clears into device
 * calls, covering translation, clipping and empty shapes. Each test sets up the context, draws,
 * and compares the recording device's log with exact strings. Some device operations break down
 * into further FillRect calls, which the log shows directly after the operation itself. The last
 * test calls the base device's own scan line body without any context.
 */
#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/tests/RecordingDevice.h"

namespace Vilo::testing {
namespace {

using Calls = std::vector<std::string>;

class GraphicsDrawTest : public ::testing::Test {
protected:
    RecordingApp mApp;
    TargetImage mScreen{100, 100};
    Graphics mG{&mScreen};

    // An opaque colour with distinct components, so every logged colour can be traced to the
    // context and fills are not skipped for zero alpha.
    GraphicsDrawTest() { mG.SetColor(Color(10, 20, 30, 255)); }
    RecordingDevice& Device() { return mApp.Device(); }
};

TEST_F(GraphicsDrawTest, FillRectTruncatesTranslationAndClips) {
    // The offsets add up to 3.7 and 4.7 before truncation, so the fill starts at 3,4. The 200 wide
    // request is then cut at the target's right edge: 100 - 3 = 97.
    mG.TranslateF(0.7f, 0.7f);
    mG.Translate(3, 4);
    mG.FillRect(0, 0, 200, 5);
    mG.SetClipRect(50, 50, 10, 10);
    mG.FillRect(TRect<int>(0, 0, 5, 5)); // entirely outside: the empty overlap is still passed
    EXPECT_EQ(Device().Calls(), (Calls{"FillRect (3,4,97,5) (10,20,30,255) 0", "FillRect (0,0,0,0) (10,20,30,255) 0"}));
}

TEST_F(GraphicsDrawTest, AlphaZeroSkipsFillsButNotLines) {
    mG.SetColor(Color(10, 20, 30, 0));
    mG.FillRect(0, 0, 5, 5);
    mG.DrawRect(0, 0, 5, 5);
    mG.DrawLine(0, 0, 5, 0);
    EXPECT_EQ(Device().Calls(), (Calls{"DrawLine 0,0 5,0 (10,20,30,0) 0 0"}));
}

TEST_F(GraphicsDrawTest, DrawRectIsOneDeviceCallOnlyWhenEntirelyVisible) {
    // The outline of a 10 by 10 rectangle covers pixels 0 to 10, eleven each way, so an 11 by 11
    // clip is the smallest that shows it whole.
    mG.SetClipRect(0, 0, 11, 11);
    mG.DrawRect(0, 0, 10, 10);
    EXPECT_EQ(Device().Calls()[0], "DrawRect (0,0,10,10) (10,20,30,255) 0");
    EXPECT_EQ(Device().Calls().size(), 5u); // the device's outline is four fills

    Device().Clear();
    // One pixel less puts the right and bottom edges outside, so the context issues four clipped
    // fills itself. Those two edges touch the clip border and keep their position with zero
    // thickness: (0,10,10,0) and (10,1,0,9).
    mG.SetClipRect(0, 0, 10, 10);
    mG.DrawRect(0, 0, 10, 10);
    EXPECT_EQ(Device().Calls(), (Calls{"FillRect (0,0,10,1) (10,20,30,255) 0", "FillRect (0,10,10,0) (10,20,30,255) 0",
                                       "FillRect (0,1,1,9) (10,20,30,255) 0", "FillRect (10,1,0,9) (10,20,30,255) 0"}));
}

TEST_F(GraphicsDrawTest, DeviceOutlineOfEmptyAndSmallRectangles) {
    // The horizontal strips are one pixel wider than the rectangle and the vertical ones one pixel
    // shorter, so a zero size gives widths of 1 and heights of -1. The values are passed on as
    // computed.
    mG.DrawRect(10, 20, 0, 0);
    EXPECT_EQ(Device().Calls(),
              (Calls{"DrawRect (10,20,0,0) (10,20,30,255) 0", "FillRect (10,20,1,1) (10,20,30,255) 0",
                     "FillRect (10,20,1,1) (10,20,30,255) 0", "FillRect (10,21,1,-1) (10,20,30,255) 0",
                     "FillRect (10,21,1,-1) (10,20,30,255) 0"}));
}

TEST_F(GraphicsDrawTest, LinesAreClippedToTheInclusivePixelRange) {
    struct Case {
        int x1, y1, x2, y2;
        const char* expected; // nullptr: no device call
    };
    // A clip of width 10 starting at 0 has 9 as its last pixel, so y = 10 is already outside. The
    // second case runs right to left and comes out with its ends ordered left to right.
    const Case cases[] = {
        {5, -5, 5, 20, "DrawLine 5,0 5,9"},
        {20, 5, -10, 5, "DrawLine 0,5 9,5"},
        {-10, -10, 20, 20, "DrawLine 0,0 9,9"},
        {-5, 0, -1, 9, nullptr},
        {0, 10, 9, 12, nullptr},
        {3, 4, 6, 8, "DrawLine 3,4 6,8"},
    };
    mG.SetClipRect(0, 0, 10, 10);
    for (const Case& c : cases) {
        Device().Clear();
        mG.DrawLine(c.x1, c.y1, c.x2, c.y2);
        Calls calls = Device().Calls();
        if (c.expected == nullptr) {
            EXPECT_TRUE(calls.empty()) << c.x1 << "," << c.y1;
        } else {
            // Stops the test before calls[0] is read from an empty list.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], std::string(c.expected) + " (10,20,30,255) 0 0");
        }
    }
}

TEST_F(GraphicsDrawTest, LinesKeepTheFractionalTranslation) {
    mG.TranslateF(0.7f, 0.7f);
    mG.Translate(3, 4);
    // Unlike fills, lines are not truncated: 0 + 3.7 and 2 + 4.7 reach the device as 3.7 and 6.7.
    mG.DrawLine(0, 0, 0, 2);
    EXPECT_EQ(Device().Calls(), (Calls{"DrawLine 3.7,4.7 3.7,6.7 (10,20,30,255) 0 0"}));
}

TEST_F(GraphicsDrawTest, ConvexPolygonsGoToTheDeviceOthersAreScanned) {
    const TPoint<int> triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    mG.Translate(2, 3);
    // The convex flag picks the path. The device gets the clip and the translation 2,3 as separate
    // values and does the filling itself.
    mG.PolyFill(triangle, 3, true);
    EXPECT_EQ(Device().Calls(), (Calls{"FillPoly 3 (0,0,100,100) (10,20,30,255) 0 2,3"}));

    Device().Clear();
    // With the flag off, the same triangle is scanned into spans. In its first row the centre is
    // at 0.5, where the hypotenuse is at x = 3.5, so pixels 0 to 3 are covered and the width is 4;
    // each later row loses one pixel.
    mG.PolyFill(triangle, 3, false);
    // Rows 3..6; each row's span ends where the hypotenuse crosses the row's centre.
    EXPECT_EQ(Device().Calls(),
              (Calls{"FillScanLines 4", "FillRect (2,3,4,1) (10,20,30,255) 0", "FillRect (2,4,3,1) (10,20,30,255) 0",
                     "FillRect (2,5,2,1) (10,20,30,255) 0", "FillRect (2,6,1,1) (10,20,30,255) 0"}));
}

TEST_F(GraphicsDrawTest, ScanFillEdgeCases) {
    const TPoint<int> square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // No vertices means no device call at all, whereas a polygon clipped away completely still
    // sends an empty span list.
    mG.PolyFill(square, 0, false);
    EXPECT_TRUE(Device().Calls().empty());

    mG.SetClipRect(0, 50, 100, 50); // the square's rows are all above the clip
    mG.PolyFill(square, 4, false);
    EXPECT_EQ(Device().Calls(), (Calls{"FillScanLines 0"}));
}

TEST_F(GraphicsDrawTest, ScanFillOfConcavePolygonUsesEvenOddSpans) {
    // A "U": two prongs joined at the bottom.
    const TPoint<int> u[] = {{0, 0}, {2, 0}, {2, 4}, {6, 4}, {6, 0}, {8, 0}, {8, 6}, {0, 6}};
    // Rows 0 to 3 cross the outline at x = 0, 2, 6 and 8, and pairing the crossings gives two
    // spans each. Rows 4 and 5 lie below the notch and give one span each, so 4 * 2 + 2 = 10.
    mG.PolyFill(u, 8, false);
    Calls expected{"FillScanLines 10"};
    for (int row = 0; row < 4; ++row) {
        expected.push_back(Fmt("FillRect (0,%d,2,1) (10,20,30,255) 0", row));
        expected.push_back(Fmt("FillRect (6,%d,2,1) (10,20,30,255) 0", row));
    }
    for (int row = 4; row < 6; ++row) expected.push_back(Fmt("FillRect (0,%d,8,1) (10,20,30,255) 0", row));
    EXPECT_EQ(Device().Calls(), expected);
}

TEST_F(GraphicsDrawTest, ClearIgnoresMultipliers) {
    mG.PushColorMult();
    Color color(1, 2, 3, 4);
    mG.Clear(color);
    EXPECT_EQ(Device().Calls(), (Calls{"Clear (1,2,3,4)"}));
}

TEST(RenderDeviceBodies, ScanLinesBecomeOneFillEachInOrder) {
    RecordingDevice device;
    RenderDevice::Span spans[] = {{5, 1, 3}, {2, 7, 1}};
    // The qualified name bypasses the recording override and runs the base body, so no
    // FillScanLines entry appears. A span holds y, x and width: {5, 1, 3} becomes the fill
    // (1,5,3,1). A count of zero adds nothing.
    device.RenderDevice::FillScanLines(spans, 2, Color::White, 1);
    device.RenderDevice::FillScanLines(spans, 0, Color::White, 1);
    EXPECT_EQ(device.Calls(), (Calls{"FillRect (1,5,3,1) (255,255,255,255) 1", "FillRect (7,2,1,1) (255,255,255,255) 1"}));
}

} // namespace
} // namespace Vilo::testing
