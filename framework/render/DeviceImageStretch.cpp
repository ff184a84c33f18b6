// The device image's stretched blits. Mirrored and fast blits step through
// the source in 16.16 fixed point, nearest pixel, straight into the locked
// surface; filtered blits stretch into a temporary memory image that is then
// blitted in, or are handed to the memory image whole.

#include "framework/render/DeviceImage.h"
#include "framework/render/DeviceSurfacePixels.h"

namespace Vilo {

using namespace SurfacePixels;

namespace {

// Where the rows of a stretch start and how far each pixel steps in the
// source, all 16.16.
struct Stepping {
    int64_t sx0, sy, stepX, stepY;
    Stepping(const TRect<int>& D, const TRect<float>& S)
        : sx0(TruncInt32(S.x * 65536.0f)),
          sy(TruncInt32(S.y * 65536.0f)),
          stepX(TruncInt32(S.width * 65536.0f / float(D.width))),
          stepY(TruncInt32(S.height * 65536.0f / float(D.height))) {}
};

// Draws D row by row from the source values, nearest pixel: rule.Skip(s)
// leaves a pixel, rule.Apply(s, d) gives its new value. Samples outside the
// source are left out.
template <class P, class Pixels, class Rule>
void StretchRows(const DeviceSurfaceDesc& desc, const TRect<int>& D, Stepping at, bool mirror,
                 const MemoryImage& source, const Pixels& pixels, const Rule& rule) {
    const ptrdiff_t step = mirror ? -1 : 1;
    const int64_t width = source.mWidth, height = source.mHeight;
    for (int j = 0; j < D.height; ++j, at.sy += at.stepY) {
        const int64_t row = at.sy >> 16;
        if (row < 0 || row >= height) continue;
        P* to = RowOf<P>(desc, D.y + j) + (mirror ? D.x + D.width - 1 : D.x);
        int64_t sx = at.sx0;
        for (int i = 0; i < D.width; ++i, sx += at.stepX) {
            const int64_t column = sx >> 16;
            if (column < 0 || column >= width) continue;
            const uint32_t s = pixels[size_t(row * width + column)];
            P& d = to[i * step];
            if (!rule.Skip(s)) Store(d, rule.Apply(s, d));
        }
    }
}

struct NormalRule {
    Masks masks;
    bool Skip(uint32_t s) const { return (s >> 24) == 0; }
    uint64_t Apply(uint32_t s, uint64_t d) const { return s + PerChannel(masks, d, 256 - (s >> 24), 0, nullptr); }
};

struct ModulatedRule {
    Masks masks;
    const BlitColor* color;
    uint32_t Alpha(uint32_t s) const { return (s >> 24) * color->alpha / 255; }
    bool Skip(uint32_t s) const { return Alpha(s) == 0; }
    uint64_t Apply(uint32_t s, uint64_t d) const { return PerChannel(masks, d, 256 - Alpha(s), s, color->factor); }
};

struct AdditiveRule {
    AdditivePixel add;
    bool Skip(uint32_t s) const { return s == 0; }
    uint64_t Apply(uint32_t s, uint64_t d) const { return add(s, d); }
};

} // namespace

void DeviceImage::BltStretched(Image* image, const TRect<int>& destRect, const TRect<int>& sourceRect,
                               const TRect<int>& clipRect, const Color& color, int drawMode, bool fastStretch,
                               bool mirror) {
    if (image) image->mUsedAsSource = true;
    DeviceImage* sourceDevice = image ? image->AsDeviceImage() : nullptr;
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    CommitBits();
    // Nothing outside the image is written, whatever clip rectangle comes in.
    const TRect<int> clip = clipRect.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    TRect<int> D;
    TRect<float> S;
    const BlitColor blitColor(color);
    if (mirror) {
        // Always nearest pixel, fast or not.
        if (!StretchBltMirrorClipHelper(sourceRect, clip, destRect, S, D)) return;
    } else {
        if (!StretchBltClipHelper(sourceRect, clip, destRect, S, D)) return;
        if (!fastStretch) {
            if (!UsesSoftwareDrawing()) {
                MemoryImage::BltStretched(image, destRect, sourceRect, clipRect, color, drawMode, false, false);
                return;
            }
            MemoryImage stretched(mApp);
            stretched.Create(D.width, D.height);
            const TRect<int> whole(0, 0, D.width, D.height);
            stretched.SlowStretchBlt(image, whole, S, color, DRAW_MODE_NORMAL);
            Blt(&stretched, D.x, D.y, whole, color, drawMode);
            return;
        }
        if (sourceDevice && blitColor.unmodulated && drawMode == DRAW_MODE_NORMAL && !source->mAnyTransparent &&
            !source->mAnyTranslucent && deviceSurface && deviceSurface->StretchBlt(sourceDevice, D, S)) {
            DeleteAllNonSurfaceData();
            return;
        }
    }

    if (!source) return;
    source->CommitBits();
    const NativeDisplay& display = DisplayOf(*this);
    const SourceValues values = NativeValues(*source, display);
    SurfaceDrawing surface(*this);
    if (!surface.Locked()) return;
    const DeviceSurfaceDesc& desc = surface.Desc();
    const Masks masks(desc);
    const Stepping stepping(D, S);
    WithPixelType(desc, [&](auto type) {
        using P = decltype(type);
        auto draw = [&](const auto& rule) {
            values.Visit([&](const auto& pixels) { StretchRows<P>(desc, D, stepping, mirror, *source, pixels, rule); });
        };
        if (drawMode != DRAW_MODE_NORMAL)
            draw(AdditiveRule{{masks, AddChannels(display), &blitColor}});
        else if (blitColor.unmodulated)
            draw(NormalRule{masks});
        else
            draw(ModulatedRule{masks, &blitColor});
    });
}

} // namespace Vilo
