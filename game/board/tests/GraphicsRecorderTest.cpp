/*
 * Checks a recorder that passes draw calls on to a Graphics and, while recording, keeps those for
 * named images as time-stamped operations. The tests look at both sides: the pixels that reach a
 * small software screen, and the operations with their resolved position, colour and kind.
 * Recorded frames are then replayed by time and trimmed from either end. Recording and skipping
 * are separate switches, so a call can be drawn, recorded or both.
 */
#include "game/board/GraphicsRecorder.h"

#include <gtest/gtest.h>

#include "framework/app/tests/WidgetTestKit.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace {

using namespace Vilo;
using widgettest::Argb;
using widgettest::ColorNear;
using widgettest::SolidImage;

// A 32 x 32 black screen drawn into by software, and two 4 x 4 images: one
// named (a resource) and one without a name (a rendered overlay).
class GraphicsRecorderTest : public ::testing::Test {
protected:
    GraphicsRecorderTest()
        : screen(SolidImage(32, 32, Argb(0, 0, 0))), named(SolidImage(4, 4, Argb(255, 0, 0))),
          unnamed(SolidImage(4, 4, Argb(0, 255, 0))), g(screen.get()) {
        // The source path is what makes an image count as named.
        named->mSourcePath = "images\\gem";
    }
    uint32_t Pixel(int x, int y) { return screen->GetBits()[y * 32 + x]; }
    void ClearScreen() { std::fill(screen->GetBits(), screen->GetBits() + 32 * 32, Argb(0, 0, 0)); }

    // The screen has to be declared before g: members are initialised in declaration order, and g
    // is built from the screen's pointer.
    std::unique_ptr<MemoryImage> screen, named, unnamed;
    Graphics g;
    GraphicsRecorder recorder;
};

TEST_F(GraphicsRecorderTest, RecordsNamedImagesWithTheTranslationAndTint) {
    recorder.DrawImage(&g, named.get(), 1, 1);
    EXPECT_TRUE(recorder.GetOperations().empty()); // not recording yet
    EXPECT_TRUE(ColorNear(Pixel(1, 1), Argb(255, 0, 0)));

    recorder.mRecording = true;
    recorder.SetTimestamp(7);
    // The fractions tell the two kinds of call apart. Integer calls move by 2 and 3, so 10 becomes
    // 12 and 13, while DrawImageF adds the full offset: 0.5 + 2.75 = 3.25.
    g.TranslateF(2.75f, 3.5f);
    recorder.DrawImage(&g, unnamed.get(), 20, 20);
    recorder.DrawImage(&g, named.get(), 10, 10);
    recorder.DrawImageF(&g, named.get(), 0.5f, 0);
    g.SetColorizeImages(true);
    g.SetColor(Color(10, 20, 30, 40));
    g.SetDrawMode(DRAW_MODE_ADDITIVE);
    recorder.DrawImageCel(&g, named.get(), 4, 5, 1, 2);

    const auto& ops = recorder.GetOperations();
    // Four calls were made while recording; the unnamed image leaves no operation.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_TRUE(ColorNear(Pixel(22, 23), Argb(0, 255, 0))); // the unnamed image is still drawn
    // Whole-pixel translation for integer calls, exact for DrawImageF.
    EXPECT_EQ(ops[0].mKind, GraphicsOperation::DRAW_AT);
    EXPECT_EQ(ops[0].mTimestamp, 7);
    EXPECT_EQ(ops[0].mX, 12);
    EXPECT_EQ(ops[0].mY, 13);
    // Colorizing was still off for this call, so white is stored as its tint.
    EXPECT_EQ(ops[0].mColor.ToInt(), Color::White.ToInt());
    EXPECT_EQ(ops[1].mX, 3.25f);
    EXPECT_EQ(ops[1].mY, 3.5f);
    EXPECT_EQ(ops[2].mKind, GraphicsOperation::DRAW_CEL);
    // The two cel arguments are stored apart, the 1 in the source's x and the 2 in mValue.
    EXPECT_EQ(ops[2].mSource.x, 1);
    EXPECT_EQ(ops[2].mValue, 2);
    EXPECT_EQ(ops[2].mColor.ToInt(), Color(10, 20, 30, 40).ToInt());
    EXPECT_EQ(ops[2].mDrawMode, DRAW_MODE_ADDITIVE);
}

TEST_F(GraphicsRecorderTest, SkipModeDrawsOnlyUnnamedStretchedImagesButKeepsRecording) {
    recorder.mRecording = true;
    recorder.mSkipDrawing = true;
    recorder.DrawImage(&g, named.get(), 0, 0);
    recorder.DrawImage(&g, named.get(), 0, 8, 4, 4);
    recorder.DrawImage(&g, unnamed.get(), 8, 8, 4, 4);
    recorder.DrawImage(&g, named.get(), TRect<int>(16, 16, 4, 4), TRect<int>(0, 0, 4, 4));
    // Each probe lies one pixel inside the place of a named image, so black means it was not
    // drawn.
    EXPECT_EQ(Pixel(1, 1), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(1, 9), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(17, 17), Argb(0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(9, 9), Argb(0, 255, 0)));
    EXPECT_EQ(recorder.GetOperations().size(), 3u);
}

TEST_F(GraphicsRecorderTest, TransformsMapOntoRecordedCalls) {
    recorder.mRecording = true;
    struct Case {
        const char* name;
        Transform transform;
        bool useFloat;
        int kind; // -1: drawn, not recorded
    };
    Transform translate, scale, mirror, rotate;
    translate.Translate(3, 4);
    scale.Scale(2, 2);
    mirror.Scale(-1, 1);
    rotate.RotateRad(0.5f);
    const Case cases[] = {
        {"translation", translate, false, GraphicsOperation::DRAW_SOURCE},
        {"translation F", translate, true, -1},
        {"scale", scale, false, GraphicsOperation::DRAW_DEST_SOURCE},
        {"mirror", mirror, false, -1},
        {"rotation", rotate, false, GraphicsOperation::DRAW_ROTATED_CENTRE},
        {"rotation F", rotate, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list, so the size and first entry checked below belong to this case alone.
        recorder.ClearOperationsFrom(0);
        if (c.useFloat)
            recorder.DrawImageTransformF(&g, named.get(), c.transform, 16, 16);
        else
            recorder.DrawImageTransform(&g, named.get(), c.transform, 16, 16);
        const auto& ops = recorder.GetOperations();
        if (c.kind < 0) {
            EXPECT_TRUE(ops.empty());
            continue;
        }
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].mKind, c.kind);
        EXPECT_EQ(ops[0].mSource.width, 4);
    }
    // The scaled destination is centred on the position: 8 x 8 around (16, 16).
    recorder.ClearOperationsFrom(0);
    recorder.DrawImageTransform(&g, named.get(), scale, 16, 16);
    const GraphicsOperation& op = recorder.GetOperations().front();
    // 4 x 4 doubled is 8 x 8, and half of that taken off the centre gives 16 - 4 = 12. mA and mB
    // hold the size.
    EXPECT_EQ(op.mX, 12);
    EXPECT_EQ(op.mY, 12);
    EXPECT_EQ(op.mA, 8);
    EXPECT_EQ(op.mB, 8);
}

TEST_F(GraphicsRecorderTest, ExecuteDrawsTheEarliestFrameAtOrAfterTheTime) {
    recorder.mRecording = true;
    // Nothing reaches the screen while recording, so the pixels seen later come from the replay,
    // which draws although this switch stays on.
    recorder.mSkipDrawing = true;
    for (int t : {10, 20, 30}) {
        recorder.SetTimestamp(t);
        // Frames 10, 20 and 30 land at x = 0, 10 and 20, so the column tells which one was
        // replayed. Two operations per frame show that the whole frame is drawn and not just its
        // first operation.
        recorder.DrawImage(&g, named.get(), t - 10, 0);
        recorder.DrawImage(&g, named.get(), t - 10, 8);
    }
    struct Case {
        int time;
        int drawnX; // -1: nothing drawn
    };
    // Time 11 falls between two frames and takes the later one, 20, at x = 10. Time 31 lies past
    // the last frame and draws nothing.
    const Case cases[] = {{0, 0}, {10, 0}, {11, 10}, {20, 10}, {25, 20}, {30, 20}, {31, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ClearScreen();
        recorder.ExecuteOperations(&g, c.time);
        for (int x : {0, 10, 20}) {
            const bool drawn = x == c.drawnX;
            EXPECT_EQ(Pixel(x + 1, 1) != Argb(0, 0, 0), drawn) << x;
            EXPECT_EQ(Pixel(x + 1, 9) != Argb(0, 0, 0), drawn) << x;
        }
    }
    EXPECT_FALSE(g.GetColorizeImages()); // the state is restored
}

TEST_F(GraphicsRecorderTest, ClearingTrimsEitherEnd) {
    // An empty list answers -1 for both ends.
    EXPECT_EQ(recorder.GetFirstOperationTimestamp(), -1);
    EXPECT_EQ(recorder.GetLastOperationTimestamp(), -1);
    recorder.mRecording = true;
    for (int t : {5, 6, 7, 8}) {
        recorder.SetTimestamp(t);
        recorder.DrawImage(&g, named.get(), 0, 0);
    }
    // Both trims include their bound: up to 4 removes nothing, up to 5 removes frame 5, and from 8
    // removes frame 8, which leaves 6 and 7.
    recorder.ClearOperationsTo(4);
    EXPECT_EQ(recorder.GetOperations().size(), 4u);
    recorder.ClearOperationsTo(5);
    recorder.ClearOperationsFrom(8);
    EXPECT_EQ(recorder.GetFirstOperationTimestamp(), 6);
    EXPECT_EQ(recorder.GetLastOperationTimestamp(), 7);
    recorder.ClearOperationsFrom(0);
    EXPECT_EQ(recorder.GetLastOperationTimestamp(), -1);
}

} // namespace
