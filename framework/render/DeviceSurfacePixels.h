#pragma once

// Pixel access shared by the device image's software routines: the hold on
// the locked surface for one drawing call, row addressing in 16- and 32-bit
// surfaces, channel masks, additive saturation and the spread form of 16-bit
// pixels.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/foundation/Color.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/PixelOps.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/DeviceImage.h"

namespace Vilo::SurfacePixels {

// One drawing call's lock of the device image's surface. The release unlocks
// and, after a successful lock, drops the software copies: the surface now
// holds the newest pixels.
class SurfaceDrawing {
public:
    explicit SurfaceDrawing(DeviceImage& image) : mImage(image), mLocked(image.LockSurface()) {}
    ~SurfaceDrawing() {
        if (!mLocked) return;
        mImage.UnlockSurface();
        if (mDropCopies) mImage.DeleteAllNonSurfaceData();
    }
    SurfaceDrawing(const SurfaceDrawing&) = delete;
    SurfaceDrawing& operator=(const SurfaceDrawing&) = delete;

    bool Locked() const { return mLocked; }
    const DeviceSurfaceDesc& Desc() const { return mImage.surfaceDesc; }
    // For a call that drew nothing into the locked surface.
    void KeepSoftwareCopies() { mDropCopies = false; }

private:
    DeviceImage& mImage;
    bool mLocked;
    bool mDropCopies = true;
};

// Row y of the locked surface: its pitch rounded down to whole pixels.
template <class P>
P* RowOf(const DeviceSurfaceDesc& desc, int y) {
    return static_cast<P*>(desc.pixels) + size_t(uint64_t(y) * desc.pitch / sizeof(P));
}
template <class P>
size_t RowStep(const DeviceSurfaceDesc& desc) {
    return size_t(desc.pitch / sizeof(P));
}

// Calls draw with a value of the surface's pixel type (uint16_t or uint32_t);
// false, drawing nothing, for any other pixel size.
template <class F>
bool WithPixelType(const DeviceSurfaceDesc& desc, F&& draw) {
    if (desc.bitsPerPixel == 16)
        draw(uint16_t{});
    else if (desc.bitsPerPixel == 32)
        draw(uint32_t{});
    else
        return false;
    return true;
}

// The red, green and blue masks of the surface.
struct Masks {
    uint32_t m[3];
    explicit Masks(const DeviceSurfaceDesc& desc) : m{desc.redMask, desc.greenMask, desc.blueMask} {}
};

// (product >> 8) AND m: a channel scaled by a weight of 256ths.
inline uint32_t Shift8(uint64_t product, uint32_t m) { return uint32_t((product >> 8) & m); }
// A colour channel 0..255 through a mask: ((c x m + add) >> 8) AND m; add is
// 0, m or m / 2 by routine.
inline uint32_t ToMask(uint64_t c, uint32_t m, uint32_t add) { return Shift8(c * m + add, m); }

// Writes a pixel value, keeping the bits a pixel of its size holds.
template <class P>
void Store(P& pixel, uint64_t value) {
    pixel = P(value);
}

// One channel of the display for additive drawing: where it sits and its
// largest value. Sums saturate at that value, as the display's clamp tables
// would give them.
struct AddChannel {
    uint32_t shift;
    uint32_t bits;
    uint32_t max;
    uint32_t Saturate(uint64_t index) const { return uint32_t(std::min<uint64_t>(index, max)); }
};
struct AddChannels {
    AddChannel c[3];
    explicit AddChannels(const NativeDisplay& d) {
        auto make = [](uint32_t shift, int bits) {
            uint32_t b = uint32_t(std::clamp(bits, 0, 8));
            return AddChannel{std::min(shift, 31u), b, (1u << b) - 1};
        };
        c[0] = make(d.mRedShift, d.mRedBits);
        c[1] = make(d.mGreenShift, d.mGreenBits);
        c[2] = make(d.mBlueShift, d.mBlueBits);
    }
};

// The display description of the image's driver (all zero without one).
inline const NativeDisplay& DisplayOf(const DeviceImage& image) {
    static const NativeDisplay none;
    NativeDisplay* display = image.graphicsDriver ? image.graphicsDriver->GetNativeDisplayInfo() : nullptr;
    return display ? *display : none;
}

// The 16-bit layouts whose three fields scale with one multiplication: the
// green field moves to the upper half ("spread"), then folds back.
constexpr uint32_t kSpread565 = 0x07E0F81F;
constexpr uint32_t kSpread555 = 0x03E07C1F;
inline uint64_t Spread(uint32_t p, uint32_t sm) {
    uint64_t low = p & 0xFFFF;
    return ((low << 16) | low) & sm;
}
inline uint32_t Fold(uint64_t x) { return uint32_t((x | (x >> 16)) & 0xFFFF); }
// The spread mask for a 16-bit surface by its green mask; 0 for other masks.
inline uint32_t SpreadMaskOf(const DeviceSurfaceDesc& desc) {
    if (desc.greenMask == 0x07E0) return kSpread565;
    if (desc.greenMask == 0x03E0) return kSpread555;
    return 0;
}

// The modulation colour of a blit: unmodulated when it is opaque white,
// otherwise each channel's factor C' = C x A / 255; grey when the three
// factors are equal.
struct BlitColor {
    bool unmodulated;
    uint32_t alpha;
    uint32_t factor[3];
    bool grey;
    explicit BlitColor(const Color& color) : unmodulated(color == Color::White) {
        PixelOps::Rgba c = PixelOps::ClampColor(color);
        alpha = c.a;
        factor[0] = c.r * c.a / 255;
        factor[1] = c.g * c.a / 255;
        factor[2] = c.b * c.a / 255;
        grey = factor[0] == factor[1] && factor[1] == factor[2];
    }
};

// Sum over the channels of ((d AND m) x inv + (s AND m) x factor) >> 8, masked;
// a null factor adds no source.
inline uint64_t PerChannel(const Masks& masks, uint64_t d, uint64_t inv, uint64_t s, const uint32_t* factor) {
    uint64_t value = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t m = masks.m[k];
        value += Shift8((d & m) * inv + (s & m) * (factor ? factor[k] : 0), m);
    }
    return value;
}

// A premultiplied source value s added to d channel by channel, saturating;
// a modulation colour scales each channel's addition.
struct AdditivePixel {
    Masks masks;
    AddChannels channels;
    const BlitColor* color;
    uint32_t operator()(uint32_t s, uint64_t d) const {
        uint32_t value = 0;
        for (int k = 0; k < 3; ++k) {
            const uint32_t m = masks.m[k];
            const AddChannel& ch = channels.c[k];
            const uint64_t index = color->unmodulated
                                       ? ((d & m) + (s & m)) >> ch.shift
                                       : ((d & m) >> ch.shift) + ((((s & m) >> ch.shift) * color->factor[k]) >> 8);
            value |= ch.Saturate(index) << ch.shift;
        }
        return value;
    }
};

// The source's values a blit reads: one per pixel (direct source), or a
// 256-entry table looked up through the pixel's colour index (palette source).
struct SourceValues {
    const uint32_t* values;
    const uint8_t* indices; // null for a direct source
    template <class F>
    void Visit(F&& f) const {
        if (indices)
            f(PixelOps::PalettePixels{values, indices});
        else
            f(PixelOps::DirectPixels{values});
    }
};
// The source's premultiplied values in the display's layout.
inline SourceValues NativeValues(MemoryImage& source, const NativeDisplay& display) {
    const uint32_t* native = source.GetNativeAlphaData(const_cast<NativeDisplay*>(&display));
    return {native, source.IsPaletteForm() ? source.mPaletteIndices.get() : nullptr};
}

// The source's raw ARGB values: its palette, or its bits.
inline SourceValues RawValues(MemoryImage& source) {
    if (source.IsPaletteForm()) return {source.mPalette.get(), source.mPaletteIndices.get()};
    return {source.GetBits(), nullptr};
}

// A double truncated toward zero and kept in 32-bit int range (NaN gives 0).
inline int64_t TruncInt32(double value) {
    if (!(value == value)) return 0;
    return int64_t(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace Vilo::SurfacePixels
