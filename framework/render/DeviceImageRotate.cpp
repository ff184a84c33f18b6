// The device image's rotated blit into its locked surface: the source turned
// about a centre and sampled bilinearly in 16.16 fixed point. Every row is
// clipped once so that each sampled 2 x 2 footprint lies inside the source
// rectangle; the turned image's outline is therefore not anti-aliased, its
// inside is filtered.

#include <cmath>

#include "framework/graphics/BlitClip.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/DeviceSurfacePixels.h"

namespace Vilo {

using namespace SurfacePixels;

namespace {

// What a destination channel needs: its surface mask, the display's shift,
// the shift k that brings a coverage-weighted colour sum to the channel's
// width, its saturation, and the colour's component and additive factor.
struct RotatedChannel {
    uint32_t mask;
    uint32_t shift;
    uint32_t k;
    AddChannel add;
    uint32_t colour;
    uint32_t factor;
};

// The weighted 2 x 2 footprint at (u, v): each neighbour's coverage (its alpha
// times its weight, optionally scaled by the colour's alpha) and the colour
// sums red, green, blue over the four, each channel in its 8-bit position.
struct Footprint {
    uint32_t coverage = 0;
    uint64_t sum[3] = {0, 0, 0};
};

template <class Pixels>
Footprint Sample(const Pixels& pixels, size_t at, size_t rowStep, int64_t u, int64_t v, uint32_t colourAlpha,
                 bool scaleByColour) {
    const uint64_t fu = uint64_t(u & 0xFFFE) + 1, fv = uint64_t(v & 0xFFFE) + 1;
    const uint32_t p[4] = {pixels[at], pixels[at + 1], pixels[at + rowStep], pixels[at + rowStep + 1]};
    const uint64_t w[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16,
                           ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
    Footprint f;
    for (int n = 0; n < 4; ++n) {
        uint64_t a = ((p[n] >> 24) * w[n]) >> 16;
        if (scaleByColour) a = (a * colourAlpha) >> 8;
        f.coverage += uint32_t(a);
        f.sum[0] += uint64_t(p[n] & 0xFF0000) * a;
        f.sum[1] += uint64_t(p[n] & 0xFF00) * a;
        f.sum[2] += uint64_t(p[n] & 0xFF) * a;
    }
    return f;
}

enum class Blend { kUnmodulated, kModulated, kAdditive };

template <Blend B>
uint64_t BlendPixel(const Footprint& f, uint64_t d, const RotatedChannel (&ch)[3]) {
    uint64_t value = 0;
    for (int c = 0; c < 3; ++c) {
        const RotatedChannel& x = ch[c];
        if constexpr (B == Blend::kAdditive) {
            // Red is shifted before it is scaled, green and blue after.
            const uint64_t add = c == 0 ? ((f.sum[0] >> x.k) * x.factor) >> 8 : (f.sum[c] * x.factor) >> (x.k + 8);
            value |= uint64_t(x.add.Saturate(((d & x.mask) >> x.shift) + add)) << x.shift;
        } else {
            const uint64_t keep = x.mask & (((d & x.mask) * (256 - uint64_t(f.coverage))) >> 8);
            const uint64_t colour =
                B == Blend::kUnmodulated ? f.sum[c] >> x.k : (((f.sum[c] >> 8) * (x.colour + 1)) >> x.k);
            value |= keep + (colour << x.shift);
        }
    }
    return value;
}

// The parts of a rotated blit that stay the same for every row.
struct RotatedBlit {
    TRect<int> rect;       // the source rectangle, inside the source
    TRect<float> bounds;   // the destination pixels, inside the image
    float px, py, cx, cy;  // position and centre
    double cosA, sinA;
    int64_t du, dv;
};

template <Blend B, class P, class Pixels>
void RotatedRows(const DeviceSurfaceDesc& desc, const RotatedBlit& r, size_t sourceWidth, const Pixels& pixels,
                 const RotatedChannel (&ch)[3], uint32_t colourAlpha) {
    const int bx = int(r.bounds.x), by = int(r.bounds.y);
    const size_t origin = size_t(r.rect.y) * sourceWidth + size_t(r.rect.x);
    for (int y = 0; float(y) < r.bounds.height; ++y) {
        // The destination pixel's own coordinates turned back into the source.
        const float fx = float(bx) - r.cx - r.px;
        const float fy = float(by + y) - r.cy - r.py;
        int64_t u = TruncInt32((r.cosA * fx - r.sinA * fy + r.cx) * 65536.0);
        int64_t v = TruncInt32((r.sinA * fx + r.cosA * fy + r.cy) * 65536.0);
        int64_t start = 0, end = int64_t(r.bounds.width - 1.0);
        if (!BlitClip::LimitSpan(u, r.du, r.rect.width, 0x7FFF, start, end) ||
            !BlitClip::LimitSpan(v, r.dv, r.rect.height, 0, start, end))
            continue;
        u += start * r.du;
        v += start * r.dv;
        P* to = RowOf<P>(desc, by + y) + bx;
        for (int64_t i = start; i <= end; ++i, u += r.du, v += r.dv) {
            const size_t at = origin + size_t(v >> 16) * sourceWidth + size_t(u >> 16);
            const Footprint f = Sample(pixels, at, sourceWidth, u, v, colourAlpha, B == Blend::kModulated);
            Store(to[i], BlendPixel<B>(f, to[i], ch));
        }
    }
}

} // namespace

void DeviceImage::BltRotated(Image* image, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                             const Color& color, int drawMode, double angle, float centerX, float centerY) {
    if (image) image->mUsedAsSource = true;
    CommitBits();
    if (surfaceAccessDisabled) return;
    if (!UsesSoftwareDrawing()) {
        MemoryImage::BltRotated(image, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    RotatedBlit r{sourceRect, {}, x, y, centerX, centerY, std::cos(angle), std::sin(angle), 0, 0};
    // Reads stay inside the source and writes inside the image, whatever
    // rectangles come in.
    if (source && !BlitClip::ClipRotatedSource(r.rect, r.px, r.py, r.cx, r.cy, source->mWidth, source->mHeight))
        return;
    const TRect<int> inside = clip.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    if (!BltRotatedClipHelper(r.px, r.py, r.rect, inside, angle, r.bounds, r.cx, r.cy) || !source) return;
    source->CommitBits();
    const SourceValues values = RawValues(*source);
    r.du = TruncInt32(r.cosA * 65536.0);
    r.dv = TruncInt32(r.sinA * 65536.0);

    SurfaceDrawing surface(*this);
    if (!surface.Locked()) return;
    const DeviceSurfaceDesc& desc = surface.Desc();
    const NativeDisplay& display = DisplayOf(*this);
    const BlitColor blitColor(color);
    const PixelOps::Rgba c = PixelOps::ClampColor(color);
    const AddChannels add(display);
    const RotatedChannel ch[3] = {
        {desc.redMask, add.c[0].shift, 32 - add.c[0].bits, add.c[0], c.r, blitColor.factor[0]},
        {desc.greenMask, add.c[1].shift, 24 - add.c[1].bits, add.c[1], c.g, blitColor.factor[1]},
        {desc.blueMask, add.c[2].shift, 16 - add.c[2].bits, add.c[2], c.b, blitColor.factor[2]},
    };
    WithPixelType(desc, [&](auto type) {
        using P = decltype(type);
        values.Visit([&](const auto& pixels) {
            const size_t sourceWidth = size_t(source->mWidth);
            if (drawMode != DRAW_MODE_NORMAL)
                RotatedRows<Blend::kAdditive, P>(desc, r, sourceWidth, pixels, ch, c.a);
            else if (blitColor.unmodulated)
                RotatedRows<Blend::kUnmodulated, P>(desc, r, sourceWidth, pixels, ch, c.a);
            else
                RotatedRows<Blend::kModulated, P>(desc, r, sourceWidth, pixels, ch, c.a);
        });
    });
}

} // namespace Vilo
