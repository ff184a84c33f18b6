// The device image's software blits into its locked surface: plain blits
// through a volatile-source, an opaque-source or a run-length pass, additive
// blits, and their left-to-right mirrored forms. The run-length passes read
// the source's premultiplied values and alpha runs, so that transparent runs
// are skipped, opaque ones copied and only partly transparent pixels blended.
//
// Rectangles arrive clipped by the drawing context; the passes still clip
// them to the source and to the image, so that no read or write leaves them.

#include <algorithm>
#include <type_traits>

#include "framework/graphics/BlitClip.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/DeviceSurfacePixels.h"

namespace Vilo {

using namespace SurfacePixels;

namespace {

// Destination layouts, each with its own inner loops.
enum class Layout { k565, k555, k16, k32 };

template <Layout L>
using PixelOf = std::conditional_t<L == Layout::k32, uint32_t, uint16_t>;

template <Layout L>
constexpr uint32_t kSpreadMask = L == Layout::k565 ? kSpread565 : L == Layout::k555 ? kSpread555 : 0;

template <class F>
void WithLayout(const DeviceSurfaceDesc& desc, F&& f) {
    if (desc.bitsPerPixel == 32)
        f(std::integral_constant<Layout, Layout::k32>{});
    else if (desc.bitsPerPixel != 16)
        return;
    else if (desc.greenMask == 0x07E0)
        f(std::integral_constant<Layout, Layout::k565>{});
    else if (desc.greenMask == 0x03E0)
        f(std::integral_constant<Layout, Layout::k555>{});
    else
        f(std::integral_constant<Layout, Layout::k16>{});
}

// How a run (or, without run data, a whole row) is drawn.
enum class Run { kSkip, kOpaque, kBlend };

// The part of a blit that lies inside both the source and the image.
struct BlitArea {
    int x, y;
    TRect<int> src;
    bool mirror;
};

// Walks the area row by row. Each run of source pixels (its length from the
// run bytes, or the rest of the row without them) takes its kind from its
// first pixel: skipped, copied through rule.Opaque(s) or blended pixel by
// pixel through rule.Blend(s, d). Mirrored areas fill each row from its right end.
template <Layout L, class Pixels, class Rule>
void BlitRows(const DeviceSurfaceDesc& desc, const BlitArea& area, size_t sourceWidth, const Pixels& pixels,
              const uint8_t* runs, const Rule& rule) {
    using P = PixelOf<L>;
    const ptrdiff_t step = area.mirror ? -1 : 1;
    const int width = area.src.width;
    for (int j = 0; j < area.src.height; ++j) {
        const size_t from = (size_t(area.src.y) + size_t(j)) * sourceWidth + size_t(area.src.x);
        P* to = RowOf<P>(desc, area.y + j) + (area.mirror ? area.x + width - 1 : area.x);
        for (int i = 0; i < width;) {
            const int n = runs ? std::clamp<int>(runs[from + size_t(i)], 1, width - i) : width - i;
            const Run kind = rule.Kind(pixels[from + size_t(i)]);
            if (kind == Run::kOpaque)
                for (int k = i; k < i + n; ++k) Store(to[k * step], rule.Opaque(pixels[from + size_t(k)]));
            else if (kind == Run::kBlend)
                for (int k = i; k < i + n; ++k) {
                    P& d = to[k * step];
                    Store(d, rule.Blend(pixels[from + size_t(k)], d));
                }
            i += n;
        }
    }
}

// The red-blue and green lanes of a 32-bit pixel, each scaled and summed.
inline uint64_t Lanes32(uint64_t d, uint64_t inv, uint64_t s, uint64_t g) {
    return Shift8((d & 0xFF00FF) * inv + (s & 0xFF00FF) * g, 0xFF00FF) +
           Shift8((d & 0xFF00) * inv + (s & 0xFF00) * g, 0xFF00);
}

// ---- Pixel rules ----

// Raw ARGB pixels, every one blended with its own alpha.
template <Layout L>
struct VolatileRule {
    Masks masks;
    Run Kind(uint32_t) const { return Run::kBlend; }
    uint64_t Opaque(uint32_t s) const { return s; }
    uint64_t Blend(uint32_t s, uint64_t d) const {
        const uint64_t a = s >> 24;
        uint64_t value = 0;
        for (int k = 0; k < 3; ++k) {
            const uint32_t m = masks.m[k];
            const uint64_t c = (s >> (16 - 8 * k)) & 255;
            if constexpr (L == Layout::k32) {
                value += Shift8((d & m) * (256 - a) + ((c * a) >> 8) * m + (m >> 1), m);
            } else {
                const uint64_t sa = a + (a >> 7), da = (255 - a) + ((255 - a) >> 7);
                value += Shift8((d & m) * da + ((c * sa * m) >> 8) + (m >> 1), m);
            }
        }
        return value;
    }
};

// Premultiplied values copied as they are.
struct CopyRule {
    Run Kind(uint32_t) const { return Run::kOpaque; }
    uint64_t Opaque(uint32_t s) const { return s; }
    uint64_t Blend(uint32_t s, uint64_t) const { return s; }
};

inline Run AlphaRun(uint32_t s) {
    const uint32_t a = s >> 24;
    return a == 255 ? Run::kOpaque : a == 0 ? Run::kSkip : Run::kBlend;
}

// Premultiplied values over the destination, unmodulated.
template <Layout L>
struct NormalRule {
    Masks masks;
    Run Kind(uint32_t s) const { return AlphaRun(s); }
    uint64_t Opaque(uint32_t s) const { return s; }
    uint64_t Blend(uint32_t s, uint64_t d) const {
        const uint64_t inv = 256 - (s >> 24);
        if constexpr (L == Layout::k32)
            return s + Lanes32(d, inv, 0, 0);
        else if constexpr (kSpreadMask<L> != 0)
            return (s & 0xFFFF) + Fold(((Spread(uint32_t(d), kSpreadMask<L>) * (inv >> 3)) >> 5) & kSpreadMask<L>);
        else
            return s + PerChannel(masks, d, inv, 0, nullptr);
    }
};

// Modulated blits: a run of opaque pixels is copied only under an opaque colour.
struct ModulatedKind {
    uint32_t alpha;
    Run Kind(uint32_t s) const {
        const Run run = AlphaRun(s);
        return run == Run::kOpaque && alpha != 255 ? Run::kBlend : run;
    }
    uint64_t Inv(uint32_t s) const { return 256 - (s >> 24) * alpha / 255; }
};

// Grey modulation on layouts that scale all channels at once.
template <Layout L>
struct GreyRule : ModulatedKind {
    uint32_t g;
    uint64_t Opaque(uint32_t s) const {
        if constexpr (L == Layout::k32)
            return Lanes32(0, 0, s, g);
        else
            return Fold(((Spread(s, kSpreadMask<L>) * (g >> 3)) >> 5) & kSpreadMask<L>);
    }
    uint64_t Blend(uint32_t s, uint64_t d) const {
        if constexpr (L == Layout::k32)
            return Lanes32(d, Inv(s), s, g);
        else
            return Fold(((Spread(uint32_t(d), kSpreadMask<L>) * (Inv(s) >> 3) +
                          Spread(s, kSpreadMask<L>) * (g >> 3)) >>
                         5) &
                        kSpreadMask<L>);
    }
};

// Any modulation, channel by channel.
struct ColourRule : ModulatedKind {
    Masks masks;
    const uint32_t* factor;
    uint64_t Opaque(uint32_t s) const { return PerChannel(masks, 0, 0, s, factor); }
    uint64_t Blend(uint32_t s, uint64_t d) const { return PerChannel(masks, d, Inv(s), s, factor); }
};

// Saturating additions of the source's premultiplied colour; runs without
// colour are skipped.
struct AdditiveRule {
    AdditivePixel add;
    Run Kind(uint32_t s) const { return (s & 0xFFFFFF) == 0 ? Run::kSkip : Run::kBlend; }
    uint64_t Opaque(uint32_t s) const { return s; }
    uint64_t Blend(uint32_t s, uint64_t d) const { return add(s, d); }
};

// Clips the blit to the source and the image; false when nothing is left.
bool ClipArea(const DeviceImage& dest, const MemoryImage& source, int x, int y, const TRect<int>& sourceRect,
              bool mirror, BlitArea& area) {
    area = {x, y, sourceRect, mirror};
    return BlitClip::ClipBlt(area.x, area.y, area.src, source.mWidth, source.mHeight, dest.mWidth, dest.mHeight,
                             mirror);
}

// Runs a pass over the area of the locked surface: choose(layout, draw) calls
// draw with the pixel rule for the surface's layout.
template <class Choose>
void RunPass(const DeviceSurfaceDesc& desc, const BlitArea& area, const MemoryImage& source,
             const SourceValues& values, const uint8_t* runs, Choose&& choose) {
    WithLayout(desc, [&](auto layout) {
        constexpr Layout L = decltype(layout)::value;
        auto draw = [&](const auto& rule) {
            values.Visit(
                [&](const auto& pixels) { BlitRows<L>(desc, area, size_t(source.mWidth), pixels, runs, rule); });
        };
        choose(layout, draw);
    });
}

} // namespace

void DeviceImage::Blt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color, int drawMode) {
    if (source) source->mUsedAsSource = true;
    CommitBits();
    if (!UsesSoftwareDrawing()) {
        MemoryImage::Blt(source, x, y, sourceRect, color, drawMode);
        return;
    }
    if (drawMode == DRAW_MODE_NORMAL)
        NormalBlt(source, x, y, sourceRect, color);
    else if (drawMode == DRAW_MODE_ADDITIVE)
        AdditiveBlt(source, x, y, sourceRect, color);
}

void DeviceImage::BltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                            int drawMode) {
    CommitBits();
    if (drawMode == DRAW_MODE_NORMAL)
        NormalBltMirror(source, x, y, sourceRect, color);
    else if (drawMode == DRAW_MODE_ADDITIVE)
        AdditiveBltMirror(source, x, y, sourceRect, color);
}

void DeviceImage::BltF(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                       const Color& color, int drawMode) {
    if (source) source->mUsedAsSource = true;
    CommitBits();
    BltRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0);
}

void DeviceImage::NormalBlt(Image* image, int x, int y, const TRect<int>& sourceRect, const Color& color) {
    if (image) image->mUsedAsSource = true;
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    DeviceImage* sourceDevice = image->AsDeviceImage();
    source->CommitBits();
    const BlitColor blitColor(color);
    const bool ownSurface = sourceDevice && sourceDevice->deviceSurface;
    const bool volatilePass = source->mVolatile && !ownSurface && !surfaceAccessDisabled && blitColor.unmodulated;
    const bool opaqueSource = !source->mAnyTransparent && !source->mAnyTranslucent && blitColor.unmodulated;
    if (!volatilePass && !opaqueSource) {
        NormalRunLengthBlt(source, x, y, sourceRect, color, false);
        return;
    }
    // An opaque source with a surface of its own is drawn only when it is a
    // render target and this image is not.
    if (!volatilePass && ownSurface &&
        !(sourceDevice->HasImageFlag(IMGFLAG_RENDERTARGET) && !HasImageFlag(IMGFLAG_RENDERTARGET)))
        return;
    if (surfaceAccessDisabled) return;
    SurfaceDrawing surface(*this);
    BlitArea area;
    if (!surface.Locked() || !ClipArea(*this, *source, x, y, sourceRect, false, area)) return;
    const DeviceSurfaceDesc& desc = surface.Desc();
    if (volatilePass) {
        RunPass(desc, area, *source, RawValues(*source), nullptr, [&](auto layout, const auto& draw) {
            draw(VolatileRule<decltype(layout)::value>{Masks(desc)});
        });
    } else {
        RunPass(desc, area, *source, NativeValues(*source, DisplayOf(*this)), nullptr,
                [](auto, const auto& draw) { draw(CopyRule{}); });
    }
}

void DeviceImage::NormalBltMirror(Image* image, int x, int y, const TRect<int>& sourceRect, const Color& color) {
    if (image) image->mUsedAsSource = true;
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    source->CommitBits();
    NormalRunLengthBlt(source, x, y, sourceRect, color, true);
}

void DeviceImage::NormalRunLengthBlt(MemoryImage* source, int x, int y, const TRect<int>& sourceRect,
                                     const Color& color, bool mirror) {
    if (surfaceAccessDisabled) return;
    SurfaceDrawing surface(*this);
    BlitArea area;
    if (!surface.Locked() || !ClipArea(*this, *source, x, y, sourceRect, mirror, area)) return;
    const DeviceSurfaceDesc& desc = surface.Desc();
    const SourceValues values = NativeValues(*source, DisplayOf(*this));
    const uint8_t* runs = source->GetRLAlphaData();
    const BlitColor blitColor(color);
    const Masks masks(desc);
    if (blitColor.unmodulated) {
        RunPass(desc, area, *source, values, runs, [&](auto layout, const auto& draw) {
            draw(NormalRule<decltype(layout)::value>{masks});
        });
        return;
    }
    const ModulatedKind kind{blitColor.alpha};
    RunPass(desc, area, *source, values, runs, [&](auto layout, const auto& draw) {
        constexpr Layout L = decltype(layout)::value;
        // Other 16-bit layouts have no grey form.
        if constexpr (L != Layout::k16) {
            if (blitColor.grey) return draw(GreyRule<L>{kind, blitColor.factor[0]});
        }
        draw(ColourRule{kind, masks, blitColor.factor});
    });
}

void DeviceImage::AdditiveBlt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color) {
    AdditiveRunLengthBlt(source, x, y, sourceRect, color, false);
}

void DeviceImage::AdditiveBltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color) {
    AdditiveRunLengthBlt(source, x, y, sourceRect, color, true);
}

void DeviceImage::AdditiveRunLengthBlt(Image* image, int x, int y, const TRect<int>& sourceRect, const Color& color,
                                       bool mirror) {
    if (image) image->mUsedAsSource = true;
    if (surfaceAccessDisabled) return;
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    SurfaceDrawing surface(*this);
    if (!surface.Locked()) return;
    source->CommitBits();
    BlitArea area;
    if (!ClipArea(*this, *source, x, y, sourceRect, mirror, area)) return;
    const DeviceSurfaceDesc& desc = surface.Desc();
    const NativeDisplay& display = DisplayOf(*this);
    const SourceValues values = NativeValues(*source, display);
    const uint8_t* runs = source->GetRLAdditiveData(const_cast<NativeDisplay*>(&display));
    const BlitColor blitColor(color);
    const AdditiveRule rule{{Masks(desc), AddChannels(display), &blitColor}};
    RunPass(desc, area, *source, values, runs, [&](auto, const auto& draw) { draw(rule); });
}

} // namespace Vilo
