// The device image's software fills and lines: solid rectangles, aliased and
// anti-aliased lines, coverage-weighted spans, and the matrix and triangle
// blits that the software rasteriser draws into the locked surface. Every
// pixel these fills and lines write is built from the three channel masks
// alone; its other bits become 0.
//
// Coordinates arrive clipped by the drawing context; the routines still keep
// every write inside the image, whose size is the surface's.

#include <algorithm>

#include "framework/graphics/LineWalk.h"
#include "framework/graphics/PixelOps.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/DeviceSurfacePixels.h"
#include "framework/swrender/SWHelper.h"

namespace Vilo {

using namespace SurfacePixels;
using PixelOps::ClampColor;
using PixelOps::Rgba;

namespace {

bool Inside(const Image& image, int x, int y) { return x >= 0 && y >= 0 && x < image.mWidth && y < image.mHeight; }

TRect<int> InsideImage(const Image& image, const TRect<int>& rect) {
    return rect.Intersection(TRect<int>(0, 0, image.mWidth, image.mHeight));
}

// Runs draw(desc) on the locked surface, unless surface access is off, the
// lock fails or the surface has a pixel size these routines do not draw. A
// surface of another size keeps the software copies, as nothing is drawn.
// False when the lock failed.
template <class Draw>
bool DrawLocked(DeviceImage& image, Draw&& draw) {
    if (image.surfaceAccessDisabled) return true;
    SurfaceDrawing surface(image);
    if (!surface.Locked()) return false;
    const uint32_t bits = surface.Desc().bitsPerPixel;
    if (bits == 16 || bits == 32)
        draw(surface.Desc());
    else
        surface.KeepSoftwareCopies();
    return true;
}

// Calls put(pixel) for every pixel of rect: a reference to the pixel.
template <class Put>
void ForEachPixel(const DeviceSurfaceDesc& desc, const TRect<int>& rect, Put&& put) {
    WithPixelType(desc, [&](auto type) {
        using P = decltype(type);
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            P* row = RowOf<P>(desc, y) + rect.x;
            for (int i = 0; i < rect.width; ++i) put(row[i]);
        }
    });
}

// Calls put(pixel) for pixel (x, y) when it lies in the image.
template <class Put>
void AtPixel(const DeviceImage& image, const DeviceSurfaceDesc& desc, int x, int y, Put&& put) {
    if (!Inside(image, x, y)) return;
    WithPixelType(desc, [&](auto type) {
        using P = decltype(type);
        put(RowOf<P>(desc, y)[x]);
    });
}

// How a routine rounds: a channel of an opaque colour enters as
// ((c x m + opaque) >> 8) AND m; under a translucent colour it is first
// premultiplied, (c x A + premultiply) >> 8, then enters with translucent in
// place of opaque, and the destination's share is ((d_m x (256 - A) +
// destination) >> 8) AND m. Each add is 0, m / 2 or m by the mask.
enum class Round { kNone, kHalf, kFull };
inline uint32_t AddOf(Round round, uint32_t m) {
    return round == Round::kNone ? 0 : round == Round::kHalf ? m >> 1 : m;
}
struct Rounding {
    Round opaque;
    uint32_t premultiply;
    Round translucent;
    Round destination;
};

// A solid colour over the surface's pixels. An opaque colour replaces them;
// a translucent one adds its channels to the destination's share.
class SolidColour {
public:
    SolidColour(const Masks& masks, const Rgba& c, const Rounding& rounding)
        : mMasks(masks), mKeep(256 - c.a), mDestination(rounding.destination) {
        const uint32_t channels[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            const uint32_t m = masks.m[k];
            if (c.a == 255)
                mValue |= ToMask(channels[k], m, AddOf(rounding.opaque, m));
            else
                mValue += ToMask((channels[k] * c.a + rounding.premultiply) >> 8, m, AddOf(rounding.translucent, m));
        }
    }
    uint32_t Value() const { return mValue; }
    uint64_t Over(uint64_t d) const {
        uint64_t pixel = mValue;
        if (mKeep != 1)
            for (uint32_t m : mMasks.m) pixel += Shift8((d & m) * mKeep + AddOf(mDestination, m), m);
        return pixel;
    }

private:
    Masks mMasks;
    uint32_t mValue = 0;
    uint32_t mKeep;
    Round mDestination;
};

// The plain colour of anti-aliased lines and coverage spans: each channel
// ((c x m) >> 8) AND m.
uint32_t PlainColour(const Masks& masks, const Rgba& c) {
    return SolidColour(masks, Rgba{c.r, c.g, c.b, 255}, Rounding{Round::kNone, 0, Round::kNone, Round::kNone}).Value();
}

// The per-channel addends of additive fills and lines: the colour scaled by
// its alpha, cut to each channel's width.
struct Addends {
    AddChannels channels;
    uint32_t add[3];
    Addends(const NativeDisplay& display, const Rgba& c) : channels(display) {
        const uint32_t colour[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) add[k] = (colour[k] * c.a / 255) >> (8 - channels.c[k].bits);
    }
    uint32_t Apply(uint32_t d, const Masks& masks) const {
        uint32_t value = 0;
        for (int k = 0; k < 3; ++k) {
            const AddChannel& ch = channels.c[k];
            value |= ch.Saturate(((d & masks.m[k]) >> ch.shift) + add[k]) << ch.shift;
        }
        return value;
    }
};

// The rasteriser's format code for the locked surface; 0 when it has none.
int RasterFormatOf(const DeviceSurfaceDesc& desc) {
    if (desc.bitsPerPixel == 32) return SWHelper::kFormatRGB888;
    if (desc.bitsPerPixel != 16 || desc.blueMask != 0x001F) return 0;
    if (desc.redMask == 0xF800 && desc.greenMask == 0x07E0) return SWHelper::kFormatRGB565;
    if (desc.redMask == 0x7C00 && desc.greenMask == 0x03E0) return SWHelper::kFormatRGB555;
    return 0;
}

} // namespace

// ---- Rectangles ----

void DeviceImage::FillRect(const TRect<int>& rect, const Color& color, int drawMode) {
    CommitBits();
    if (!UsesSoftwareDrawing()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    if (drawMode == DRAW_MODE_NORMAL)
        NormalFillRect(rect, color);
    else if (drawMode == DRAW_MODE_ADDITIVE)
        AdditiveFillRect(rect, color);
}

void DeviceImage::NormalFillRect(const TRect<int>& rect, const Color& color) {
    DrawLocked(*this, [&](const DeviceSurfaceDesc& desc) {
        // 16-bit surfaces round up, 32-bit ones truncate.
        const Rounding rounding = desc.bitsPerPixel == 32 ? Rounding{Round::kNone, 127, Round::kFull, Round::kNone}
                                                          : Rounding{Round::kFull, 128, Round::kFull, Round::kFull};
        const SolidColour solid(Masks(desc), ClampColor(color), rounding);
        ForEachPixel(desc, InsideImage(*this, rect), [&](auto& d) { Store(d, solid.Over(d)); });
    });
}

void DeviceImage::AdditiveFillRect(const TRect<int>& rect, const Color& color) {
    DrawLocked(*this, [&](const DeviceSurfaceDesc& desc) {
        const Masks masks(desc);
        const Addends addends(DisplayOf(*this), ClampColor(color));
        ForEachPixel(desc, InsideImage(*this, rect), [&](auto& d) { Store(d, addends.Apply(d, masks)); });
    });
}

// ---- Lines ----

void DeviceImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                           bool antiAlias) {
    if (!UsesSoftwareDrawing()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode, antiAlias);
        return;
    }
    if (y1 == y2) {
        int x = int(std::min(x1, x2));
        FillRect(TRect<int>(x, int(y1), int(std::max(x1, x2)) - x + 1, 1), color, drawMode);
        return;
    }
    if (x1 == x2) {
        int y = int(std::min(y1, y2));
        FillRect(TRect<int>(int(x1), y, 1, int(std::max(y1, y2)) - y + 1), color, drawMode);
        return;
    }
    CommitBits();
    if (drawMode == DRAW_MODE_NORMAL)
        antiAlias ? NormalDrawLineAA(x1, y1, x2, y2, color) : NormalDrawLine(x1, y1, x2, y2, color);
    else if (drawMode == DRAW_MODE_ADDITIVE)
        antiAlias ? AdditiveDrawLineAA(x1, y1, x2, y2, color) : AdditiveDrawLine(x1, y1, x2, y2, color);
}

void DeviceImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    DrawLocked(*this, [&](const DeviceSurfaceDesc& desc) {
        const Rounding rounding{Round::kHalf, 128, Round::kHalf, Round::kHalf};
        const SolidColour solid(Masks(desc), ClampColor(color), rounding);
        LineWalk::StepLine(x1, y1, x2, y2, true, [&](int x, int y) {
            AtPixel(*this, desc, x, y, [&](auto& d) { Store(d, solid.Over(d)); });
        });
    });
}

void DeviceImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    DrawLocked(*this, [&](const DeviceSurfaceDesc& desc) {
        const Masks masks(desc);
        const Addends addends(DisplayOf(*this), ClampColor(color));
        // Only 32-bit surfaces walk without the start point's fraction.
        const bool correctStart = desc.bitsPerPixel != 32;
        LineWalk::StepLine(x1, y1, x2, y2, correctStart, [&](int x, int y) {
            AtPixel(*this, desc, x, y, [&](auto& d) { Store(d, addends.Apply(d, masks)); });
        });
    });
}

namespace {

// Blends colour v over d with weight w (1..255), by the surface layout.
uint32_t BlendWeighted(uint32_t v, uint32_t d, uint32_t w, const DeviceSurfaceDesc& desc, uint32_t spreadMask) {
    if (desc.bitsPerPixel == 32) {
        uint32_t rb = Shift8(uint64_t(w) * (v & 0xFF00FF) + uint64_t(d & 0xFF00FF) * (256 - w), 0xFF00FF);
        uint32_t g = Shift8(uint64_t(w) * (v & 0xFF00) + uint64_t(d & 0xFF00) * (256 - w), 0xFF00);
        return rb | g;
    }
    if (spreadMask)
        return Fold(((Spread(v, spreadMask) * (w >> 3)) >> 5) & spreadMask) +
               Fold(((Spread(d, spreadMask) * ((256 - w) >> 3)) >> 5) & spreadMask);
    uint32_t value = 0;
    for (uint32_t m : Masks(desc).m) value |= Shift8(uint64_t(w) * (v & m) + uint64_t(d & m) * (256 - w), m);
    return value;
}

} // namespace

void DeviceImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
    DrawLocked(*this, [&](const DeviceSurfaceDesc& desc) {
        const Rgba c = ClampColor(color);
        const uint32_t value = PlainColour(Masks(desc), c);
        const uint32_t spreadMask = SpreadMaskOf(desc);
        LineWalk::WuLine(x1, y1, x2, y2, mHeight, [&](int x, int y, uint32_t w) {
            if (c.a != 255) w = ((c.a + 1) * w) >> 8;
            if (w == 0) return;
            AtPixel(*this, desc, x, y, [&](auto& d) { Store(d, BlendWeighted(value, d, w, desc, spreadMask)); });
        });
    });
}

// ---- Coverage spans ----

void DeviceImage::FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                            const unsigned char* coverage, int coverageX, int coverageY,
                                            int coverageStride, int coverageHeight) {
    if (count <= 0) return;
    const bool locked = DrawLocked(*this, [&](const DeviceSurfaceDesc& desc) {
        const Masks masks(desc);
        const Rgba c = ClampColor(color);
        const uint32_t value = PlainColour(masks, c);
        for (int s = 0; s < count; ++s) {
            const Span& span = spans[s];
            const int row = span.y - coverageY;
            // Pixels outside the image or the coverage map are left alone.
            if (row < 0 || row >= coverageHeight) continue;
            for (int i = 0; i < span.width; ++i) {
                const int x = span.x + i, column = x - coverageX;
                if (column < 0 || column >= coverageStride) continue;
                const uint32_t u =
                    ((coverage[size_t(row) * size_t(coverageStride) + size_t(column)] + 1u) * c.a) >> 8;
                AtPixel(*this, desc, x, span.y, [&](auto& d) {
                    uint32_t pixel = 0;
                    for (uint32_t m : masks.m)
                        pixel |= Shift8(uint64_t(d & m) * (256 - u) + uint64_t(value & m) * u, m);
                    Store(d, pixel);
                });
            }
        }
    });
    // Without a surface to lock, the memory image fills the spans.
    if (!locked)
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverageX, coverageY,
                                               coverageStride, coverageHeight);
}

// ---- Matrix and triangle blits ----

void DeviceImage::BltMatrix(Image* source, float x, float y, const ViloMatrix3& matrix, const TRect<int>& clip,
                            const Color& color, int drawMode, const TRect<int>& sourceRect, bool blend) {
    if (source) source->mUsedAsSource = true;
    if (surfaceAccessDisabled) return;
    SurfaceDrawing surface(*this);
    if (!surface.Locked()) {
        MemoryImage::BltMatrix(source, x, y, matrix, clip, color, drawMode, sourceRect, blend);
        return;
    }
    const DeviceSurfaceDesc& desc = surface.Desc();
    if (int format = RasterFormatOf(desc))
        BltMatrixHelper(desc.pixels, int(desc.pitch), format, source, x, y, matrix, clip, color, drawMode,
                        sourceRect, blend);
    else
        surface.KeepSoftwareCopies();
}

void DeviceImage::BltTriangles(Image* source, const ViloVertex2D (*triangles)[3], int count, const Color& color,
                               int drawMode, float offsetX, float offsetY, bool blend, const TRect<int>* clip) {
    if (source) source->mUsedAsSource = true;
    if (surfaceAccessDisabled) return;
    SurfaceDrawing surface(*this);
    if (!surface.Locked()) {
        MemoryImage::BltTriangles(source, triangles, count, color, drawMode, offsetX, offsetY, blend, clip);
        return;
    }
    const DeviceSurfaceDesc& desc = surface.Desc();
    const TRect<int> bounds(0, 0, mWidth, mHeight);
    if (int format = RasterFormatOf(desc))
        BltTrianglesTexHelper(desc.pixels, int(desc.pitch), format, source, triangles, count, color, drawMode,
                              offsetX, offsetY, blend, clip ? *clip : bounds);
    else
        surface.KeepSoftwareCopies();
}

} // namespace Vilo
