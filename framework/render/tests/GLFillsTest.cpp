#include <gtest/gtest.h>

#include <functional>

#include "framework/foundation/ViloTransform.h"
#include "framework/render/GLVertexTList.h"
#include "framework/render/tests/GLDeviceTestKit.h"

namespace Vilo::testing {
namespace {

class GLFills : public ::testing::TestWithParam<GLApi> {};

// Normal fills drawn by the device and by the memory image's software path;
// blending rounds differently, so a channel may differ by a few steps.
// Additive fills add colour x alpha to what is there.
TEST_P(GLFills, FillRectInBothDrawModes) {
    GLDevice gl(GetParam(), 48, 32);
    ASSERT_TRUE(gl.ok());
    auto software = gl.SoftwareTarget();
    const std::pair<TRect<int>, Color> fills[] = {{{2, 3, 20, 10}, Color(200, 40, 10, 255)},
                                                  {{10, 5, 20, 20}, Color(0, 100, 255, 128)},
                                                  {{25, 0, 23, 32}, Color(90, 90, 30, 200)}};
    for (const auto& [rect, color] : fills) {
        gl.device().FillRect(rect, color, 0);
        software->FillRect(rect, color, 0);
    }
    auto pixels = gl.Pixels();
    EXPECT_EQ(CountDifferences(pixels, software->GetBits(), gl.width(), gl.height(), 3), 0);
    EXPECT_EQ(gl.Pixel(pixels, 3, 4) & 0xFFFFFF, 0xC8280Au); // an opaque fill is exact
    EXPECT_EQ(gl.Pixel(pixels, 1, 1) & 0xFFFFFF, 0u);        // outside every fill

    gl.Clear(0xFF204060);
    gl.device().FillRect(TRect<int>(0, 0, 10, 10), Color(100, 50, 255, 128), 1);
    gl.device().FillRect(TRect<int>(5, 5, 10, 10), Color(255, 255, 255, 255), 2); // every mode but 0 adds
    pixels = gl.Pixels();
    EXPECT_LE(RgbDistance(gl.Pixel(pixels, 2, 2), 0xFF5259E0), 1); // 0x20 + 50, 0x40 + 25, 0x60 + 128
    EXPECT_EQ(gl.Pixel(pixels, 6, 6) & 0xFFFFFF, 0xFFFFFFu);        // saturated
    EXPECT_EQ(gl.Pixel(pixels, 20, 20) & 0xFFFFFF, 0x204060u);
}

// A large fill at full alpha replaces what it covers: it is drawn without
// blending, exactly its colour, and a translucent fill after it still blends.
TEST_P(GLFills, ALargeFullAlphaFillIsDrawnUnblendedAndTheNextFillStillBlends) {
    GLDevice gl(GetParam(), 256, 200);
    ASSERT_TRUE(gl.ok());
    gl.Clear(0xFF204060);
    gl.device().FillRect(TRect<int>(0, 0, 256, 200), Color(200, 40, 10, 255), 0);
    gl.device().FillRect(TRect<int>(0, 0, 128, 100), Color(0, 0, 255, 128), 0);
    const auto pixels = gl.Pixels();
    gl.device().FramePresented();
    EXPECT_EQ(gl.Pixel(pixels, 200, 150), 0xFFC8280Au);
    EXPECT_LE(RgbDistance(gl.Pixel(pixels, 10, 10), 0xFF641485), 2); // half blue over the fill
    const RenderDevice3D::Overdraw overdraw = gl.device().GetOverdraw();
    EXPECT_NEAR(overdraw.lastFrame, 1.25, 1e-6);
    EXPECT_NEAR(overdraw.meanBlended, 0.25, 1e-6); // the translucent quarter alone
}

// The state table starts with an 800x600 viewport: a frame of that very size
// still sends its viewport, so the fill reaches every corner (and a context
// left with its surface's own rectangle would draw nothing).
TEST_P(GLFills, AFillCoversAnEightHundredBySixHundredFrameToItsCorners) {
    GLDevice gl(GetParam(), 800, 600);
    ASSERT_TRUE(gl.ok());
    gl.device().FillRect(TRect<int>(0, 0, 800, 600), Color(0, 200, 0, 255), 0);
    const auto pixels = gl.Pixels();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{799, 0}, std::pair{0, 599}, std::pair{799, 599}})
        EXPECT_EQ(gl.Pixel(pixels, x, y) & 0xFFFFFF, 0x00C800u) << x << "," << y;
}

TEST_P(GLFills, FillRectUnderATransformAndLines) {
    GLDevice gl(GetParam(), 32, 32);
    ASSERT_TRUE(gl.ok());
    ViloTransform2D shift;
    shift.Translate(10, 12);
    gl.device().PushTransform(shift, false);
    gl.device().FillRect(TRect<int>(0, 0, 4, 3), Color(0, 255, 0, 255), 0);
    gl.device().PopTransform();
    gl.device().DrawLine(0.5, 25.5, 20.5, 25.5, Color(255, 0, 0, 255), 0, false);
    const auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 10, 12), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 13, 14), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 14, 14) & 0xFFFFFF, 0u);
    EXPECT_EQ(gl.Pixel(pixels, 9, 12) & 0xFFFFFF, 0u);
    int red = 0;
    for (int x = 0; x < 32; ++x) red += (gl.Pixel(pixels, x, 25) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GE(red, 19); // a one-pixel line along row 25
    EXPECT_EQ(gl.Pixel(pixels, 10, 24) & 0xFFFFFF, 0u);
}

// A convex polygon clipped to a rectangle leaves exactly the rectangle's part.
TEST_P(GLFills, FillPolyIsClippedToTheRectangle) {
    GLDevice gl(GetParam(), 32, 32);
    ASSERT_TRUE(gl.ok());
    const TPoint<int> square[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const TRect<int> clip(5, 4, 10, 30);
    gl.device().FillPoly(square, 4, &clip, Color(0, 0, 255, 255), 0, 2, 2);
    const TPoint<int> line[2] = {{0, 0}, {5, 5}};
    gl.device().FillPoly(line, 2, nullptr, Color(255, 255, 255, 255), 0, 0, 0); // two points draw nothing
    const auto pixels = gl.Pixels();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 4 && y < 22;
            EXPECT_EQ(gl.Pixel(pixels, x, y) & 0xFFFFFF, inside ? 0xFFu : 0u) << x << ", " << y;
        }
}

TEST(GLClipper, ClipsTheSquareAsDescribed) {
    using V = iPhoneOSGL20Vertex;
    VertexTList<V> square, afterLeft, result, scratch;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}})
        square.push_back(V(x, y, 0, x / 10, y / 10, 0xFFFFFFFF));
    PointClipper<V, std::less<float>>::ClipPoints(0, 5, square, afterLeft);
    ASSERT_EQ(afterLeft.size(), 4);
    const float expectLeft[4][3] = {{5, 0, 0.5f}, {10, 0, 1}, {10, 10, 1}, {5, 10, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(afterLeft[i].x, expectLeft[i][0]);
        EXPECT_FLOAT_EQ(afterLeft[i].y, expectLeft[i][1]);
        EXPECT_FLOAT_EQ(afterLeft[i].u, expectLeft[i][2]); // texture coordinates follow the cut
    }
    // The bottom bound 10 puts (10, 10) and (5, 10) outside; intersections bring them back.
    PointClipper<V, std::greater_equal<float>>::ClipPoints(1, 10, afterLeft, result);
    ASSERT_EQ(result.size(), 4);
    const float expect[4][2] = {{5, 10}, {5, 0}, {10, 0}, {10, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(result[i].x, expect[i][0]);
        EXPECT_FLOAT_EQ(result[i].y, expect[i][1]);
    }
    VertexTList<V> one;
    one.push_back(square[0]);
    PointClipper<V, std::less<float>>::ClipPoints(0, 5, one, scratch);
    EXPECT_EQ(scratch.size(), 0);
}

TEST(GLClipper, VertexListGrowsToTheHeapAndKeepsItsCapacity) {
    VertexTList<iPhoneOSGL11Vertex> list;
    for (int i = 0; i < 101; ++i) list.push_back(iPhoneOSGL11Vertex(float(i), 0, 0, 0, 0, uint32_t(i)));
    EXPECT_EQ(list.capacity(), 200);
    EXPECT_EQ(list[100].color, 100u);
    EXPECT_EQ(list[0].color, 0u);
    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.capacity(), 200);
}

INSTANTIATE_TEST_SUITE_P(Devices, GLFills, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
