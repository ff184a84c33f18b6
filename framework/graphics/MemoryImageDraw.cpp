// Software drawing of a memory image into its own pixels: fills, lines, the
// normal and additive blits and the hand-over of matrix and triangle blits to
// the software rasteriser.
//
// The drawing context clips coordinates before they arrive here; every entry
// point still keeps its writes inside the image and its reads inside the
// source, so that a caller's mistake can never reach memory outside them.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

#include "framework/foundation/ViloMatrix.h"
#include "framework/foundation/ViloVector.h"
#include "framework/graphics/BlitClip.h"
#include "framework/graphics/BlitKernels.h"
#include "framework/graphics/LineWalk.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelOps.h"
#include "framework/swrender/SWHelper.h"

namespace Vilo {

using namespace PixelOps;

namespace {

// Copies count source pixels: a block copy straight from a store.
template <class Pixels>
void CopyPixels(uint32_t* to, const Pixels& pixels, size_t from, int count) {
    if constexpr (std::is_same_v<Pixels, DirectPixels>)
        std::memcpy(to, pixels.bits + from, size_t(count) * sizeof(uint32_t));
    else
        for (int k = 0; k < count; ++k) to[k] = pixels[from + size_t(k)];
}

// The line colour channel conversion: c for 0..127, c - 1 for 128..255.
uint32_t LineChannel(uint32_t c) { return ((c * 255 + 127) >> 8) & 255; }

} // namespace

void MemoryImage::Clear(Color&) {}

void MemoryImage::Clear() {
    uint32_t* bits = GetBits();
    std::fill(bits, bits + PixelCount(mWidth, mHeight), 0u);
    BitsChanged();
}

void MemoryImage::FillRect(const TRect<int>& rect, const Color& color, int) {
    uint32_t* bits = GetBits();
    TRect<int> r = rect.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    uint32_t c = PackColor(ClampColor(color));
    uint32_t a = c >> 24;
    for (int y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = bits + PixelCount(mWidth, y) + r.x;
        if (a == 255) {
            std::fill(row, row + r.width, c);
            continue;
        }
        uint32_t lastAlpha = 256;
        Weights wt{};
        for (int i = 0; i < r.width; ++i) {
            uint32_t d = row[i];
            if (A(d) != lastAlpha) {
                lastAlpha = A(d);
                wt = NormalWeights(a, lastAlpha);
            }
            row[i] = wt.na << 24 | BlendJoint(c, d, wt.w, wt.iw);
        }
    }
    BitsChanged();
}

void MemoryImage::ClearRect(const TRect<int>& rect) {
    uint32_t* bits = GetBits();
    TRect<int> r = rect.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    for (int y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = bits + PixelCount(mWidth, y) + r.x;
        std::fill(row, row + r.width, 0u);
    }
    BitsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int,
                                            const unsigned char* coverage, int coverageX, int coverageY,
                                            int coverageStride, int coverageHeight) {
    uint32_t* bits = GetBits();
    Rgba rgba = ClampColor(color);
    uint32_t c = PackColor(rgba);
    for (int s = 0; s < count; ++s) {
        const Span& span = spans[s];
        int row = span.y - coverageY;
        if (span.y < 0 || span.y >= mHeight || row < 0 || row >= coverageHeight) continue;
        for (int i = 0; i < span.width; ++i) {
            int x = span.x + i;
            int column = x - coverageX;
            if (x < 0 || x >= mWidth || column < 0 || column >= coverageStride) continue;
            uint32_t k = ((uint32_t(coverage[size_t(row) * size_t(coverageStride) + size_t(column)]) + 1) * rgba.a) >> 8;
            if (k == 0) continue;
            uint32_t& d = bits[PixelCount(mWidth, span.y) + size_t(x)];
            Weights wt = NormalWeights(k, A(d));
            d = wt.na << 24 | BlendJoint(c, d, wt.w, wt.iw);
        }
    }
    BitsChanged();
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                           bool antiAlias) {
    if (y1 == y2) {
        int left = int(std::min(x1, x2)), right = int(std::max(x1, x2));
        FillRect(TRect<int>(left, int(y1), right - left + 1, int(y2 - y1 + 1)), color, drawMode);
        return;
    }
    if (x1 == x2) {
        int top = int(std::min(y1, y2)), bottom = int(std::max(y1, y2));
        FillRect(TRect<int>(int(x1), top, int(x2 - x1 + 1), bottom - top + 1), color, drawMode);
        return;
    }
    if (drawMode == DRAW_MODE_NORMAL)
        antiAlias ? NormalDrawLineAA(x1, y1, x2, y2, color) : NormalDrawLine(x1, y1, x2, y2, color);
    else if (drawMode == DRAW_MODE_ADDITIVE)
        antiAlias ? AdditiveDrawLineAA(x1, y1, x2, y2, color) : AdditiveDrawLine(x1, y1, x2, y2, color);
    BitsChanged();
}

void MemoryImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* bits = GetBits();
    Rgba c = ClampColor(color);
    uint32_t t = 0;
    if (c.a != 255) {
        c.r = (c.r * c.a + 128) >> 8;
        c.g = (c.g * c.a + 128) >> 8;
        c.b = (c.b * c.a + 128) >> 8;
        t = 256 - c.a;
    }
    uint32_t line = Pack(255, LineChannel(c.r), LineChannel(c.g), LineChannel(c.b));
    LineWalk::StepLine(x1, y1, x2, y2, true, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint32_t& d = bits[PixelCount(mWidth, y) + size_t(x)];
        if (t == 0) {
            d = line;
            return;
        }
        uint32_t sum = line;
        for (uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu}) sum += (((d & mask) * t + mask / 2) >> 8) & mask;
        d = sum;
    });
}

void MemoryImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* bits = GetBits();
    Rgba c = ClampColor(color);
    uint32_t addR = c.r * c.a / 255, addG = c.g * c.a / 255, addB = c.b * c.a / 255;
    LineWalk::StepLine(x1, y1, x2, y2, false, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint32_t& d = bits[PixelCount(mWidth, y) + size_t(x)];
        d = Pack(255, Clamp255(R(d) + addR), Clamp255(G(d) + addG), Clamp255(B(d) + addB));
    });
}

void MemoryImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
    uint32_t* bits = GetBits();
    Rgba rgba = ClampColor(color);
    uint32_t c = PackColor(rgba);
    auto plot = [&](int x, int y, uint32_t k) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        if (rgba.a != 255) k = (k * (rgba.a + 1)) >> 8;
        if (k == 0) return;
        uint32_t& d = bits[PixelCount(mWidth, y) + size_t(x)];
        Weights wt = NormalWeights(k, A(d));
        d = wt.na << 24 | BlendJoint(c, d, wt.w, wt.iw);
    };

    LineWalk::WuLine(x1, y1, x2, y2, mHeight, plot);
    BitsChanged();
}

void MemoryImage::Blt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color, int drawMode) {
    if (source) source->mUsedAsSource = true;
    if (drawMode == DRAW_MODE_NORMAL)
        NormalBlt(source, x, y, sourceRect, color);
    else if (drawMode == DRAW_MODE_ADDITIVE)
        AdditiveBlt(source, x, y, sourceRect, color);
}

void MemoryImage::BltMirror(Image* image, int x, int y, const TRect<int>& sourceRect, const Color& color,
                            int drawMode) {
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    source->mUsedAsSource = true;
    const TRect<int> inside = sourceRect.Intersection(TRect<int>(0, 0, source->mWidth, source->mHeight));
    if (inside.width <= 0 || inside.height <= 0) return;
    const uint32_t* bits = source->GetBits();
    if (!bits) return;
    // The rectangle's columns in reverse order, drawn by the plain blit: a
    // column of the source left of the rectangle's right edge lands as far
    // right of x.
    std::vector<uint32_t> flipped(size_t(inside.width) * size_t(inside.height));
    for (int j = 0; j < inside.height; ++j) {
        const uint32_t* row = bits + PixelCount(source->mWidth, inside.y + j) + inside.x;
        std::reverse_copy(row, row + inside.width, flipped.begin() + ptrdiff_t(j) * inside.width);
    }
    MemoryImage mirror(nullptr);
    mirror.SetBits(flipped.data(), inside.width, inside.height, true);
    const int shiftX = (sourceRect.x + sourceRect.width) - (inside.x + inside.width);
    Blt(&mirror, x + shiftX, y + (inside.y - sourceRect.y), TRect<int>(0, 0, inside.width, inside.height), color,
        drawMode);
}

void MemoryImage::BltF(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                       const Color& color, int drawMode) {
    if (source) source->mUsedAsSource = true;
    BltRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0);
}

namespace {

// Clips a blit of src from source to (x, y) and hands each row to
// drawRow(pixels, from, to, width): the reader of the source's pixels, the
// row's first source index and its first destination pixel.
template <class DrawRow>
void ForEachBlitRow(MemoryImage& dest, MemoryImage& source, int x, int y, TRect<int> src, DrawRow&& drawRow) {
    uint32_t* bits = dest.GetBits();
    if (!BlitClip::ClipBlt(x, y, src, source.mWidth, source.mHeight, dest.mWidth, dest.mHeight)) return;
    VisitSourcePixels(&source, [&](auto pixels) {
        for (int j = 0; j < src.height; ++j)
            drawRow(pixels, (size_t(src.y) + size_t(j)) * size_t(source.mWidth) + size_t(src.x),
                    bits + PixelCount(dest.mWidth, y + j) + x, src.width);
    });
}

// Hands each run of a blit row to drawRun(alpha, offset, count): the runs of
// the source's alpha run table, whose pixels are all transparent (alpha 0),
// all opaque (255) or all translucent (any other alpha, that of the run's
// first pixel).
template <class Pixels, class DrawRun>
void ForEachAlphaRun(const uint8_t* runs, const Pixels& pixels, size_t from, int width, DrawRun&& drawRun) {
    for (int i = 0; i < width;) {
        int n = std::min<int>(runs[from + size_t(i)], width - i);
        drawRun(A(pixels[from + size_t(i)]), i, n);
        i += n;
    }
}

// Cuts a blit row into spans for drawSpan(alpha, offset, count) along the
// source's alpha runs: alpha 0 or 255 for a span whose pixels all have it,
// -1 for a span of any pixels, for a kernel that serves every alpha. Spans
// of one alpha are whole groups of four pixels counted from the end of the
// span before, so only the last span of a row can end in a part-group and
// the four-pixel paths do nearly all the work.
template <class Pixels, class DrawSpan>
void ForEachAlphaSpan(const uint8_t* runs, const Pixels& pixels, size_t from, int width, DrawSpan&& drawSpan) {
    int mixed = 0; // where the pending span of any pixels starts
    ForEachAlphaRun(runs, pixels, from, width, [&](uint32_t a, int i, int n) {
        if (a != 0 && a != 255) return;
        int start = mixed + ((i - mixed + 3) & ~3); // the span before ends at or before i
        if (i + n - start < 4) return;
        int end = start + ((i + n - start) & ~3);
        if (start > mixed) drawSpan(-1, mixed, start - mixed);
        drawSpan(int(a), start, end - start);
        mixed = end;
    });
    if (width > mixed) drawSpan(-1, mixed, width - mixed);
}

// A blit whose every pixel goes through one blend kernel.
template <class Kernel>
void BlendBlit(MemoryImage& dest, MemoryImage& source, int x, int y, const TRect<int>& src, const Kernel& kernel) {
    ForEachBlitRow(dest, source, x, y, src, [&](const auto& pixels, size_t from, uint32_t* to, int width) {
        BlendSpan(to, pixels, from, width, kernel);
    });
}

// A blit through a kernel that serves every alpha, with the source's alpha
// runs cutting out the work: transparent runs (which that kernel leaves as
// they are) are skipped and opaque runs go through ofOpaque. The run table
// is read only from a committed source, since building it commits the
// source's pixels, which these blits must not do; a dirty source goes
// through the kernel alone, with the same pixels.
template <class Kernel, class OpaqueKernel>
void BlendBlitByRuns(MemoryImage& dest, MemoryImage& source, int x, int y, const TRect<int>& src,
                     const Kernel& kernel, const OpaqueKernel& ofOpaque) {
    if (source.mBitsDirty) {
        BlendBlit(dest, source, x, y, src, kernel);
        return;
    }
    const uint8_t* runs = source.GetRLAlphaData();
    ForEachBlitRow(dest, source, x, y, src, [&](const auto& pixels, size_t from, uint32_t* to, int width) {
        ForEachAlphaSpan(runs, pixels, from, width, [&](int a, int i, int n) {
            if (a == 255)
                BlendSpan(to + i, pixels, from + size_t(i), n, ofOpaque);
            else if (a != 0)
                BlendSpan(to + i, pixels, from + size_t(i), n, kernel);
        });
    });
}

} // namespace

void MemoryImage::NormalBlt(Image* image, int x, int y, const TRect<int>& sourceRect, const Color& color) {
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    source->mUsedAsSource = true;
    bool white = color == Color::White;
    Rgba c = ClampColor(color);
    if (white && !mAnyTranslucent && !mAnyTransparent) {
        // Opaque destination, white: copy opaque runs, skip transparent ones,
        // blend translucent ones with each pixel's own alpha.
        const uint8_t* runs = source->GetRLAlphaData();
        ForEachBlitRow(*this, *source, x, y, sourceRect, [&](const auto& pixels, size_t from, uint32_t* to, int width) {
            ForEachAlphaRun(runs, pixels, from, width, [&](uint32_t a, int i, int n) {
                if (a == 255)
                    CopyPixels(to + i, pixels, from + size_t(i), n);
                else if (a != 0)
                    BlendSpan(to + i, pixels, from + size_t(i), n, OwnAlphaOntoOpaque{});
            });
        });
    } else if (white) {
        BlendBlit(*this, *source, x, y, sourceRect, WhiteBlend{});
    } else if (c.r == c.g && c.g == c.b) {
        GreyBlend grey{c.r, c.a};
        BlendBlitByRuns(*this, *source, x, y, sourceRect, grey, OfOpaque<GreyBlend>{grey});
    } else {
        ColourBlend colour{c.r, c.g, c.b, c.a};
        BlendBlitByRuns(*this, *source, x, y, sourceRect, colour, OfOpaque<ColourBlend>{colour});
    }
    BitsChanged();
}

void MemoryImage::AdditiveBlt(Image* image, int x, int y, const TRect<int>& sourceRect, const Color& color) {
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    source->mUsedAsSource = true;
    Rgba c = ClampColor(color);
    uint32_t mr = c.r * c.a / 255, mg = c.g * c.a / 255, mb = c.b * c.a / 255;
    bool white = color == Color::White;
    // Eight pixels at a time the weighted blend costs so little that cutting
    // rows along the source's alpha runs costs more than it saves; four at a
    // time, skipping transparent runs and adding opaque ones unweighted pays.
    bool eightWide = gEightPixelForms && !source->IsPaletteForm();
    if (white && source->mAnyTranslucent && eightWide)
        BlendBlit(*this, *source, x, y, sourceRect, AdditiveBlend<false, true>{});
    else if (white && source->mAnyTranslucent)
        BlendBlitByRuns(*this, *source, x, y, sourceRect, AdditiveBlend<false, true>{}, AdditiveOfOpaque{});
    else if (white)
        BlendBlit(*this, *source, x, y, sourceRect, AdditiveBlend<false, false>{});
    else if (source->mAnyTranslucent)
        BlendBlit(*this, *source, x, y, sourceRect, AdditiveBlend<true, true>{mr, mg, mb});
    else
        BlendBlit(*this, *source, x, y, sourceRect, AdditiveBlend<true, false>{mr, mg, mb});
    BitsChanged();
}

namespace {

// The rasteriser's destination format: alpha written opaque when the image
// was declared opaque. Textured additive draws take the opaque format's
// fillers on every image: the fillers of the format with alpha draw additive
// triangles as normal ones, the opaque format's add the colour weighted by
// its alpha with saturation and keep the destination's alpha, as the image's
// own additive blits do.
int RasterFormat(const MemoryImage& image, int drawMode, Image* source) {
    const bool opaque = image.mModeForced && !image.mAnyTransparent && !image.mAnyTranslucent;
    const bool texturedAdditive =
        drawMode == DRAW_MODE_ADDITIVE && source != nullptr && source->AsMemoryImage() != nullptr;
    return opaque || texturedAdditive ? SWHelper::kFormatRGB888 : SWHelper::kFormatARGB8888;
}

// A triangle's vertex colour for the rasteriser: the vertex's own colour, or
// the call's where the vertex has none.
int64_t VertexColour(const ViloVertex2D& vertex, const Color& color) {
    return vertex.color != 0 ? int64_t(vertex.color) : int64_t(uint32_t(color.ToInt()));
}

} // namespace

void MemoryImage::BltMatrix(Image* source, float x, float y, const ViloMatrix3& matrix, const TRect<int>& clip,
                            const Color& color, int drawMode, const TRect<int>& sourceRect, bool blend) {
    if (source) source->mUsedAsSource = true;
    BltMatrixHelper(GetBits(), mWidth * 4, RasterFormat(*this, drawMode, source), source, x, y, matrix, clip, color,
                    drawMode, sourceRect, blend);
    BitsChanged();
}

void MemoryImage::BltTriangles(Image* source, const ViloVertex2D (*triangles)[3], int count, const Color& color,
                               int drawMode, float offsetX, float offsetY, bool blend, const TRect<int>* clip) {
    if (source) source->mUsedAsSource = true;
    // Without a clip rectangle the triangles are clipped to the image.
    TRect<int> bounds(0, 0, mWidth, mHeight);
    BltTrianglesTexHelper(GetBits(), mWidth * 4, RasterFormat(*this, drawMode, source), source, triangles, count,
                          color, drawMode, offsetX, offsetY, blend, clip ? *clip : bounds);
    BitsChanged();
}

void MemoryImage::BltQuad(Image* source, const ViloVertex2D (&quad)[4], const Color& color, int drawMode,
                          float offsetX, float offsetY, bool blend, const TRect<int>* clip) {
    // The quad is drawn with vertex colours when one of its corners has a
    // colour; the corners without one take the call's.
    const bool vertexColours =
        std::any_of(std::begin(quad), std::end(quad), [](const ViloVertex2D& v) { return v.color != 0; });
    MemoryImage* texture = source ? source->AsMemoryImage() : nullptr;
    if (source) source->mUsedAsSource = true;
    // Without a clip rectangle the quad is clipped to the image.
    const TRect<int> bounds(0, 0, mWidth, mHeight);
    const TRect<int> inside = (clip ? *clip : bounds).Intersection(bounds);
    SWHelper::XYZStruct points[4];
    for (int k = 0; k < 4; ++k) {
        const ViloVertex2D& v = quad[k];
        points[k] = {v.x + offsetX, v.y + offsetY, v.u, v.v, vertexColours ? VertexColour(v, color) : 0};
    }
    SWHelper::SWDrawQuad(points, texture, vertexColours ? Color::White : color, drawMode, inside, GetBits(),
                         mWidth * 4, RasterFormat(*this, drawMode, source), blend, vertexColours);
    BitsChanged();
}

void MemoryImage::BltMatrixHelper(void* target, int pitch, int format, Image* image, float x, float y,
                                  const ViloMatrix3& matrix, const TRect<int>& clip, const Color& color, int drawMode,
                                  const TRect<int>& sourceRect, bool blend) {
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source || source->mWidth <= 0 || source->mHeight <= 0) return;
    float hw = float(sourceRect.width) / 2, hh = float(sourceRect.height) / 2;
    float sw = float(source->mWidth), sh = float(source->mHeight);
    float uLeft = float(sourceRect.x) / sw, uRight = float(sourceRect.x + sourceRect.width) / sw;
    float vTop = float(sourceRect.y) / sh, vBottom = float(sourceRect.y + sourceRect.height) / sh;
    SWHelper::XYZStruct points[4] = {
        {-hw, -hh, uLeft, vTop, 0xFFFFFFFF},
        {hw, -hh, uRight, vTop, 0xFFFFFFFF},
        {-hw, hh, uLeft, vBottom, 0xFFFFFFFF},
        {hw, hh, uRight, vBottom, 0xFFFFFFFF},
    };
    for (SWHelper::XYZStruct& p : points) {
        ViloVector3 moved = matrix * ViloVector3(p.x, p.y, 1);
        p.x = moved.x + x - 0.5f;
        p.y = moved.y + y - 0.5f;
    }
    TRect<int> inside = clip.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    SWHelper::SWDrawShape(points, 4, source, color, drawMode, inside, target, pitch, format, blend, false);
}

void MemoryImage::BltTrianglesTexHelper(void* target, int pitch, int format, Image* image,
                                        const ViloVertex2D (*triangles)[3], int count, const Color& color,
                                        int drawMode, float offsetX, float offsetY, bool blend,
                                        const TRect<int>& clip) {
    MemoryImage* texture = image ? image->AsMemoryImage() : nullptr;
    TRect<int> inside = clip.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    // Runs of triangles that agree on having vertex colours (any of a
    // triangle's vertices with a colour) go to the rasteriser together.
    constexpr int kRun = 16;
    SWHelper::XYZStruct points[3 * kRun];
    int queued = 0;
    bool queuedColours = false;
    auto flush = [&] {
        SWHelper::SWDrawTriangles(points, queued, texture, queuedColours ? Color::White : color, drawMode, inside,
                                  target, pitch, format, blend, queuedColours);
        queued = 0;
    };
    for (int t = 0; t < count; ++t) {
        const bool vertexColours = triangles[t][0].color != 0 || triangles[t][1].color != 0 || triangles[t][2].color != 0;
        if (queued == kRun || (queued > 0 && vertexColours != queuedColours)) flush();
        queuedColours = vertexColours;
        for (int k = 0; k < 3; ++k) {
            const ViloVertex2D& v = triangles[t][k];
            points[3 * queued + k] = {v.x + offsetX, v.y + offsetY, v.u, v.v,
                                      vertexColours ? VertexColour(v, color) : 0};
        }
        ++queued;
    }
    if (queued > 0) flush();
}

} // namespace Vilo
