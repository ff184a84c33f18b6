/*
 * Exercises the path from float vertices to filler calls: splitting strips and lists into
 * triangles, clipping, conversion to fixed point and choice of the table entry. The ShapeFrontEnd
 * tests look at the calls recorded in sCalls, so they can check vertices and indices without
 * drawing. The ShapeDrawing tests run FillTable first and then look at real pixels. The recorded
 * list is shared by the draws of a test and has to be cleared or copied between them.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

using SWHelper::SWDrawShape;
using SWHelper::XYZStruct;

// The colour passes through int32_t, so an alpha of 128 or more fills the bits above the low 32
// with ones; only the low 32 carry the colour.
XYZStruct P(float x, float y, float u = 0, float v = 0, uint32_t argb = 0xFFFFFFFF) {
    return XYZStruct{x, y, u, v, int32_t(argb)};
}

// One texel value throughout gives the image a single alpha class: opaque, half transparent or
// fully transparent. The tests hand the raw pointer to the draws, so the returned owner has to
// outlive them.
std::unique_ptr<MemoryImage> Image(int width, int height, uint32_t texel) {
    auto image = std::make_unique<MemoryImage>(nullptr);
    std::vector<uint32_t> bits(size_t(width) * size_t(height), texel);
    image->SetBits(bits.data(), width, height);
    return image;
}

// Given as x, y, width and height; large enough that most shapes here pass the clip unchanged.
const TRect<int> kWide(0, 0, 100, 100);

using ShapeFrontEnd = RecordingTable;

TEST_F(ShapeFrontEnd, StripTrianglesKeepTheFirstOnesWinding) {
    XYZStruct strip[] = {P(10, 10), P(20, 10), P(10, 20), P(20, 20), P(30, 15)};
    // One word is enough because the recorded calls draw no pixels. The pitch of 400 bytes still
    // matters: it stands for 100 pixels of 4 bytes, as wide as kWide.
    uint32_t dest[1];
    SWDrawShape(strip, 5, nullptr, Color::White, 0, kWide, dest, 400, 0x8888, false, true);
    // Odd triangles swap their last two vertices, (1, 3, 2) instead of (1, 2, 3), because the
    // strip's zigzag would otherwise turn every second triangle the other way round.
    const int expected[][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
    ASSERT_EQ(3u, sCalls.size());
    for (size_t t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Fx(strip[expected[t][k]].x), sCalls[t].vertices[k].x) << t << "," << k;
            EXPECT_EQ(Fx(strip[expected[t][k]].y), sCalls[t].vertices[k].y) << t << "," << k;
        }
    // Fewer than three vertices make no triangle, and a negative count must not turn into a huge
    // loop bound.
    for (int count : {2, 0, -7}) {
        sCalls.clear();
        SWDrawShape(strip, count, nullptr, Color::White, 0, kWide, dest, 400, 0x8888, false, true);
        EXPECT_TRUE(sCalls.empty()) << count;
    }
}

TEST_F(ShapeFrontEnd, FlagsAndFormatChooseTheFiller) {
    auto opaque = Image(4, 4, 0xFFFFFFFF);
    auto translucent = Image(4, 4, 0x80FFFFFF);
    auto transparent = Image(4, 4, 0x00FFFFFF);
    struct Case {
        MemoryImage* texture;
        Color color;
        int drawMode;
        bool blend, vertexColours;
        int format;
        // The index is a sum: 1 for blend, 2 for a colour other than white, 4 for vertex colours,
        // 8 for texture alpha, 16 for a texture, 32 per format step and 128 for draw mode 1. So 30
        // is 16 + 8 + 4 + 2. Blend brings in texture alpha even on an opaque image (25), and the
        // unknown format 0x1234 is drawn as 0x8888.
        int expected;
    } cases[] = {
        {nullptr, Color::White, 0, false, true, 0x8888, 4},
        {nullptr, Color(255, 255, 255, 254), 0, false, true, 0x8888, 6},
        {nullptr, Color::White, 0, true, false, 0x8888, 1},
        {opaque.get(), Color::White, 1, false, false, 0x8888, 144},
        {opaque.get(), Color::White, 2, false, false, 0x8888, 16},
        {opaque.get(), Color::White, 0, true, false, 0x8888, 25},
        {translucent.get(), Color::White, 0, false, false, 0x8888, 24},
        {transparent.get(), Color(0, 0, 0, 255), 0, false, true, 0x8888, 30},
        {opaque.get(), Color::White, 0, false, false, 0x888, 48},
        {opaque.get(), Color::White, 0, false, false, 0x565, 80},
        {opaque.get(), Color::White, 0, false, false, 0x555, 112},
        {opaque.get(), Color::White, 0, false, false, 0x1234, 16},
    };
    XYZStruct strip[] = {P(1, 1), P(5, 1), P(1, 5)};
    uint32_t dest[1];
    for (const Case& c : cases) {
        sCalls.clear();
        SWDrawShape(strip, 3, c.texture, c.color, c.drawMode, kWide, dest, 400, c.format, c.blend, c.vertexColours);
        ASSERT_EQ(1u, sCalls.size());
        EXPECT_EQ(c.expected, sCalls[0].index);
    }
}

TEST_F(ShapeFrontEnd, VerticesBecomeFixedPointTexelsAndChannels) {
    auto texture = Image(64, 32, 0xFFFFFFFF);
    // x and y go to 16.16 as they are: 10.5 * 65536 = 0xA8000. u and v are fractions of the
    // texture and become texels: 1.0 * 64 gives 0x400000 and 0.5 * 32 gives 0x100000. Colour bytes
    // become 16.16 channels, so alpha 0x80 is 0x800000.
    XYZStruct strip[] = {P(10.5f, 1, 1.0f, 0.5f, 0x80FF4020), P(20, 1), P(10, 9)};
    uint32_t dest[1];
    SWDrawShape(strip, 3, texture.get(), Color::White, 0, kWide, dest, 400, 0x8888, false, true);
    ASSERT_EQ(1u, sCalls.size());
    const SWVertex& v = sCalls[0].vertices[0];
    EXPECT_EQ(0xA8000, v.x);
    EXPECT_EQ(0x400000, v.u);
    EXPECT_EQ(0x100000, v.v);
    EXPECT_EQ(0x800000, v.a);
    EXPECT_EQ(0xFF0000, v.r);
    EXPECT_EQ(0x400000, v.g);
    EXPECT_EQ(0x200000, v.b);
    EXPECT_EQ(texture->GetBits(), sCalls[0].texture.bits);
    EXPECT_EQ(64u, sCalls[0].texture.width);
    EXPECT_EQ(64u * 32u, sCalls[0].texture.texelCount);
}

TEST_F(ShapeFrontEnd, RightAndBottomEdgesLieJustOutsideTheClipRectangle) {
    // Clip x 0 width 100: a vertex at 100.0 is kept as it is, one at 100.5 is cut at 100.0.
    XYZStruct kept[] = {P(100, 10), P(100, 90), P(10, 50)};
    XYZStruct cut[] = {P(100.5f, 10), P(100.5f, 90), P(10, 50)};
    uint32_t dest[1];
    SWDrawShape(kept, 3, nullptr, Color::White, 0, TRect<int>(0, 0, 100, 100), dest, 400, 0x8888, false, true);
    SWDrawShape(cut, 3, nullptr, Color::White, 0, TRect<int>(0, 0, 100, 100), dest, 400, 0x8888, false, true);
    // Two corners of the second strip are cut off and two crossings take their place, so it stays
    // a single triangle and the two draws make two calls.
    ASSERT_EQ(2u, sCalls.size());
    EXPECT_EQ(100 * kOne, sCalls[0].vertices[0].x);
    const SWVertex* clipped = sCalls[1].vertices;
    // The maximum is used because clipping may change which vertex comes first.
    EXPECT_EQ(100 * kOne, std::max({clipped[0].x, clipped[1].x, clipped[2].x}));
}

TEST_F(ShapeFrontEnd, ClippedPolygonIsDrawnAsAFanAroundItsFirstVertex) {
    XYZStruct strip[] = {P(12, 12), P(2, 5), P(5, 2)};
    const XYZStruct before[] = {strip[0], strip[1], strip[2]};
    uint32_t dest[1];
    SWDrawShape(strip, 3, nullptr, Color::White, 0, TRect<int>(0, 0, 10, 10), dest, 400, 0x8888, false, true);
    // The corner beyond the right and bottom edges leaves five vertices, and a fan over n vertices
    // has n - 2 triangles.
    ASSERT_EQ(3u, sCalls.size());
    for (const Call& call : sCalls) {
        EXPECT_EQ(0, std::memcmp(&call.vertices[0], &sCalls[0].vertices[0], sizeof(SWVertex)));
        for (const SWVertex& v : call.vertices) {
            EXPECT_LE(v.x, 10 * kOne);
            EXPECT_LE(v.y, 10 * kOne);
        }
    }
    // Clipping works on other records: the caller's strip must be unchanged after the draw.
    EXPECT_EQ(0, std::memcmp(before, strip, sizeof before));
}

TEST_F(ShapeFrontEnd, TrianglesWithAVertexThatIsNotANumberAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto texture = Image(4, 4, 0xFFFFFFFF);
    // The bad vertex belongs to the first triangle only. The second must still be drawn, and with
    // the swapped order of an odd triangle, as if the first had not been skipped.
    XYZStruct strip[] = {P(nan, 1), P(5, 1), P(1, 5), P(5, 5)};
    uint32_t dest[1];
    SWDrawShape(strip, 4, nullptr, Color::White, 0, kWide, dest, 400, 0x8888, false, true);
    EXPECT_EQ(1u, sCalls.size()); // only (1, 3, 2)

    sCalls.clear();
    XYZStruct texturedStrip[] = {P(1, 1, inf, 0), P(5, 1), P(1, 5)};
    SWDrawShape(texturedStrip, 3, texture.get(), Color::White, 0, kWide, dest, 400, 0x8888, false, false);
    SWDrawShape(texturedStrip, 3, nullptr, Color::White, 0, kWide, dest, 400, 0x8888, false, true);
    EXPECT_EQ(1u, sCalls.size()); // untextured draws ignore u and v

    sCalls.clear();
    // These positions are far beyond what 16.16 can hold, so they must be clipped as floats before
    // the conversion. No call at all would also pass; a call that is made must lie within the
    // clip.
    XYZStruct huge[] = {P(-1e30f, -1e30f), P(1e30f, 0), P(0, 1e30f)};
    SWDrawShape(huge, 3, nullptr, Color::White, 0, TRect<int>(0, 0, 10, 10), dest, 400, 0x8888, false, true);
    for (const Call& call : sCalls)
        for (const SWVertex& v : call.vertices) {
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 10 * kOne);
        }
}

// Separate triangles reach the fillers with the vertices each of them gets
// drawn alone as a strip of three, in their order: over positions inside,
// on and outside the clip rectangle, texture positions whose 16.16 form
// overflows either way, textures of odd sizes or none, vertex colours with
// bits above the low 32, vertices that are not numbers, and quads (triangles
// sharing two vertices with the one before). A strip of the same vertices
// gives the calls of its triangles drawn alone, in their order.
TEST_F(ShapeFrontEnd, SeparateTrianglesAndStripsReachTheFillersAsEachAlone) {
    auto wide = Image(7, 5, 0x80FFFFFF), tall = Image(1, 300, 0xFFFFFFFF);
    MemoryImage* textures[] = {nullptr, wide.get(), tall.get()};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // 32768 is the first whole number that 16.16 in 32 bits cannot hold, and -32768 is the lowest
    // it can. 20 and 20.5 lie on and just past the right and bottom edges of the clip below.
    const float specials[] = {0.0f, -0.0f, 1.0f, 0.999999f, -3.5f, 20.0f, 20.5f, 1e9f, -1e9f, 2147483648.0f / 65536.0f,
                              -2147483648.0f / 65536.0f, 1e30f, -1e30f, nan, inf, -inf};
    // The fixed seed repeats the same shapes in each run, so the round printed on a failure can be
    // reproduced.
    std::mt19937 random(3);
    // About one value in eight is a special one; the others are spread over the given range.
    auto pick = [&](float low, float high) {
        return random() % 8 == 0 ? specials[random() % 16] : std::uniform_real_distribution<float>(low, high)(random);
    };
    const TRect<int> clip(2, 3, 18, 17);
    uint32_t dest[1];
    int whole = 0;
    // ASSERT_EQ returns from the lambda alone: a round with a wrong number of calls is reported
    // without reading past the shorter list, and the next rounds still run.
    auto expectSameCalls = [](const std::vector<Call>& expected, const std::vector<Call>& calls, int round) {
        ASSERT_EQ(expected.size(), calls.size()) << round;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(expected[i].index, calls[i].index) << round;
            EXPECT_EQ(0, std::memcmp(expected[i].vertices, calls[i].vertices, sizeof calls[i].vertices))
                << round << " call " << i;
        }
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<XYZStruct> triangles(3 * 8);
        for (XYZStruct& v : triangles) {
            // Shifting one 32-bit number by 16 and joining another gives colours of up to 48 bits,
            // of which the draw may use only the low 32.
            v = {pick(1, 21), pick(2, 21), pick(-2, 3), pick(-2, 3), int64_t(random()) << 16 | int64_t(random())};
            // The clip runs from 2 to 2 + 18 = 20, so about a quarter of the vertices get an x of
            // exactly 2 or 20, the cases where on the edge must count as inside.
            if (random() % 4 == 0) v.x = float(clip.x + int(random() % 2) * clip.width);
            if (random() % 4 == 0) v.y = float(clip.y + int(random() % 2) * clip.height);
        }
        // Quads: every other triangle starts with the last two vertices of the one before.
        if (round % 4 < 2)
            for (size_t t = 1; t < 8; t += 2) std::copy_n(&triangles[3 * t - 2], 2, &triangles[3 * t]);
        MemoryImage* texture = textures[round % 3];
        // The periods 2 and 5 share no factor with each other or with the 3 textures, so each
        // combination of texture, colours and filter comes up within 30 rounds.
        const bool colours = round % 2, filtered = round % 5 == 0;
        sCalls.clear();
        SWHelper::SWDrawTriangles(triangles.data(), 8, texture, Color(255, 200, 100, 50), 0, clip, dest, 400, 0x8888,
                                  filtered, colours);
        // A copy is needed, since the draws one by one record into the same list.
        const std::vector<Call> together = sCalls;
        sCalls.clear();
        for (int t = 0; t < 8; ++t)
            SWDrawShape(&triangles[size_t(3 * t)], 3, texture, Color(255, 200, 100, 50), 0, clip, dest, 400, 0x8888,
                        filtered, colours);
        expectSameCalls(sCalls, together, round);
        // Adds up the calls so that the test can't pass with nearly all triangles skipped; 400
        // rounds of 8 triangles must give more than 1000.
        whole += int(sCalls.size());

        sCalls.clear();
        SWDrawShape(triangles.data(), 24, texture, Color(255, 200, 100, 50), 0, clip, dest, 400, 0x8888, filtered,
                    colours);
        const std::vector<Call> strip = sCalls;
        sCalls.clear();
        // 24 vertices make 22 strip triangles. For odd i the offsets give i, i + 2, i + 1, so the
        // triangle drawn alone has the winding it has in the strip.
        for (size_t i = 0; i + 3 <= 24; ++i) {
            XYZStruct alone[3] = {triangles[i], triangles[i + 1 + (i & 1)], triangles[i + 2 - (i & 1)]};
            SWDrawShape(alone, 3, texture, Color(255, 200, 100, 50), 0, clip, dest, 400, 0x8888, filtered, colours);
        }
        expectSameCalls(sCalls, strip, round);
    }
    EXPECT_GT(whole, 1000);
}

// A destination exactly as wide as its pitch, between two canary rows.
struct Destination {
    // Any value that a draw is unlikely to leave behind will do; it marks the rows before and
    // after the picture.
    static constexpr uint32_t kCanary = 0xA5A5A5A5;
    int width, height;
    std::vector<uint32_t> store;

    // The store has two rows more than the picture, for 10 by 8 a total of 100 pixels, with the
    // first and last row filled with the canary and the rest 0.
    Destination(int w, int h) : width(w), height(h), store(size_t(w) * size_t(h + 2), 0) {
        std::fill(store.begin(), store.begin() + w, kCanary);
        std::fill(store.end() - w, store.end(), kCanary);
    }
    // Skips the upper canary row, so a write to row -1 lands on it. There is no border at the
    // sides: a write past the last column shows up in column 0 of the next row.
    uint32_t* Bits() { return store.data() + width; }
    int Pitch() const { return width * 4; }
    uint32_t At(int x, int y) const { return store[size_t(y + 1) * size_t(width) + size_t(x)]; }
    bool CanariesIntact() const {
        return std::all_of(store.begin(), store.begin() + width, [](uint32_t p) { return p == kCanary; }) &&
               std::all_of(store.end() - width, store.end(), [](uint32_t p) { return p == kCanary; });
    }
    // Any pixel other than 0 counts as drawn, so the mask shows coverage, not colour.
    std::vector<std::string> Mask() const {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) row += At(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

TEST(ShapeDrawing, ATextureWhoseBitsChangedDrawsByItsNewAlphas) {
    FillTable();
    // Drawn opaque once, then made half transparent: the next draw blends as
    // a texture half transparent from the start does.
    MemoryImage changed;
    changed.Create(2, 2);
    std::fill(changed.GetBits(), changed.GetBits() + 4, 0xFFFFFFFFu);
    // BitsChanged has to follow each direct write to the bits, here and again after the second
    // fill, so that the draw goes by the new alphas.
    changed.BitsChanged();
    auto fresh = Image(2, 2, 0x80FFFFFF);
    XYZStruct quad[] = {P(0, 0, 0, 0), P(4, 0, 1, 0), P(0, 4, 0, 1), P(4, 4, 1, 1)};
    // Each draw gets a fresh destination of zeros, so the second one can't blend over the first
    // one's result.
    auto draw = [&](MemoryImage& texture) {
        Destination dest(4, 4);
        SWDrawShape(quad, 4, &texture, Color::White, 0, TRect<int>(0, 0, 4, 4), dest.Bits(), dest.Pitch(), 0x8888,
                    false, false);
        return dest.At(1, 1);
    };
    // This draw must come before the bits change: it lets the image be used as opaque, which the
    // next draw must not rely on.
    EXPECT_EQ(0xFFFFFFFFu, draw(changed));
    std::fill(changed.GetBits(), changed.GetBits() + 4, 0x80FFFFFFu);
    changed.BitsChanged();
    // Makes the comparison below worth something: a half transparent texture must really look
    // different from an opaque one.
    EXPECT_NE(0xFFFFFFFFu, draw(*fresh));
    EXPECT_EQ(draw(*fresh), draw(changed));
}

TEST(ShapeDrawing, QuadOverTheClipFillsItsLastColumnAndRow) {
    FillTable();
    Destination dest(10, 8);
    XYZStruct quad[] = {P(-3, -3), P(30, -3), P(-3, 30), P(30, 30)};
    // x 2 with width 6 covers columns 2 to 7, and y 3 with height 4 covers rows 3 to 6. The last
    // column and row are drawn, the ones at 8 and 7 are not.
    SWDrawShape(quad, 4, nullptr, Color::White, 0, TRect<int>(2, 3, 6, 4), dest.Bits(), dest.Pitch(), 0x8888, false,
                true);
    const std::vector<std::string> expected = {"..........", "..........", "..........", "..######..",
                                               "..######..", "..######..", "..######..", ".........."};
    EXPECT_EQ(expected, dest.Mask());
    Destination outside(10, 8);
    XYZStruct left[] = {P(-9, 0), P(-1, 0), P(-5, 8)};
    SWDrawShape(left, 3, nullptr, Color::White, 0, TRect<int>(0, 0, 10, 8), outside.Bits(), outside.Pitch(), 0x8888,
                false, true);
    EXPECT_EQ(std::vector<std::string>(8, ".........."), outside.Mask());
}

TEST(ShapeDrawing, ClipIsKeptToTheDestinationColumnsAndTheFixedPointRange) {
    FillTable();
    Destination dest(8, 6);
    XYZStruct quad[] = {P(-50, -50), P(50, -50), P(-50, 50), P(50, 50)};
    // The clip reaches past the destination on three sides. The pitch of 32 bytes limits it to 8
    // columns and negative positions are cut at 0, while y -3 with height 9 ends at row 6, the
    // destination's own height.
    SWDrawShape(quad, 4, nullptr, Color::White, 0, TRect<int>(-5, -3, 100, 9), dest.Bits(), dest.Pitch(), 0x8888, false,
                true);
    EXPECT_EQ(std::vector<std::string>(6, "########"), dest.Mask());
    EXPECT_TRUE(dest.CanariesIntact());
    Destination none(8, 6);
    // An empty clip and a negative pitch both have to draw nothing.
    SWDrawShape(quad, 4, nullptr, Color::White, 0, TRect<int>(0, 0, 0, 6), none.Bits(), none.Pitch(), 0x8888, false,
                true);
    SWDrawShape(quad, 4, nullptr, Color::White, 0, TRect<int>(0, 0, 8, 6), none.Bits(), -none.Pitch(), 0x8888, false,
                true);
    EXPECT_EQ(std::vector<std::string>(6, "........"), none.Mask());
}

TEST(ShapeDrawing, EveryFormatIsReachedByItsCode) {
    FillTable();
    XYZStruct quad[] = {P(0, 0), P(2, 0), P(0, 2), P(2, 2)};
    // The canvas type must match the pixel size of the format, hence one loop for the 4-byte
    // formats and one for the 2-byte ones. White in 0x555 is 0x7FFF, as its top bit is not used.
    for (auto [format, expected] : {std::pair{0x8888, 0xFFFFFFFFu}, std::pair{0x888, 0xFFFFFFFFu}}) {
        Canvas<uint32_t> canvas(2, 2);
        SWDrawShape(quad, 4, nullptr, Color::White, 0, TRect<int>(0, 0, 2, 2), canvas.Bits(), int(canvas.Pitch()),
                    format, false, true);
        EXPECT_EQ(expected, canvas.At(1, 1)) << std::hex << format;
    }
    for (auto [format, expected] : {std::pair{0x565, 0xFFFF}, std::pair{0x555, 0x7FFF}}) {
        Canvas<uint16_t> canvas(2, 2);
        SWDrawShape(quad, 4, nullptr, Color::White, 0, TRect<int>(0, 0, 2, 2), canvas.Bits(), int(canvas.Pitch()),
                    format, false, true);
        EXPECT_EQ(expected, canvas.At(1, 1)) << std::hex << format;
        EXPECT_TRUE(canvas.BorderIntact());
    }
}

// Many triangles clipped at every edge, drawn additively so that each one counts.
void DrawClippedShapes(Canvas<uint32_t>& canvas, MemoryImage* texture) {
    // The offsets repeat only after 17 * 13 = 221 steps, which gives many different cuts. The clip
    // lies inside the 32 by 32 canvas, with a margin on all sides.
    for (int i = 0; i < 300; ++i) {
        float s = float(i % 17), t = float(i % 13);
        XYZStruct strip[] = {P(-10 + s, -8 + t, 0, 0), P(40 - t, 5 + s, 1, 0), P(3 + t, 45 - s, 0, 1),
                             P(35 + s, 38 - t, 1, 1)};
        SWDrawShape(strip, 4, texture, Color::White, 1, TRect<int>(1, 2, 28, 25), canvas.Bits(), int(canvas.Pitch()),
                    0x888, false, false);
    }
}

TEST(ShapeDrawing, ThreadsClipWithoutSharingScratchVertices) {
    // The table is filled once, before the threads start, because they share it; they share the
    // texture too, but each draws on its own canvas.
    FillTable();
    // A texel of 2 adds at most 2 per layer, so a channel needs at least 128 layers to reach 255
    // and a lost or doubled triangle shows up in the sums below that.
    auto texture = Image(2, 2, 0xFF020202);
    Canvas<uint32_t> reference(32, 32);
    DrawClippedShapes(reference, texture.get());
    Canvas<uint32_t> a(32, 32), b(32, 32);
    std::thread first([&] { DrawClippedShapes(a, texture.get()); });
    std::thread second([&] { DrawClippedShapes(b, texture.get()); });
    // Both threads have to end before their canvases are read. A scratch vertex overwritten by the
    // other thread would move an edge and make a canvas differ from the reference.
    first.join();
    second.join();
    EXPECT_EQ(reference.Mask(), a.Mask());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(reference.At(x, y), a.At(x, y));
            EXPECT_EQ(reference.At(x, y), b.At(x, y));
        }
}

} // namespace
} // namespace Vilo::SWTest
