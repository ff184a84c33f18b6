#pragma once

// A graphics driver without a 3D device that hands device images in-memory
// surfaces of a chosen pixel layout, so that the device image's software
// drawing runs for real, and helpers to read and compare pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/DeviceSurface.h"

namespace Vilo::testing {

// A surface pixel layout; alpha keeps the source alpha in the top byte of a
// 32-bit pixel (8888) where 0888 keeps 0. padding adds bytes to every row.
struct SurfaceFormat {
    const char* name;
    uint32_t bitsPerPixel;
    uint32_t red, green, blue;
    bool alpha;
    uint32_t padding;
};

inline void PrintTo(const SurfaceFormat& format, std::ostream* os) { *os << format.name; }

inline constexpr SurfaceFormat k565{"565", 16, 0xF800, 0x07E0, 0x001F, false, 6};
inline constexpr SurfaceFormat k555{"555", 16, 0x7C00, 0x03E0, 0x001F, false, 2};
inline constexpr SurfaceFormat k8888{"8888", 32, 0xFF0000, 0xFF00, 0xFF, true, 12};
inline constexpr SurfaceFormat k0888{"0888", 32, 0xFF0000, 0xFF00, 0xFF, false, 0};
inline constexpr SurfaceFormat k24{"24", 24, 0xFF0000, 0xFF00, 0xFF, false, 0};

inline std::string Hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

inline uint32_t ShiftOf(uint32_t mask) { return mask ? uint32_t(__builtin_ctz(mask)) : 0; }
inline uint32_t BitsOf(uint32_t mask) { return uint32_t(__builtin_popcount(mask)); }

// Surface pixels in rows of width pixels plus the format's padding, which
// the surface fills with 0xA5 so that writes into it show.
class MemorySurface : public DeviceSurface {
public:
    explicit MemorySurface(const SurfaceFormat& format, int version) : mFormat(format), mVersion(version) {}

    struct NativeSize {
        int width, height;
    };

    SurfaceFormat mFormat;
    int mVersion;
    int mWidth = 0, mHeight = 0;
    uint64_t mPitch = 0;
    std::vector<uint8_t> mPixels;
    int mLocks = 0, mUnlocks = 0;
    bool mRefuseLock = false;
    bool mStretchAnswer = false;
    int mStretchCalls = 0;

    bool Lock(DeviceSurfaceDesc* desc) override {
        if (mRefuseLock) return false;
        ++mLocks;
        *desc = {mPitch, mPixels.data(), mFormat.bitsPerPixel, mFormat.red, mFormat.green, mFormat.blue};
        return true;
    }
    void Unlock(void*) override { ++mUnlocks; }
    int GetVersion() override { return mVersion; }
    bool GenerateFromImage(DeviceImage* image) override {
        Resize(image->mWidth, image->mHeight);
        const uint32_t* bits = image->GetBits();
        if (!bits) return false;
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) Set(x, y, Encode(bits[size_t(y) * size_t(mWidth) + size_t(x)]));
        return true;
    }
    bool StretchBlt(DeviceImage*, const TRect<int>&, const TRect<float>&) override {
        ++mStretchCalls;
        return mStretchAnswer;
    }
    std::unique_ptr<uint32_t[]> GetBits(DeviceImage*) override {
        std::unique_ptr<uint32_t[]> bits(new uint32_t[size_t(mWidth) * size_t(mHeight) + 1]);
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) bits[size_t(y) * size_t(mWidth) + size_t(x)] = Decode(Get(x, y));
        return bits;
    }
    void SetNativeSurface(void* handle) override {
        const auto* size = static_cast<const NativeSize*>(handle);
        Resize(size->width, size->height);
    }
    void GetDimensions(int* width, int* height) override {
        *width = mWidth;
        *height = mHeight;
    }

    uint32_t BytesPerPixel() const { return mFormat.bitsPerPixel / 8; }
    uint32_t Get(int x, int y) const {
        uint32_t value = 0;
        std::memcpy(&value, &mPixels[size_t(y) * mPitch + size_t(x) * BytesPerPixel()], BytesPerPixel());
        return value;
    }
    void Set(int x, int y, uint32_t value) {
        std::memcpy(&mPixels[size_t(y) * mPitch + size_t(x) * BytesPerPixel()], &value, BytesPerPixel());
    }
    void Fill(uint32_t value) {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) Set(x, y, value);
    }
    // True when no byte of any row's padding changed.
    bool PaddingIntact() const {
        for (int y = 0; y < mHeight; ++y)
            for (uint64_t i = uint64_t(mWidth) * BytesPerPixel(); i < mPitch; ++i)
                if (mPixels[size_t(y) * mPitch + i] != 0xA5) return false;
        return true;
    }

    // 0xAARRGGBB to the surface layout, each channel cut to its width.
    uint32_t Encode(uint32_t argb) const {
        uint32_t value = mFormat.alpha ? argb & 0xFF000000 : 0;
        const uint32_t masks[3] = {mFormat.red, mFormat.green, mFormat.blue};
        for (int k = 0; k < 3; ++k) {
            uint32_t c = (argb >> (16 - 8 * k)) & 255;
            value |= ((c >> (8 - BitsOf(masks[k]))) << ShiftOf(masks[k])) & masks[k];
        }
        return value;
    }
    // The surface layout to 0xAARRGGBB, each channel widened to 8 bits.
    uint32_t Decode(uint32_t pixel) const {
        uint32_t argb = mFormat.alpha ? pixel & 0xFF000000 : 0xFF000000;
        const uint32_t masks[3] = {mFormat.red, mFormat.green, mFormat.blue};
        for (int k = 0; k < 3; ++k) {
            uint32_t bits = BitsOf(masks[k]);
            uint32_t v = (pixel & masks[k]) >> ShiftOf(masks[k]);
            argb |= ((v << (8 - bits)) | (v >> (2 * bits - 8))) << (16 - 8 * k);
        }
        return argb;
    }

private:
    void Resize(int width, int height) {
        mWidth = width;
        mHeight = height;
        mPitch = uint64_t(width) * BytesPerPixel() + mFormat.padding;
        mPixels.assign(size_t(mPitch) * size_t(height), 0xA5);
    }
};

// The driver: no 3D device unless told otherwise; its display description
// follows the surface format.
class TestGraphicsDriver : public IGraphicsDriver {
public:
    SurfaceFormat mFormat = k8888;
    bool mIs3D = false;
    bool mCreateSurfaces = true;
    int mVersion = 0;
    int mSurfacesCreated = 0;
    std::set<DeviceImage*> mImages;

    explicit TestGraphicsDriver(const SurfaceFormat& format) { SetFormat(format); }

    void SetFormat(const SurfaceFormat& format) {
        mFormat = format;
        mRedMask = format.red, mGreenMask = format.green, mBlueMask = format.blue;
        mRedBits = int(BitsOf(format.red)), mGreenBits = int(BitsOf(format.green)),
        mBlueBits = int(BitsOf(format.blue));
        mRedShift = ShiftOf(format.red), mGreenShift = ShiftOf(format.green), mBlueShift = ShiftOf(format.blue);
    }

    RenderDevice3D* GetRenderDevice3D() override { return nullptr; }
    RenderDevice* GetRenderDevice() override { return nullptr; }
    unsigned long GetRenderModeFlags() override { return 0; }
    bool Is3D() override { return mIs3D; }
    int GetVersion() override { return mVersion; }
    void AddDeviceImage(DeviceImage* image) override { mImages.insert(image); }
    void RemoveDeviceImage(DeviceImage* image) override { mImages.erase(image); }
    DeviceSurface* CreateDeviceSurface() override {
        if (!mCreateSurfaces) return nullptr;
        ++mSurfacesCreated;
        return new MemorySurface(mFormat, mVersion);
    }
};

// An application base whose graphics driver is the test driver.
struct SurfaceApp {
    TestGraphicsDriver mDriver;
    ViloAppBase mApp;
    explicit SurfaceApp(const SurfaceFormat& format = k8888) : mDriver(format) { mApp.mGraphicsDriver = &mDriver; }
    ~SurfaceApp() { mApp.mGraphicsDriver = nullptr; }

    // A device image of the given pixels, opaque unless they say otherwise,
    // with its bits committed (so its transparency flags hold).
    std::unique_ptr<DeviceImage> Image(int width, int height, const std::vector<uint32_t>& pixels) {
        auto image = std::make_unique<DeviceImage>(&mApp);
        image->SetBits(pixels.data(), width, height, true);
        return image;
    }
    std::unique_ptr<DeviceImage> Image(int width, int height, uint32_t fill) {
        return Image(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), fill));
    }
    // A plain memory image, the reference the device image is compared with.
    std::unique_ptr<MemoryImage> Reference(int width, int height, const std::vector<uint32_t>& pixels) {
        auto image = std::make_unique<MemoryImage>(&mApp);
        image->SetBits(pixels.data(), width, height, true);
        return image;
    }
};

// The image's surface (generated by a lock when it has none yet).
inline MemorySurface& SurfaceOf(DeviceImage& image) {
    if (!image.deviceSurface && image.LockSurface()) image.UnlockSurface();
    auto* surface = dynamic_cast<MemorySurface*>(image.deviceSurface.get());
    if (!surface) {
        ADD_FAILURE() << "the image has no surface";
        std::abort();
    }
    return *surface;
}

// The formats the software routines draw, for parameterised tests.
inline auto DrawnFormats() { return ::testing::Values(k565, k555, k8888, k0888); }
inline std::string FormatName(const ::testing::TestParamInfo<SurfaceFormat>& info) {
    return std::string("f") + info.param.name;
}

// Opaque pixels whose channels differ from pixel to pixel.
inline std::vector<uint32_t> Backdrop(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(0xFF000000 | uint32_t(x * 255 / width) << 16 | uint32_t(250 - y * 230 / height) << 8 |
                             0x60);
    return pixels;
}

// The image's pixels (empty when it has none to give).
inline std::vector<uint32_t> PixelsOf(MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return bits ? std::vector<uint32_t>(bits, bits + size_t(image.mWidth) * size_t(image.mHeight))
                : std::vector<uint32_t>{};
}

// draw on a device image whose surface has 24 bits per pixel: nothing is
// drawn and the lock is released; copiesKept says whether the routine keeps
// the software copies after such a lock.
template <class Draw>
void ExpectNothingDrawnOn24Bits(Draw&& draw, bool copiesKept) {
    SurfaceApp app(k24);
    auto image = app.Image(4, 4, 0xFF000000);
    MemorySurface& surface = SurfaceOf(*image);
    draw(*image);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.Get(x, y), 0u) << x << "," << y;
    EXPECT_EQ(surface.mLocks, surface.mUnlocks);
    EXPECT_EQ(image->lockCount, 0);
    EXPECT_EQ(image->mBits != nullptr, copiesKept);
}

// One scene drawn twice: on a device image that draws into a surface of the
// format, and on a memory image, the reference. Both start from the same
// opaque pixels, made exact in the format.
class TwinImages {
public:
    SurfaceApp mApp;
    std::unique_ptr<DeviceImage> mDevice;
    std::unique_ptr<MemoryImage> mMemory;

    TwinImages(const SurfaceFormat& format, int width, int height, std::vector<uint32_t> pixels) : mApp(format) {
        const MemorySurface probe(format, 0);
        for (uint32_t& p : pixels) p = probe.Decode(probe.Encode(p | 0xFF000000)) | 0xFF000000;
        mDevice = mApp.Image(width, height, pixels);
        mMemory = mApp.Reference(width, height, pixels);
        SurfaceOf(*mDevice);
    }

    MemorySurface& Surface() { return SurfaceOf(*mDevice); }

    // Draws on both images through the render-device interface.
    template <class Draw>
    void Both(Draw&& draw) {
        draw(static_cast<RenderDevice&>(*mDevice));
        draw(static_cast<RenderDevice&>(*mMemory));
    }

    // Success when every colour channel of the surface lies within steps
    // steps of the channel's width plus slack (8-bit units) of the
    // reference. The surface formulas cut the colour's and the destination's
    // shares to the channel's width separately, losing up to one step each;
    // blends with 5-bit weights lose one more.
    ::testing::AssertionResult Matches(int steps = 2, int slack = 3) {
        MemorySurface& surface = Surface();
        const uint32_t* reference = mMemory->GetBits();
        const uint32_t masks[3] = {surface.mFormat.red, surface.mFormat.green, surface.mFormat.blue};
        int bad = 0;
        ::testing::AssertionResult result = ::testing::AssertionFailure();
        for (int y = 0; y < surface.mHeight; ++y)
            for (int x = 0; x < surface.mWidth; ++x) {
                const uint32_t got = surface.Decode(surface.Get(x, y));
                const uint32_t want = reference[size_t(y) * size_t(surface.mWidth) + size_t(x)];
                for (int k = 0; k < 3; ++k) {
                    const int shift = 16 - 8 * k;
                    const int diff = std::abs(int((got >> shift) & 255) - int((want >> shift) & 255));
                    if (diff <= steps * int(256u >> BitsOf(masks[k])) + slack) continue;
                    if (bad++ < 4)
                        result << "(" << x << "," << y << ") got " << Hex(got) << " want " << Hex(want) << "; ";
                    break;
                }
            }
        if (bad == 0) return ::testing::AssertionSuccess();
        return result << bad << " pixels differ";
    }
};

} // namespace Vilo::testing
