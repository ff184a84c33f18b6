#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/render/DeviceImage.h"
#include "framework/render/tests/TestGraphicsDriver.h"

namespace Vilo::testing {
namespace {

const std::vector<uint32_t> kPixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF000000};

TEST(DeviceImage, RegistersWithItsDriverForItsLifetime) {
    SurfaceApp app;
    DeviceImage* seen = nullptr;
    {
        DeviceImage image(&app.mApp);
        seen = &image;
        EXPECT_EQ(image.graphicsDriver, &app.mDriver);
        EXPECT_EQ(app.mDriver.mImages.count(seen), 1u);
        EXPECT_EQ(image.AsDeviceImage(), &image);
    }
    EXPECT_EQ(app.mDriver.mImages.count(seen), 0u);

    // Without a driver it is a plain memory image that has nothing to lock.
    DeviceImage orphan(nullptr);
    EXPECT_EQ(orphan.graphicsDriver, nullptr);
    EXPECT_FALSE(orphan.LockSurface());
}

TEST(DeviceImage, NestedLocksLockTheSurfaceOnce) {
    SurfaceApp app;
    auto image = app.Image(3, 2, kPixels);
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    MemorySurface& surface = SurfaceOf(*image);
    EXPECT_EQ(image->lockCount, 2);
    EXPECT_EQ(surface.mLocks, 1);
    EXPECT_EQ(image->surfaceDesc.pixels, surface.mPixels.data());
    EXPECT_EQ(surface.imageFlags, image->GetImageFlags());
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(surface.mUnlocks, 0);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(surface.mUnlocks, 1);
    EXPECT_EQ(image->lockCount, 0);
    // An unlock too many leaves the count where it is.
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->lockCount, 0);
    EXPECT_EQ(surface.mUnlocks, 1);
    ASSERT_TRUE(image->LockSurface());
    EXPECT_EQ(surface.mLocks, 2);
    image->UnlockSurface();
}

TEST(DeviceImage, LockFailures) {
    SurfaceApp app;
    // A render target of a 3D driver is the GPU's: neither call touches the count.
    app.mDriver.mIs3D = true;
    auto target = app.Image(2, 2, 0xFF000000);
    target->AddImageFlags(IMGFLAG_RENDERTARGET);
    EXPECT_FALSE(target->LockSurface());
    EXPECT_FALSE(target->UnlockSurface());
    EXPECT_EQ(target->lockCount, 0);
    EXPECT_EQ(app.mDriver.mSurfacesCreated, 0);

    // A driver that makes no surfaces: nothing to lock.
    app.mDriver.mIs3D = false;
    app.mDriver.mCreateSurfaces = false;
    auto plain = app.Image(2, 2, 0xFF000000);
    EXPECT_FALSE(plain->GenerateDeviceSurface());
    EXPECT_FALSE(plain->LockSurface());

    // A surface that refuses the lock stays, unlocked.
    app.mDriver.mCreateSurfaces = true;
    ASSERT_TRUE(plain->GenerateDeviceSurface());
    EXPECT_FALSE(plain->GenerateDeviceSurface()) << "a second surface is never made";
    SurfaceOf(*plain).mRefuseLock = true;
    EXPECT_FALSE(plain->LockSurface());
    EXPECT_EQ(plain->lockCount, 0);
}

TEST(DeviceImage, PixelsMoveBetweenBitsAndSurface) {
    SurfaceApp app;
    auto image = app.Image(3, 2, kPixels);
    MemorySurface& surface = SurfaceOf(*image);
    EXPECT_EQ(surface.Get(1, 1), 0xFFD0E0F0u) << "generated from the bits";

    // Once the surface alone holds the pixels, GetBits reads them back.
    surface.Set(2, 0, 0xFF123456);
    image->DeleteAllNonSurfaceData();
    EXPECT_EQ(image->mBits, nullptr);
    std::vector<uint32_t> expected = kPixels;
    expected[2] = 0xFF123456;
    EXPECT_EQ(PixelsOf(*image), expected);
    EXPECT_NE(image->deviceSurface, nullptr);

    // While a surface exists nothing is committed; a change of the bits drops it.
    image->mBitsDirty = true;
    image->CommitBits();
    EXPECT_TRUE(image->mBitsDirty);
    image->BitsChanged();
    EXPECT_EQ(image->deviceSurface, nullptr);
    image->CommitBits();
    EXPECT_FALSE(image->mBitsDirty);

    // Deleting the surface reads the pixels back when nothing else holds them.
    SurfaceOf(*image).Set(0, 0, 0xFF654321);
    image->DeleteAllNonSurfaceData();
    image->DeleteDeviceSurface();
    EXPECT_EQ(image->deviceSurface, nullptr);
    EXPECT_EQ(PixelsOf(*image)[0], 0xFF654321u);
}

TEST(DeviceImage, CreatePalletizeAndPurge) {
    SurfaceApp app;
    auto image = app.Image(3, 2, kPixels);
    EXPECT_FALSE(image->Palletize());
    EXPECT_EQ(PixelsOf(*image), kPixels);
    EXPECT_FALSE(image->IsPaletteForm());

    // A device image that wants a surface purges into it on a 2D driver.
    image->wantDeviceSurface = true;
    image->PurgeBits();
    EXPECT_NE(image->deviceSurface, nullptr);
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(PixelsOf(*image), kPixels);

    // ReInit makes the surface again after a change.
    image->BitsChanged();
    image->ReInit();
    EXPECT_NE(image->deviceSurface, nullptr);

    image->Create(4, 5);
    EXPECT_EQ(image->deviceSurface, nullptr);
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(image->mWidth, 4);
    EXPECT_EQ(image->mHeight, 5);
    image->Create(-1, 5);
    EXPECT_EQ(image->mWidth, 0);
}

TEST(DeviceImage, ExternalSurfaces) {
    SurfaceApp app;
    auto image = app.Image(3, 2, kPixels);
    MemorySurface::NativeSize size{5, 4};
    image->SetSurface(&size);
    EXPECT_TRUE(image->externalSurface);
    EXPECT_FALSE(image->surfaceAccessDisabled);
    EXPECT_EQ(image->mWidth, 5);
    EXPECT_EQ(image->mHeight, 4);
    EXPECT_EQ(image->mBits, nullptr) << "the old bits do not fit the bound surface";
    EXPECT_EQ(PixelsOf(*image).size(), 20u);

    // Pinned: nothing drops the buffers or the surface.
    image->DeleteExtraBuffers();
    image->DeleteNativeData();
    image->PurgeBits();
    EXPECT_NE(image->mBits, nullptr);
    EXPECT_NE(image->deviceSurface, nullptr);

    // A surface of another version is replaced when the image is rebound.
    const int made = app.mDriver.mSurfacesCreated;
    image->SetSurface(&size);
    EXPECT_EQ(app.mDriver.mSurfacesCreated, made) << "a surface of the same version is kept";
    app.mDriver.mVersion = 7;
    image->SetSurface(&size);
    EXPECT_EQ(app.mDriver.mSurfacesCreated, made + 1);
    EXPECT_EQ(image->deviceSurface->GetVersion(), 7);

    // Unbound: empty, and the software paths draw nothing.
    image->SetSurface(nullptr);
    EXPECT_EQ(image->deviceSurface, nullptr);
    EXPECT_EQ(image->mWidth, 0);
    EXPECT_TRUE(image->surfaceAccessDisabled);
    image->mWidth = 2;
    image->mHeight = 1;
    ASSERT_TRUE(image->GenerateDeviceSurface());
    image->DeleteAllNonSurfaceData();
    EXPECT_EQ(image->GetBits(), nullptr) << "no reading back while access is off";
    MemorySurface& surface = SurfaceOf(*image);
    image->NormalFillRect(TRect<int>(0, 0, 2, 1), Color::White);
    image->FillScanLinesWithCoverage(nullptr, 0, Color::White, 0, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(surface.Get(0, 0), 0u);
    EXPECT_EQ(surface.mLocks, 0);
}

// ---- Data-cache record ----

std::vector<uint8_t> RecordOf(DeviceImage& image) {
    std::vector<uint8_t> record(image.GetCacheRecordSize());
    image.WriteCacheRecord(record.data());
    return record;
}

uint32_t WordAt(const std::vector<uint8_t>& record, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, record.data() + at, 4);
    return value;
}

// A palettised record holds the palette and one index per pixel; reading it
// back gives the same image.
TEST(DeviceImageCache, PalettisedRoundTrip) {
    SurfaceApp app;
    DeviceImage image(&app.mApp);
    image.mWidth = 2;
    image.mHeight = 1;
    image.mPalette.reset(new uint32_t[256]);
    for (uint32_t i = 0; i < 256; ++i) image.mPalette[i] = 0x01000000u * (255 - i) + i * 0x010203u;
    image.mPaletteIndices.reset(new uint8_t[2]{7, 200});
    image.ReplaceImageFlags(0x0219);
    image.mModeForced = true;
    image.mAnyTranslucent = true;
    image.mSpareFlag = true;

    const std::vector<uint8_t> record = RecordOf(image);
    ASSERT_EQ(record.size(), 12u + 1024 + 2 + 16 + 4 + 4);
    EXPECT_EQ(WordAt(record, 8), 0x02190001u);

    DeviceImage copy(&app.mApp);
    ASSERT_TRUE(copy.ReadCacheRecord(record.data(), record.size()));
    EXPECT_EQ(copy.mWidth, 2);
    EXPECT_EQ(copy.mHeight, 1);
    EXPECT_EQ(copy.GetImageFlags(), 0x0219u);
    ASSERT_TRUE(copy.IsPaletteForm());
    EXPECT_EQ(std::vector<uint32_t>(copy.mPalette.get(), copy.mPalette.get() + 256),
              std::vector<uint32_t>(image.mPalette.get(), image.mPalette.get() + 256));
    EXPECT_EQ(copy.mPaletteIndices[0], 7);
    EXPECT_EQ(copy.mPaletteIndices[1], 200);
    EXPECT_EQ(copy.mBits, nullptr);
    const bool states[8] = {copy.mModeForced, copy.mAnyTransparent, copy.mAnyTranslucent, copy.mVolatile,
                            copy.mPurgeRequested, copy.mPalettized, copy.mBitsDirty, copy.mSpareFlag};
    const bool expected[8] = {true, false, true, false, false, false, false, true};
    EXPECT_TRUE(std::equal(states, states + 8, expected));
}

// An ARGB record with a cel grid, animation and both triangle
// representations is exactly as long as its contents and reads back equal;
// the animation bit is written but not read.
TEST(DeviceImageCache, ArgbRoundTripWithTriangles) {
    SurfaceApp app;
    auto image = app.Image(3, 2, kPixels);
    image->mCelCols = 3;
    image->mCelRows = 1;
    image->mAnim = std::make_unique<AnimInfo>();
    image->mNormalTriRep.mLevels.clear();
    image->mAdditiveTriRep.mLevels.clear();
    auto& level = image->mNormalTriRep.mLevels.emplace_back();
    level.mGridWidth = 4;
    level.mGridHeight = 5;
    level.mCelCols = 2;
    level.mCelRows = 1;
    level.mRegions.resize(2);
    level.mRegions[0].mRect = TRect<int>(0, 0, 1, 2);
    level.mRegions[0].mTris.emplace_back(0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.125f);
    level.mRegions[1].mRect = TRect<int>(1, 0, 2, 2);
    level.mRegions[1].mTris.emplace_back(0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f);
    level.mRegions[1].mTris.emplace_back(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
    image->mAdditiveTriRep.mLevels.emplace_back();

    const std::vector<uint8_t> record = RecordOf(*image);
    const size_t normal = 4 + 16 + (20 + 48) + (20 + 2 * 48), additive = 4 + 16;
    ASSERT_EQ(record.size(), 12 + 4 * 6 + 16 + normal + additive);
    EXPECT_EQ(WordAt(record, 8) & 0x3, 0x2u);

    DeviceImage copy(&app.mApp);
    ASSERT_TRUE(copy.ReadCacheRecord(record.data(), record.size()));
    EXPECT_EQ(PixelsOf(copy), kPixels);
    EXPECT_EQ(copy.mBits[6], 0x4BEEFADEu) << "the guard word after the last pixel";
    EXPECT_EQ(copy.mCelCols, 3);
    EXPECT_EQ(copy.mCelRows, 1);
    ASSERT_EQ(copy.mNormalTriRep.mLevels.size(), 1u);
    const auto& read = copy.mNormalTriRep.mLevels[0];
    EXPECT_EQ(read.mGridWidth, 4);
    EXPECT_EQ(read.mGridHeight, 5);
    ASSERT_EQ(read.mRegions.size(), 2u);
    EXPECT_EQ(read.mRegions[1].mRect.width, 2);
    ASSERT_EQ(read.mRegions[1].mTris.size(), 2u);
    EXPECT_EQ(std::memcmp(read.mRegions[1].mTris[1].mVertices, level.mRegions[1].mTris[1].mVertices, 48), 0);
    ASSERT_EQ(copy.mAdditiveTriRep.mLevels.size(), 1u);
    EXPECT_TRUE(copy.mAdditiveTriRep.mLevels[0].mRegions.empty());
    EXPECT_EQ(RecordOf(copy).size(), record.size());

    // Damage: every shortened record, and counts that promise more than the
    // record holds, are refused without reading past its end.
    for (size_t size = 0; size < record.size(); ++size) {
        std::vector<uint8_t> cut(record.begin(), record.begin() + std::ptrdiff_t(size));
        DeviceImage reader(&app.mApp);
        EXPECT_FALSE(reader.ReadCacheRecord(cut.data(), cut.size())) << size;
    }
    struct Damage {
        size_t at;
        uint32_t value;
    };
    // Offsets: the level count, the first level's cel columns and rows, the
    // first region's triangle count.
    const size_t levels = 12 + 24 + 16, cols = levels + 4 + 8, rows = cols + 4, tris = levels + 4 + 16 + 16;
    for (Damage d : {Damage{0, 0x7FFFFFFF}, Damage{4, 0x7FFFFFFF}, Damage{0, 0xFFFFFFFF}, Damage{levels, 0xFFFFFFFF},
                     Damage{levels, 1000}, Damage{cols, 0x10000}, Damage{rows, 0xFFFFFFFF}, Damage{tris, 0x7FFFFFFF},
                     Damage{tris, 0xFFFFFFFF}}) {
        std::vector<uint8_t> bad = record;
        std::memcpy(bad.data() + d.at, &d.value, 4);
        DeviceImage reader(&app.mApp);
        EXPECT_FALSE(reader.ReadCacheRecord(bad.data(), bad.size())) << d.at << " " << d.value;
    }
}

TEST(DeviceImageCache, FileDependencies) {
    EXPECT_EQ(DeviceImage::GetCacheFileDeps("dir/gem"), "dir/gem.*\ndir/gem_.*\ndir/_gem.*");
    EXPECT_EQ(DeviceImage::GetCacheFileDeps("img\\fx\\spark"),
              "img\\fx\\spark.*\nimg\\fx\\spark_.*\nimg\\fx\\_spark.*");
    EXPECT_EQ(DeviceImage::GetCacheFileDeps("dir/gem.png"), "dir/gem.png");
}

// This platform's cache keeps nothing: writes are dropped, reads miss.
TEST(DeviceImageCache, PlatformCacheMisses) {
    SurfaceApp app;
    auto image = app.Image(3, 2, kPixels);
    image->WriteToCache("images/gem", "GetImage");
    EXPECT_EQ(DeviceImage::ReadFromCache("images/gem", "GetImage"), nullptr);
}

} // namespace
} // namespace Vilo::testing
