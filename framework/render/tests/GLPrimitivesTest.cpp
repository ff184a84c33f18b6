/*
 * Checks the GL vertex formats and their packing, then how the device batches and draws primitives
 * built from them. The format tests are plain arithmetic and need no device, while the
 * GLPrimitives tests open a small GLDevice for the API under test. There, geometry goes in through
 * the buffered draw, Blt or DrawPrimitiveEx, and the result is judged from the batch's own count
 * and vertices, from the recorded GL calls or from the pixels read back. Since triangles wait in
 * the batch, the tests that record calls flush first and create the Recorder afterwards, so that
 * earlier draws are not counted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/render/GLVertex.h"
#include "framework/render/tests/GLDeviceTestKit.h"

namespace Vilo::testing {
namespace {

using hostkit::gl::testing::Recorder;

TEST(GLVertexFormats, SizesAndTextureOffsets) {
    EXPECT_EQ(GLVertexSize(0x1140), 20);
    EXPECT_EQ(GLVertexSize(0x2141), 12);
    EXPECT_EQ(GLVertexSize(0x11C0), 24);
    // Position 12, normal 12 and one float texture pair 8 make 32 bytes.
    EXPECT_EQ(GLVertexSize(FVF_XYZ | FVF_NORMAL | FVF_TEX1), 32);
    // Fixed-point texture pairs take 4 bytes instead of 8, so 8 + 2 x 4 = 16.
    EXPECT_EQ(GLVertexSize(FVF_XY | FVF_TEX2 | FVF_UV_FIXED), 16);
    EXPECT_EQ(GLTexUVOffset(0x1140, 0), 12);
    // A texture set the format does not contain gives -1, not an offset.
    EXPECT_EQ(GLTexUVOffset(0x1140, 1), -1);
    EXPECT_EQ(GLTexUVOffset(0x2141, 0), 8);
    EXPECT_EQ(GLTexUVOffset(0x11C0, 0), 16);
}

TEST(GLVertexFormats, PackingAndFixedPoint) {
    uint32_t packed = GLPackColor(255, 0, 0, 128);
    unsigned char bytes[4];
    // The bytes are compared in memory order, red first and alpha last, because that is how GL
    // reads a four-byte colour.
    std::memcpy(bytes, &packed, 4);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x80);
    // Channels are not clamped: 300 keeps its low eight bits, 300 - 256 = 44.
    EXPECT_EQ(GLPackColor(300, 0, 0, 255) & 0xFF, 44u);

    // Positions are stored in sixteenths of a pixel: 10.5 x 16 = 168, and -0.03 x 16 = -0.48
    // becomes 0. Results are limited to 32700 either way, so 3000 (48000 unclamped) saturates,
    // while -2043.75 lands exactly on the lower limit.
    const std::pair<float, int16_t> positions[] = {{10.5f, 168}, {-0.03f, 0}, {3000.f, 32700}, {-2043.75f, -32700}};
    for (auto [p, fixed] : positions) EXPECT_EQ(iPhoneOSGL11Vertex::EncodePosition(p), fixed) << p;
    EXPECT_EQ(iPhoneOSGL11Vertex::EncodeTexCoord(1.0f), 8192);
    EXPECT_EQ(iPhoneOSGL11Vertex::EncodeTexCoord(0.5f), 4096);
    EXPECT_EQ(iPhoneOSGL11Vertex::EncodeTexCoord(1e30f), int16_t(-1)); // saturated, then cut to 16 bits
    iPhoneOSGL11Vertex v(10.5f, 2, 0, 0.25f, 0, 0);
    EXPECT_FLOAT_EQ(iPhoneOSGL11Vertex::GetCoord(v, 0), 10.5f);
    EXPECT_FLOAT_EQ(iPhoneOSGL11Vertex::GetCoord(v, 3), 0.25f);
    EXPECT_FLOAT_EQ(iPhoneOSGL11Vertex::GetCoord(v, 2), 0.0f);
}

TEST(GLVertexFormats, InterpolationOfColoursAndPositions) {
    const iPhoneOSGL20Vertex a(0, 0, 0, 0, 0, 0xFFFFFFFF), b(10, 20, 0, 1, 1, 0x00000000);
    EXPECT_EQ(iPhoneOSGL20Vertex::Interpolate(a, a, 0.3f).color, 0xFFFFFFFFu);
    // Two different colours lose a step even at fraction 0, giving 0xFE for 0xFF; equal colours,
    // as above, come through unchanged.
    EXPECT_EQ(iPhoneOSGL20Vertex::Interpolate(a, b, 0.0f).color, 0xFEFEFEFEu);
    EXPECT_EQ(iPhoneOSGL20Vertex::Interpolate(a, b, 0.5f).color, 0x7F7F7F7Fu);
    EXPECT_FLOAT_EQ(iPhoneOSGL20Vertex::Interpolate(a, b, 0.5f).y, 10.0f);
    const iPhoneOSGL11Vertex c(0, 0, 0, 0, 0, 1), d(10, 20, 0, 1, 1, 1);
    const iPhoneOSGL11Vertex m = iPhoneOSGL11Vertex::Interpolate(c, d, 0.25f);
    // In fixed point, a quarter of 160 is 40, which reads back as 2.5.
    EXPECT_FLOAT_EQ(iPhoneOSGL11Vertex::GetCoord(m, 0), 2.5f);
    EXPECT_FLOAT_EQ(iPhoneOSGL11Vertex::GetCoord(m, 4), 0.25f);
}

class GLPrimitives : public ::testing::TestWithParam<GLApi> {};

// The batch turns strips and fans into independent triangles, and holds
// triangles until a flush; lines and oversized strips are drawn at once.
TEST_P(GLPrimitives, BatchRewritesStripsAndFans) {
    GLDevice gl(GetParam(), 16, 16);
    ASSERT_TRUE(gl.ok());
    gl.With([&](auto& device) {
        using V = typename std::remove_reference_t<decltype(device)>::Vertex;
        std::vector<V> points;
        // x equals the index of the point, so the x values read from the batch show which source
        // vertices were copied and in what order.
        for (int i = 0; i < 5; ++i) points.push_back(V(float(i), float(10 * i), 0, 0, 0, 0xFFFFFFFF));
        const int size = int(device.mBatchVertexSize);
        auto xs = [&] {
            std::vector<int> out;
            for (uint64_t i = 0; i < device.mBatchCount; ++i)
                out.push_back(int(V::GetCoord(device.mBatchVertices[i], 0)));
            return out;
        };
        device.FlushBufferedTriangles();
        device.BufferedDrawPrimitive(5, 3, points.data(), size, device.mBatchVertexFormat);
        EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
        device.FlushBufferedTriangles();
        device.BufferedDrawPrimitive(6, 2, points.data(), size, device.mBatchVertexFormat);
        EXPECT_EQ(xs(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
        // Zero primitives leave the six fan vertices in the batch untouched.
        device.BufferedDrawPrimitive(5, 0, points.data(), size, device.mBatchVertexFormat);
        EXPECT_EQ(device.mBatchCount, 6u);

        // Two triangles when the batch holds 6141 vertices: a flush between them.
        device.mBatchCount = 6141;
        std::vector<V> two(6, points[0]);
        device.BufferedDrawPrimitive(4, 2, two.data(), size, device.mBatchVertexFormat);
        // The first triangle brings the count to 6144, the flush empties the batch, and only the
        // second triangle's three vertices remain.
        EXPECT_EQ(device.mBatchCount, 3u);
        device.FlushBufferedTriangles();

        Recorder recorder;
        std::vector<V> strip(2051, points[1]);
        // As separate triangles this strip would need 2049 x 3 = 6147 vertices; drawn directly it
        // stays a strip of 2049 + 2 = 2051.
        device.BufferedDrawPrimitive(5, 2049, strip.data(), size, device.mBatchVertexFormat);
        device.BufferedDrawPrimitive(3, 1, points.data(), size, device.mBatchVertexFormat);
        const auto draws = recorder.Calls("glDrawArrays");
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].args, (std::vector<double>{GL_TRIANGLE_STRIP, 0, 2051}));
        EXPECT_EQ(draws[1].args, (std::vector<double>{GL_LINE_STRIP, 0, 2}));
        EXPECT_EQ(device.mBatchCount, 0u);
    });
}

// Quads of one texture and blend join one draw call; a texture change ends it.
TEST_P(GLPrimitives, StateChangesEndTheBatch) {
    GLDevice gl(GetParam(), 16, 16);
    ASSERT_TRUE(gl.ok());
    auto a = FilledImage(2, 2, 0xFF112233), b = FilledImage(2, 2, 0xFF445566);
    gl.device().Blt(a.get(), 0, 0, TRect<int>(0, 0, 2, 2), Color::White, 0); // first use uploads
    gl.device().Blt(b.get(), 0, 0, TRect<int>(0, 0, 2, 2), Color::White, 0);
    // Draws the two upload quads now, so that the recorder sees only what follows.
    gl.device().Flush(0x1);
    Recorder recorder;
    for (int i = 0; i < 5; ++i) gl.device().Blt(a.get(), 2 * i, 0, TRect<int>(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(recorder.Count("glDrawArrays"), 0u);
    gl.device().Blt(b.get(), 0, 4, TRect<int>(0, 0, 2, 2), Color::White, 0);
    const auto draws = recorder.Calls("glDrawArrays");
    ASSERT_EQ(draws.size(), 1u);
    // Five quads of two triangles each are 5 x 6 = 30 vertices; the quad of the second image is
    // still waiting.
    EXPECT_EQ(draws[0].args, (std::vector<double>{GL_TRIANGLES, 0, 30}));
    const auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 9, 1), 0xFF112233u);
    EXPECT_EQ(gl.Pixel(pixels, 1, 5), 0xFF445566u);
    gl.device().RemoveImageRenderData(a.get());
    gl.device().RemoveImageRenderData(b.get());
}

// Caller vertices: x, y, diffuse (0 = the call's colour), specular, u, v.
struct CallerVertex {
    // The fields add up to 24 bytes with u at offset 16, as checked for 0x11C0 above. The arrays
    // are passed by a cast, so order and sizes must keep matching that format.
    float x, y;
    uint32_t diffuse, specular;
    float u, v;
};

TEST_P(GLPrimitives, DrawPrimitiveExColoursOffsetsAndLargeCalls) {
    GLDevice gl(GetParam(), 64, 64);
    ASSERT_TRUE(gl.ok());
    const uint32_t red50 = 0x80FF0000;
    // Two quads as a triangle list; the offset moves them by (2, 3) and half a pixel.
    auto quad = [](float x, float y, float w, float h, uint32_t c) {
        return std::vector<CallerVertex>{{x, y, c, 0, 0, 0},         {x + w, y, c, 0, 0, 0}, {x, y + h, c, 0, 0, 0},
                                         {x + w, y, c, 0, 0, 0},     {x + w, y + h, c, 0, 0, 0},
                                         {x, y + h, c, 0, 0, 0}};
    };
    gl.device().SetTexture(0, nullptr);
    std::vector<CallerVertex> vertices = quad(-0.5f, -0.5f, 4, 4, 0);
    const auto second = quad(9.5f, -0.5f, 4, 4, red50);
    vertices.insert(vertices.end(), second.begin(), second.end());
    // The first quad spans x from -0.5 + 2 + 0.5 = 2 to 6 and y from 3 to 7, hence the checks just
    // inside and outside those edges. Its zero diffuse takes the blue passed here, while the
    // second quad keeps its own colour.
    gl.device().DrawPrimitiveEx(0x11C0, Graphics3D::PRIM_TRIANGLES, reinterpret_cast<const ViloVertex*>(vertices.data()),
                                4, Color(0, 0, 255, 255), 0, 2, 3, false, 1);
    // A call larger than the scratch area: 4096 small triangles (98,304 bytes) down a column.
    std::vector<CallerVertex> many;
    for (int i = 0; i < 4096; ++i) {
        const float y = 20 + float(i % 40);
        const auto q = quad(39.5f, y - 0.5f, 3, 3, 0xFF00FF00);
        // Only the first three vertices are taken, the quad's upper-left triangle, which covers
        // its top-left pixel.
        many.insert(many.end(), q.begin(), q.begin() + 3);
    }
    gl.device().DrawPrimitiveEx(0x11C0, Graphics3D::PRIM_TRIANGLES, reinterpret_cast<const ViloVertex*>(many.data()),
                                4096, Color::White, 0, 0, 0, false, 1);
    const auto pixels = gl.Pixels();
    EXPECT_EQ(gl.Pixel(pixels, 2, 3), 0xFF0000FFu);
    EXPECT_EQ(gl.Pixel(pixels, 5, 6), 0xFF0000FFu);
    EXPECT_EQ(gl.Pixel(pixels, 6, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(gl.Pixel(pixels, 1, 3) & 0xFFFFFF, 0u);
    // Red at alpha 128 over black gives about 128, or 0x80, with one step allowed for rounding.
    EXPECT_LE(RgbDistance(gl.Pixel(pixels, 12, 4), 0xFF800000u), 1);
    EXPECT_EQ(gl.Pixel(pixels, 40, 59), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(pixels, 40, 20), 0xFF00FF00u);
}

// Runs the GLPrimitives tests once per API, with ApiName supplying the name suffix.
INSTANTIATE_TEST_SUITE_P(Devices, GLPrimitives, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
