/*
 * Checks the image classes, the exact-palette quantiser and the triangle representations through
 * their public fields as well as their calls. Most tests follow one path: SetBits or Create fills
 * the 32-bit store, a commit settles the flags and builds the triangle levels, and later calls
 * derive run tables, native words or a palette from that store. Some of these forms replace the
 * store, and GetBits brings it back, so the order of a direct look at a field and a GetBits call
 * matters. Tests that need colour masks or render flags attach a stub driver through NativeApp;
 * the others pass a null app.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Quantize.h"
#include "framework/platform/ios/IGraphicsDriver.h"

namespace Vilo::testing {
namespace {

// The word expected directly behind the last pixel, at index width * height. A 0 x 0 image has it
// at index 0.
constexpr uint32_t kGuard = 0x4BEEFADE;

// Goes through GetBits, so it has a side effect: after a purge or a successful Palletize this call
// rebuilds the store. Check mBits, mPalette or mPalettized before calling it. The guard word is
// not part of the copy.
std::vector<uint32_t> Bits(MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + image.mWidth * image.mHeight);
}

// Widened to int so that a failed comparison prints numbers rather than characters.
std::vector<int> Runs(MemoryImage& image) {
    const uint8_t* runs = image.GetRLAlphaData();
    return std::vector<int>(runs, runs + image.mWidth * image.mHeight);
}

// ---- Image base ------------------------------------------------------------

TEST(ImageBase, CelsOfAGrid) {
    Image image;
    EXPECT_EQ(image.GetCelCount(), 1);
    EXPECT_EQ(image.GetCelRect(0), TRect<int>(0, 0, 0, 0));
    image.mWidth = 256;
    image.mHeight = 64;
    image.mCelCols = 4;
    EXPECT_EQ(image.GetCelWidth(), 64);
    EXPECT_EQ(image.GetCelCount(), 4);
    // Index 5 in a grid of 4 columns is column 1, row 1, hence x = 64 and y = 64, although the
    // image has only one row.
    EXPECT_EQ(image.GetCelRect(5), TRect<int>(64, 64, 64, 64)); // past the last cel: unchecked
    EXPECT_EQ(image.GetCelRect(2, 0), TRect<int>(128, 0, 64, 64));
    image.mCelCols = 0; // an empty grid: no cels, no division by zero
    EXPECT_EQ(image.GetCelWidth(), 0);
    EXPECT_EQ(image.GetCelRect(3), TRect<int>(0, 0, 0, 0));
}

TEST(ImageBase, FlagsKeepTheLow32Bits) {
    Image image;
    // Bit 32 is set on purpose and must be dropped, leaving 0x10. The literal needs an unsigned
    // long of 64 bits.
    image.ReplaceImageFlags(0x1'0000'0010ul);
    EXPECT_EQ(image.GetImageFlags(), uint32_t(IMGFLAG_RENDERTARGET));
    // Only 0x10 is set, yet the mask 0x90 matches: one shared bit is enough, not the whole mask.
    EXPECT_TRUE(image.HasImageFlag(0x90));
    image.ReplaceImageFlags(IMGFLAG_NOTRIREP);
    EXPECT_TRUE(image.HasImageFlag(0x90));
    EXPECT_FALSE(image.HasImageFlag(IMGFLAG_ATLAS));
    EXPECT_FALSE(image.CreateRenderData()); // no memory image, no device
}

TEST(AnimInfo, Compute) {
    struct Case {
        uint32_t mode;
        int delay, cels, begin, end;
        // Loaded into mFrameDelays before Compute, which trims and fills it. With delay 4 and 3
        // cels, {7, 0, -2, 9, 9} becomes {7, 4, 4}: entries of zero or less take the default delay
        // and the surplus is dropped, for a cycle of 15.
        std::vector<int> perFrame;
        // Ping-pong over n cels plays up and back without repeating either end, 2n - 2 frames: 4
        // cels give 0 1 2 3 2 1. One cel needs no map. A begin or end delay replaces the first or
        // last entry, so 10 + 3 + 3 + 3 + 20 = 39.
        std::vector<int> expectedMap, expectedDelays;
        // Zero cels and zero delay still give one frame and a cycle of 1. In the large ping-pong
        // case 6 * 1627967032 is 9767802192, which wraps to the positive 1177867600 in 32 bits, so
        // looking for a negative result would not notice the overflow.
        int expectedFrames, expectedCycle;
    } cases[] = {
        {AnimInfo::ANIM_PINGPONG, 2, 4, 0, 0, {}, {0, 1, 2, 3, 2, 1}, {}, 6, 12},
        {AnimInfo::ANIM_PINGPONG, 2, 1, 0, 0, {}, {}, {}, 1, 2},
        {AnimInfo::ANIM_LOOP, 3, 5, 10, 20, {}, {}, {10, 3, 3, 3, 20}, 5, 39},
        {AnimInfo::ANIM_ONCE, 0, 0, 0, 0, {}, {}, {}, 1, 1},
        {AnimInfo::ANIM_LOOP, 4, 3, 0, 0, {7, 0, -2, 9, 9}, {}, {7, 4, 4}, 3, 15},
        // Cycles past an int stop at INT_MAX.
        {AnimInfo::ANIM_PINGPONG, 1627967032, 4, 0, 0, {}, {0, 1, 2, 3, 2, 1}, {}, 6, INT_MAX},
        {AnimInfo::ANIM_LOOP, 1, 2, 0, 0, {INT_MAX, INT_MAX}, {}, {INT_MAX, INT_MAX}, 2, INT_MAX},
    };
    for (const Case& c : cases) {
        AnimInfo anim;
        anim.mPlayMode = c.mode;
        anim.mDelayPerFrame = c.delay;
        anim.mFrameDelays = c.perFrame;
        // Compute reads the mode, the default delay and the per-frame delays, so they have to be
        // set first.
        anim.Compute(c.cels, c.begin, c.end);
        EXPECT_EQ(anim.mFrameMap, c.expectedMap);
        EXPECT_EQ(anim.mFrameDelays, c.expectedDelays);
        EXPECT_EQ(anim.mFrameCount, c.expectedFrames);
        EXPECT_EQ(anim.mCycleTime, c.expectedCycle);
    }
}

// Counts read from a file are bounded before the frame tables are grown: a
// strip has at most an image side of cels, and a refused count leaves the
// timing as it was.
TEST(AnimInfo, FrameTablesStayWithinAnImage) {
    AnimInfo widest;
    widest.mPlayMode = AnimInfo::ANIM_PINGPONG;
    // Exactly kMaxImageSide cels is still accepted; the refusal below starts at one more.
    ASSERT_TRUE(widest.Compute(kMaxImageSide, 0, 7));
    EXPECT_EQ(widest.mFrameCount, 2 * kMaxImageSide - 2);
    EXPECT_EQ(widest.mFrameDelays.back(), 7);

    // One object goes through three refusals, so the default values checked at the end show that
    // none of them left a partial result.
    AnimInfo tooMany;
    tooMany.mPlayMode = AnimInfo::ANIM_LOOP;
    EXPECT_FALSE(tooMany.Compute(888888888, 0, 5));
    EXPECT_FALSE(tooMany.Compute(kMaxImageSide + 1, 0, 0));
    // A frame map that already holds kMaxAnimFrames entries makes even two cels too many.
    tooMany.mFrameMap.assign(size_t(kMaxAnimFrames), 0);
    EXPECT_FALSE(tooMany.Compute(2, 0, 0));
    EXPECT_EQ(tooMany.mFrameCount, 1);
    EXPECT_TRUE(tooMany.mFrameDelays.empty());
    EXPECT_EQ(tooMany.mCycleTime, 0);

    AnimInfo delays;
    EXPECT_FALSE(delays.SetPerFrameDelay(kMaxAnimFrames, 5));
    EXPECT_FALSE(delays.SetPerFrameDelay(-1, 5));
    EXPECT_TRUE(delays.mFrameDelays.empty());
    // The first argument is an index, so the highest valid one is kMaxAnimFrames - 1. Setting it
    // grows the table to index + 1 entries.
    EXPECT_TRUE(delays.SetPerFrameDelay(kMaxAnimFrames - 1, 5));
    EXPECT_EQ(delays.mFrameDelays.size(), size_t(kMaxAnimFrames));
}

// ---- Storage ---------------------------------------------------------------

TEST(MemoryImageStore, SetBitsCopiesReusesAndGuards) {
    MemoryImage image(nullptr);
    std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6};
    image.SetBits(pixels.data(), 3, 2, true);
    // Kept as a raw pointer so that the later call with the same size can be shown to reuse this
    // allocation.
    const uint32_t* store = image.GetBits();
    EXPECT_EQ(Bits(image), pixels);
    EXPECT_EQ(store[6], kGuard);

    int changes = image.mBitsChangedCount;
    image.SetBits(image.GetBits(), 3, 2, true); // its own store: nothing at all
    EXPECT_EQ(image.mBitsChangedCount, changes);

    std::vector<uint32_t> other = {9, 8, 7, 6, 5, 4};
    image.SetBits(other.data(), 3, 2, true);
    EXPECT_EQ(image.GetBits(), store) << "same size reuses the store";
    // Swapped sides keep the pixel count at 6, so the guard stays at index 6 while the row length
    // changes.
    image.SetBits(other.data(), 2, 3, true);
    EXPECT_EQ(Bits(image), other);
    EXPECT_EQ(image.GetBits()[6], kGuard);
}

TEST(MemoryImageStore, CreateGivesZerosUntilCommitted) {
    MemoryImage image(nullptr);
    image.Create(4, 4);
    EXPECT_EQ(Bits(image), std::vector<uint32_t>(16, 0));
    EXPECT_EQ(image.GetBits()[16], kGuard);
    // Both flags start out true, the cautious answer, although no zero pixel is translucent. Only
    // a commit looks at the pixels and narrows them.
    EXPECT_TRUE(image.mAnyTransparent);
    EXPECT_TRUE(image.mAnyTranslucent);

    // Even with no pixels GetBits returns a real pointer, so callers need no null check for an
    // empty image.
    MemoryImage empty(nullptr);
    ASSERT_NE(empty.GetBits(), nullptr);
    EXPECT_EQ(empty.GetBits()[0], kGuard);
}

TEST(MemoryImageStore, SizesBeyondTheLimitGiveAnEmptyImage) {
    MemoryImage image(nullptr);
    // The pairs fail for different reasons: 65535 * 65535 does not fit an int, two have a negative
    // side, 70000 is too long a side, and 16384 x 16384 has valid sides but too large an area,
    // 2^28 pixels.
    for (auto [w, h] : {std::pair{65535, 65535}, {-4, 4}, {4, -1}, {70000, 1}, {16384, 16384}}) {
        image.Create(w, h);
        EXPECT_EQ(image.mWidth, 0) << w << "x" << h;
        EXPECT_EQ(image.mHeight, 0);
        EXPECT_NE(image.GetBits(), nullptr);
    }
    uint32_t one = 7;
    // 2^20 * 2^20 is 2^40, which becomes 0 in 32 bits. The size must be refused before any pixel
    // is read, because the source holds a single word.
    image.SetBits(&one, 1 << 20, 1 << 20, true);
    EXPECT_EQ(image.mWidth, 0);
    // A refused size does not spoil the object: the next valid Create works, and 16384 is an
    // allowed side.
    image.Create(16384, 2);
    EXPECT_EQ(image.mWidth, 16384);
}

TEST(MemoryImageStore, CommitSettlesTheTransparencyFlags) {
    struct Case {
        // Transparent means some alpha is 0, translucent that some alpha lies strictly between 0
        // and 255. Colour does not count: 0x00FFFFFF is transparent only.
        std::vector<uint32_t> pixels;
        bool transparent, translucent;
    } cases[] = {
        {{0x00000000, 0x80000000, 0xFF000000}, true, true},
        {{0xFF000000, 0xFFFFFFFF, 0xFF123456}, false, false},
        {{0x00FFFFFF, 0xFF000000, 0xFF000000}, true, false},
    };
    for (const Case& c : cases) {
        MemoryImage image(nullptr);
        image.SetBits(c.pixels.data(), 3, 1, true);
        EXPECT_EQ(image.mAnyTransparent, c.transparent);
        EXPECT_EQ(image.mAnyTranslucent, c.translucent);
    }
    // A mode set beforehand wins over the scan. These pixels include one of alpha 0, yet
    // mAnyTransparent stays false.
    MemoryImage forced(nullptr);
    forced.SetImageMode(false, true);
    forced.SetBits(cases[0].pixels.data(), 3, 1, true);
    EXPECT_FALSE(forced.mAnyTransparent);
    EXPECT_TRUE(forced.mAnyTranslucent);
}

TEST(MemoryImageStore, AlphaRunTable) {
    MemoryImage image(nullptr);
    std::vector<uint32_t> row = {0, 0, 0, 0xFF000000, 0xFF000000, 0x80000000};
    image.SetBits(row.data(), 6, 1, true);
    // Each entry counts the pixels from there to the end of its run, so a run of three reads 3, 2,
    // 1. Alpha 0x80 ends the run of 0xFF pixels.
    EXPECT_EQ(Runs(image), (std::vector<int>{3, 2, 1, 2, 1, 1}));

    std::vector<uint32_t> opaque(300 * 2, 0xFF000000);
    opaque[300] = 0; // second row: runs never continue from the row above
    image.SetBits(opaque.data(), 300, 2, true);
    std::vector<int> runs = Runs(image);
    // Entries are bytes, so long runs stop at 255. Pixel 45 has exactly 255 pixels left in its
    // row; from pixel 46 on the true count fits.
    for (int i = 0; i < 46; ++i) EXPECT_EQ(runs[size_t(i)], 255);
    for (int i = 46; i < 300; ++i) EXPECT_EQ(runs[size_t(i)], 300 - i);
    EXPECT_EQ(runs[300], 1);
    EXPECT_EQ(runs[301], 255);

    // All five pixels are opaque, but each is a row of its own, so no run is longer than 1.
    image.SetBits(opaque.data(), 1, 5, true);
    EXPECT_EQ(Runs(image), std::vector<int>(5, 1));
}

TEST(MemoryImageStore, ParentPixelsAreCopiedAndClippedToTheParent) {
    MemoryImage parent(nullptr);
    std::vector<uint32_t> pixels(16);
    for (uint32_t i = 0; i < 16; ++i) pixels[i] = 0xFF000000 | i;
    parent.SetBits(pixels.data(), 4, 4, true);
    MemoryImage child(nullptr);
    child.mParentImage = &parent;
    child.mParentLeft = 2;
    child.mParentTop = 1;
    child.Create(3, 2);
    // Each parent pixel carries its own index. Child row 0 starts at 1 * 4 + 2 = 6 and row 1 at
    // 10; the third column would be parent x = 4, outside its width, and stays 0.
    EXPECT_EQ(Bits(child), (std::vector<uint32_t>{0xFF000006, 0xFF000007, 0, 0xFF00000A, 0xFF00000B, 0}));
}

// A graphics driver whose display keeps 8-bit channels at shifts 16, 8 and 0.
struct NativeApp {
    struct Driver : IGraphicsDriver {
        unsigned long mFlags = 0;
        Driver() {
            mRedMask = 0xFF0000, mGreenMask = 0xFF00, mBlueMask = 0xFF;
            mRedBits = mGreenBits = mBlueBits = 8;
            mRedShift = 16, mGreenShift = 8, mBlueShift = 0;
        }
        RenderDevice3D* GetRenderDevice3D() override { return nullptr; }
        RenderDevice* GetRenderDevice() override { return nullptr; }
        unsigned long GetRenderModeFlags() override { return mFlags; }
    };
    // Declared before mApp, so it outlives it: members are destroyed in reverse order and mApp
    // holds a plain pointer to this driver.
    Driver mDriver;
    ViloAppBase mApp;
    NativeApp() { mApp.mGraphicsDriver = &mDriver; }
    // Runs before the members are destroyed, so the app is torn down with no driver attached.
    ~NativeApp() { mApp.mGraphicsDriver = nullptr; }
};

TEST(MemoryImageNative, PremultipliedFormsFromStoreAndPalette) {
    NativeApp app;
    MemoryImage image(&app.mApp);
    std::vector<uint32_t> pixels = {0xFF804020, 0x80FF0000, 0x00FFFFFF};
    image.SetBits(pixels.data(), 3, 1, true);
    const uint32_t* native = image.GetNativeAlphaData(&app.mDriver);
    EXPECT_EQ(native[0], 0xFF804020u); // (c + 1) * 255 >> 8 = c
    EXPECT_EQ(native[1], 0x80800000u); // (256 * 128) >> 8
    EXPECT_EQ(native[2], 0x00000000u);
    // The opaque and the half-transparent pixel share one additive run here, whereas the alpha run
    // table splits 0xFF from 0x80. The all-zero native word starts a new run.
    const uint8_t* additive = image.GetRLAdditiveData(&app.mDriver);
    EXPECT_EQ(std::vector<int>(additive, additive + 3), (std::vector<int>{2, 1, 1}));

    // From here the native words come from the palette. Its rounding adds one to the other factor,
    // but both routes must give 0x80 for red.
    ASSERT_TRUE(image.Palletize());
    native = image.GetNativeAlphaData(&app.mDriver);
    EXPECT_EQ(native[1], 0x80800000u); // (255 * 129) >> 8
    EXPECT_EQ(app.mApp.mMemoryImageSet.count(&image), 1u);
}

TEST(MemoryImageNative, PurgeKeepsAColourNativeFormAndRebuildsTheStore) {
    NativeApp app;
    MemoryImage image(&app.mApp);
    std::vector<uint32_t> pixels = {0xFF804020, 0x80FF0000, 0x00FFFFFF};
    image.SetBits(pixels.data(), 3, 1, true);
    // Builds the alpha run table now, so that the end of the test can tell which call frees it:
    // DeleteNativeData leaves it, DeleteSWBuffers does not.
    image.GetRLAlphaData();
    image.PurgeBits();
    // Looks at the field itself, since GetBits would rebuild the store and hide the purge.
    EXPECT_EQ(image.mBits, nullptr);
    // Un-premultiplied from the native words; alpha 0 comes back as transparent black.
    EXPECT_EQ(Bits(image), (std::vector<uint32_t>{0xFF804020, 0x80FF0000, 0}));

    image.DeleteNativeData();
    EXPECT_NE(image.mRLAlphaData, nullptr);
    image.DeleteSWBuffers();
    EXPECT_EQ(image.mRLAlphaData, nullptr);
}

TEST(MemoryImageNative, PurgeWithoutAColourLayoutKeepsTheStore) {
    MemoryImage image(nullptr);
    std::vector<uint32_t> pixels = {0xFF804020};
    image.SetBits(pixels.data(), 1, 1, true);
    // With no app there are no colour masks to build a native form from, so the pixels could not
    // be recovered. The store stays and only the request is recorded.
    image.PurgeBits();
    EXPECT_EQ(Bits(image), pixels);
    EXPECT_TRUE(image.mPurgeRequested);
}

// ---- Quantisation ----------------------------------------------------------

TEST(Quantize, ExactPalettesOfUpTo256Values) {
    std::vector<uint32_t> pixels(257);
    // The low byte alone makes the first 256 values distinct. Pixel 256 has low byte 0 like pixel
    // 0, but 256 * 7919 % 4096 = 3840 sets higher bits, so it is a 257th value and the second call
    // must fail.
    for (uint32_t i = 0; i < 257; ++i) pixels[i] = 0xFF000000 | (i * 7919u % 4096u) << 8 | i % 256;
    std::vector<uint8_t> indices(257);
    uint32_t palette[256];
    EXPECT_TRUE(Quantize8Bit(pixels.data(), 256, 1, indices.data(), palette));
    for (size_t i = 0; i < 256; ++i) EXPECT_EQ(palette[indices[i]], pixels[i]);
    EXPECT_FALSE(Quantize8Bit(pixels.data(), 257, 1, indices.data(), palette));

    // The same red with two alphas takes two entries, because the whole 32-bit word is compared.
    // Entries are numbered by first appearance, so the third pixel gets index 0 again.
    const uint32_t twoAlphas[] = {0x80FF0000, 0xFFFF0000, 0x80FF0000};
    EXPECT_TRUE(Quantize8Bit(twoAlphas, 3, 1, indices.data(), palette));
    EXPECT_EQ(palette[0], 0x80FF0000u);
    EXPECT_EQ(palette[1], 0xFFFF0000u);
    EXPECT_EQ(indices[2], 0);
    EXPECT_TRUE(Quantize8Bit(twoAlphas, 0, 0, indices.data(), palette));
}

TEST(Quantize, PalletizeSwitchesFormOrLeavesTheImageAlone) {
    MemoryImage image(nullptr);
    std::vector<uint32_t> many(257);
    for (uint32_t i = 0; i < 257; ++i) many[i] = 0xFF000000 | i;
    image.SetBits(many.data(), 257, 1, true);
    EXPECT_FALSE(image.Palletize());
    EXPECT_FALSE(image.mPalettized);
    EXPECT_EQ(Bits(image), many);

    std::vector<uint32_t> few = {0xFF00FF00, 0x00000000, 0xFF00FF00, 0x80FF0000};
    image.SetBits(few.data(), 2, 2, true);
    ASSERT_TRUE(image.Palletize());
    EXPECT_TRUE(image.mPalettized);
    EXPECT_EQ(image.mBits, nullptr);
    uint32_t* palette = image.mPalette.get();
    // A repeated call succeeds without building anew: the palette pointer is unchanged.
    EXPECT_TRUE(image.Palletize());
    EXPECT_EQ(image.mPalette.get(), palette);
    EXPECT_EQ(Bits(image), few) << "the store comes back from the palette";
    // Must come after the Bits call above, which rebuilt the store and gave up the palette.
    EXPECT_EQ(image.mPalette, nullptr);
}

// ---- Triangle representations ------------------------------------------------

MemoryImage::TriRep::Tri* TrisOf(MemoryImage& image, bool additive, int cel, int* count) {
    MemoryImage::TriRep& rep = additive ? image.mAdditiveTriRep : image.mNormalTriRep;
    MemoryImage::TriRep::Level* level = rep.GetLevelForScreenSpaceUsage(0.5f, false);
    // Returns without touching count, so callers that check it preset it themselves.
    if (!level) return nullptr;
    return level->GetRegionTrisPtr(count, &image, image.GetCelRect(cel), false);
}

// A w x h image, transparent but for an opaque rectangle.
void RectangleImage(MemoryImage& image, int w, int h, TRect<int> opaque) {
    std::vector<uint32_t> pixels(size_t(w * h), 0);
    for (int y = opaque.y; y < opaque.y + opaque.height; ++y)
        for (int x = opaque.x; x < opaque.x + opaque.width; ++x) pixels[size_t(y * w + x)] = 0xFFFFFFFF;
    // This commit also builds the triangle levels, which is why tests can inspect the tri-reps
    // right after this helper.
    image.SetBits(pixels.data(), w, h, true);
}

TEST(TriRep, RectangularCoverageGivesTwoTriangles) {
    // Grown by one pixel, the opaque pixels 21..42 x 17..46 cover exactly the
    // grid cells 5..10 x 4..11 (4 pixels a cell): a rectangle of cells.
    MemoryImage image(nullptr);
    RectangleImage(image, 64, 64, TRect<int>(21, 17, 22, 30));
    int count = -1;
    MemoryImage::TriRep::Tri* tris = TrisOf(image, false, 0, &count);
    ASSERT_NE(tris, nullptr);
    ASSERT_EQ(count, 2);
    // Two triangles have six vertices, and the set merges the shared ones into four corners.
    // Positions are fractions of the image size; multiples of 4/64 are exact in a float, so
    // comparing them for equality works.
    std::set<std::pair<float, float>> corners;
    for (int t = 0; t < count; ++t)
        for (const auto& v : tris[t].mVertices) {
            corners.insert({v.x * 64, v.y * 64});
            EXPECT_FLOAT_EQ(v.x, v.u); // no atlas: positions and texture coordinates agree
        }
    EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{20, 16}, {44, 16}, {20, 48}, {44, 48}}));
    EXPECT_FALSE(image.mAdditiveTriRep.mLevels.empty());
}

TEST(TriRep, LevelsAndRegionsFollowTheirRules) {
    MemoryImage image(nullptr);
    RectangleImage(image, 64, 64, TRect<int>(0, 0, 64, 64)); // fully opaque: no normal tri-rep needed
    EXPECT_TRUE(image.mNormalTriRep.mLevels.empty());
    int count = -1;
    EXPECT_EQ(TrisOf(image, true, 0, &count), nullptr);
    EXPECT_EQ(count, 0) << "an additive level exists, but a fully covered cel has no triangles";

    RectangleImage(image, 31, 64, TRect<int>(4, 4, 8, 8));
    EXPECT_TRUE(image.mNormalTriRep.mLevels.empty()) << "narrower than 32 pixels";
    // The width limit keeps the commit from building levels, but a direct call on the same image
    // succeeds.
    EXPECT_TRUE(image.BuildTriRep(&image.mNormalTriRep, false, true));

    RectangleImage(image, 128, 64, TRect<int>(8, 8, 8, 8));
    image.mCelCols = 2;
    // The helper has already committed with one column. A changed grid needs a new change and
    // commit before the regions match the two cels.
    image.BitsChanged();
    image.CommitBits();
    MemoryImage::TriRep::Level* level = image.mNormalTriRep.GetLevelForScreenSpaceUsage(0.0011f, false);
    ASSERT_NE(level, nullptr);
    // The usage limit is exclusive: exactly 0.001 gets no level, while 0.0011 does.
    EXPECT_EQ(image.mNormalTriRep.GetLevelForScreenSpaceUsage(0.001f, false), nullptr);
    EXPECT_EQ(level->mRegions.size(), 2u);
    count = -1;
    EXPECT_NE(level->GetRegionTrisPtr(&count, &image, TRect<int>(0, 0, 64, 64), false), nullptr);
    EXPECT_EQ(level->GetRegionTrisPtr(&count, &image, TRect<int>(64, 0, 64, 64), false), nullptr);
    EXPECT_EQ(count, 0) << "the second cel is empty";
    count = -1;
    // Regions are found by the exact cel rectangle, and 63 is not the cel width of 64. The count
    // tells the two null results apart: 0 for a cel without triangles, unchanged for no such
    // region.
    EXPECT_EQ(level->GetRegionTrisPtr(&count, &image, TRect<int>(0, 0, 63, 64), false), nullptr);
    EXPECT_EQ(count, -1) << "a rectangle that is no cel leaves the count alone";

    image.BitsChanged();
    // BitsChanged alone discards the levels, before any commit.
    EXPECT_TRUE(image.mNormalTriRep.mLevels.empty());
    image.mCelCols = 0; // an empty grid has no regions and no crash
    image.CommitBits();
    EXPECT_TRUE(image.mNormalTriRep.mLevels.empty());
}

TEST(TriRep, FlagsAndRenderModeSuppressTheBuild) {
    MemoryImage image(nullptr);
    image.AddImageFlags(IMGFLAG_NOTRIREP);
    RectangleImage(image, 64, 64, TRect<int>(8, 8, 8, 8));
    EXPECT_TRUE(image.mNormalTriRep.mLevels.empty());

    NativeApp app;
    app.mDriver.mFlags = IGraphicsDriver::RENDERMODEF_NOTRIREPS;
    // Needs the app, since the render mode flags are read from its driver. They are set before the
    // pixels arrive because the commit already tries to build.
    MemoryImage registered(&app.mApp);
    RectangleImage(registered, 64, 64, TRect<int>(8, 8, 8, 8));
    EXPECT_FALSE(registered.BuildTriReps(true));
    EXPECT_TRUE(registered.mNormalTriRep.mLevels.empty());
}

TEST(TriRep, IrregularShapesTriangulateWithoutLeavingTheGrid) {
    // A disc and a ring: round outlines, corner steps and two groups per row.
    MemoryImage image(nullptr);
    std::vector<uint32_t> pixels(96 * 96, 0);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // Keeps pixels at distances strictly between 20 and 40 from (48, 48), so the shape
            // spans 9 to 87 on both axes. Rows through the hole have two separate opaque
            // stretches.
            int dx = x - 48, dy = y - 48, d2 = dx * dx + dy * dy;
            if (d2 < 40 * 40 && d2 > 20 * 20) pixels[size_t(y * 96 + x)] = 0xFF808080;
        }
    image.SetBits(pixels.data(), 96, 96, true);
    int count = 0;
    MemoryImage::TriRep::Tri* tris = TrisOf(image, false, 0, &count);
    ASSERT_NE(tris, nullptr);
    EXPECT_GT(count, 4);
    for (int t = 0; t < count; ++t) {
        const auto& v = tris[t].mVertices;
        // Twice the signed area. With y pointing down, a positive value is clockwise on screen;
        // zero is allowed, so a degenerate triangle passes but a flipped one does not.
        float winding = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
        EXPECT_GE(winding, 0.0f);
        for (const auto& p : v) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 1.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 1.0f);
        }
    }
}

} // namespace
} // namespace Vilo::testing
