// The memory image's resampling blits: rotated (and sub-pixel) blits with
// bilinear filtering in 16.16 fixed point, and stretched blits by nearest
// pixel or by a two-pass separable filter, with the clipping helpers the
// device image shares.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/BlitClip.h"
#include "framework/graphics/BlitKernels.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelOps.h"

namespace Vilo {

using namespace PixelOps;

namespace {

// A double in int range, saturating instead of overflowing.
int64_t ToFixed(double value) {
    // NaN is the one value that differs from itself; it is caught here because it would pass
    // through the clamp, and converting it to an integer is undefined.
    if (!(value == value)) return 0;
    // The limit lies well within int64_t, so the conversion is defined for infinities too, and the
    // later steps of at most 65536 per pixel have room to add up.
    return int64_t(std::clamp(value, -1e15, 1e15));
}

} // namespace

// Turns the four corners of the source rectangle about the centre, moves them by (x, y) and cuts
// their bounding box to clip. With y running down, a positive angle turns the image
// counter-clockwise: at a quarter turn about (0, 0) the corner (w, 0) lands at (0, -w). destRect
// is written only when the result is true.
bool MemoryImage::BltRotatedClipHelper(float& x, float& y, const TRect<int>& sourceRect, const TRect<int>& clip,
                                       double angle, TRect<float>& destRect, float centerX, float centerY) {
    float c = cosf(float(angle)), s = sinf(float(angle));
    float w = float(sourceRect.width), h = float(sourceRect.height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    float minX = 10000000, minY = 10000000, maxX = -10000000, maxY = -10000000;
    for (const auto& p : corners) {
        float px = centerX + (p[0] - centerX) * c + (p[1] - centerY) * s + x;
        float py = centerY - (p[0] - centerX) * s + (p[1] - centerY) * c + y;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    TRect<float> box(minX, minY, maxX - minX, maxY - minY);
    TRect<float> result =
        box.Intersection(TRect<float>(float(clip.x), float(clip.y), float(clip.width), float(clip.height)));
    // Written as negated comparisons so that a NaN size is refused along with an empty one.
    if (!(result.width > 0) || !(result.height > 0)) return false;
    destRect = result;
    return true;
}

// Walks the destination rows and maps each pixel back into the source, where four neighbouring
// texels are mixed. BltF comes here with angle 0 for blits at fractional positions. Every mode
// other than DRAW_MODE_NORMAL is drawn as additive.
void MemoryImage::BltRotated(Image* image, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                             const Color& color, int drawMode, double angle, float centerX, float centerY) {
    if (image) image->mUsedAsSource = true;
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    TRect<int> rect = sourceRect;
    if (!BlitClip::ClipRotatedSource(rect, x, y, centerX, centerY, source->mWidth, source->mHeight)) return;
    // Cutting clip to the image keeps destRect within it, which the row writes below rely on, as
    // they test no bounds of their own.
    TRect<int> inside = clip.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    TRect<float> destRect;
    if (!BltRotatedClipHelper(x, y, rect, inside, angle, destRect, centerX, centerY)) return;

    uint32_t* bits = GetBits();
    double cosA = std::cos(angle), sinA = std::sin(angle);
    // One pixel to the right in the destination moves (cos, sin) in the source, the inverse of the
    // turn in BltRotatedClipHelper. Angle 0 gives dU = 65536 and dV = 0, one whole texel per
    // pixel.
    int64_t dU = int64_t(cosA * 65536.0), dV = int64_t(sinA * 65536.0);
    bool white = color == Color::White;
    bool additive = drawMode != DRAW_MODE_NORMAL;
    Rgba c = ClampColor(color);
    // These products serve the additive branch alone; a normal draw applies the colour's alpha to
    // the texel weights instead. Red 100 at alpha 128 gives 100 * 128 / 255 = 50.
    uint64_t mr = c.r * c.a / 255, mg = c.g * c.a / 255, mb = c.b * c.a / 255;
    int destX = int(destRect.x), destY = int(destRect.y);
    size_t sourceWidth = size_t(source->mWidth);

    VisitSourcePixels(source, [&](auto pixels) {
        size_t origin = size_t(rect.y) * sourceWidth + size_t(rect.x);
        for (int r = 0; float(r) < destRect.height; ++r) {
            float dx = float(destX) - centerX - x;
            float dy = float(destY + r) - centerY - y;
            // The start of each row is computed afresh in double, so the truncation in dU and dV
            // builds up along one row at most and not from row to row.
            int64_t u = ToFixed((cosA * dx - sinA * dy + centerX) * 65536.0);
            int64_t v = ToFixed((cosA * dy + sinA * dx + centerY) * 65536.0);
            // end is inclusive: a width of 10 gives the last index 9.
            int64_t start = 0, end = int64_t(destRect.width - 1.0);
            if (!BlitClip::LimitSpan(u, dU, rect.width, 0x7FFF, start, end) ||
                !BlitClip::LimitSpan(v, dV, rect.height, 0x7FFF, start, end))
                continue;
            // u and v were computed for index 0, so they must be moved to the first index kept
            // before the loop steps them.
            u += start * dU;
            v += start * dV;
            uint32_t* to = bits + PixelCount(mWidth, destY + r) + destX;
            for (int64_t i = start; i <= end; ++i, u += dU, v += dV) {
                size_t at = origin + size_t(v >> 16) * sourceWidth + size_t(u >> 16);
                const uint32_t texels[4] = {pixels[at], pixels[at + 1], pixels[at + sourceWidth],
                                            pixels[at + sourceWidth + 1]};
                // The fraction is forced odd, 1 to 65535, so that neither it nor 65536 minus it
                // reaches 65536. The largest product, 65535 * 65535, then still fits 32 bits,
                // where 65536 * 65536 would wrap to 0.
                uint32_t fu = uint32_t(u & 0xFFFE) + 1, fv = uint32_t(v & 0xFFFE) + 1;
                const uint32_t factors[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16,
                                             ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
                uint64_t sr = 0, sg = 0, sb = 0;
                uint32_t tot = 0;
                for (int k = 0; k < 4; ++k) {
                    // The weight joins the texel's alpha with its bilinear share, so transparent
                    // texels add no colour and tot becomes the filtered alpha. An opaque texel hit
                    // exactly has factor 65534 and weight 254.
                    uint32_t w = (A(texels[k]) * factors[k]) >> 16;
                    if (!additive && !white) w = (w * c.a) >> 8;
                    tot += w;
                    // Each channel is summed at its own place in the pixel, already multiplied by
                    // alpha. The weights total at most 255, which leaves red in bits 24 to 31,
                    // green in 16 to 23 and blue in 8 to 15.
                    sr += uint64_t(texels[k] & 0xFF0000) * w;
                    sg += uint64_t(texels[k] & 0xFF00) * w;
                    sb += uint64_t(B(texels[k])) * w;
                }
                // Besides saving work, this keeps the division below defined: with tot 0 over a
                // destination of alpha 0, na would be 0.
                if (tot == 0) continue;
                uint32_t& d = to[i];
                if (additive) {
                    uint64_t ar = sr >> 24, ag = sg >> 16, ab = sb >> 8;
                    if (!white) ar = (ar * mr) >> 8, ag = (sg * mg) >> 24, ab = (sb * mb) >> 16;
                    d = (d & 0xFF000000u) | Clamp255(R(d) + uint32_t(ar)) << 16 | Clamp255(G(d) + uint32_t(ag)) << 8 |
                        Clamp255(B(d) + uint32_t(ab));
                    continue;
                }
                uint64_t r24, g16, b8;
                if (white) {
                    r24 = sr & 0xFF000000, g16 = sg & 0xFF0000, b8 = sb & 0xFF00;
                } else {
                    // Adding 1 to the colour channel makes 255 a factor of 256, which leaves the
                    // sum as it was. The masks drop fraction bits that would otherwise run into
                    // the next lower channel when the three are joined.
                    r24 = ((sr >> 8) * (c.r + 1)) & 0xFF000000;
                    g16 = (((sg & 0xFF0000) * (c.g + 1)) & 0xFF000000) >> 8;
                    b8 = (((sb & 0xFF00) * (c.b + 1)) & 0xFF0000) >> 8;
                }
                // Truncation in the four weights keeps an opaque white draw from reaching 255: it
                // totals 254 on a whole texel, 252 midway between four, and never less than 251.
                // Such pixels are therefore stored as fully opaque without blending.
                if (tot > 250) {
                    d = 0xFF000000u | uint32_t(r24 >> 8 | g16 >> 8 | b8 >> 8);
                    continue;
                }
                uint64_t da = A(d), rest = 256 - tot;
                uint64_t dr = ((d & 0xFF0000) * da >> 8) & 0xFF0000, dg = ((d & 0xFF00) * da >> 8) & 0xFF00,
                         db = (B(d) * da) >> 8;
                // na is the combined alpha plus 1, and dividing by it undoes the alpha weighting
                // of the sums. With tot 128 over alpha 0, na is 128 and the stored alpha 127; a
                // texel red of 200 was weighted to 100 and the division brings it back to 200.
                uint64_t na = 256 - ((rest * (256 - da)) >> 8);
                d = uint32_t((na - 1) << 24 | ((r24 + rest * dr) / na & 0xFF0000) | ((g16 + rest * dg) / na & 0xFF00) |
                             ((b8 + rest * db) / na & 0xFF));
            }
        }
    });
    BitsChanged();
}

// Cuts the destination to clip and takes the same share off the source. A source 100 wide drawn
// 200 wide at x = -50, with clip starting at 0, has scale 0.5: the destination becomes 0 to 150
// and the source starts at 25 with width 75.
bool MemoryImage::StretchBltClipHelper(const TRect<int>& sourceRect, const TRect<int>& clip,
                                       const TRect<int>& destRect, TRect<float>& sourceOut, TRect<int>& destOut) {
    // Checked first because the scales divide by these sizes; both outputs are left untouched in
    // this case.
    if (destRect.width <= 0 || destRect.height <= 0) return false;
    destOut = destRect.Intersection(clip);
    double sx = double(sourceRect.width) / destRect.width, sy = double(sourceRect.height) / destRect.height;
    sourceOut = TRect<float>(float(sourceRect.x + (destOut.x - destRect.x) * sx),
                             float(sourceRect.y + (destOut.y - destRect.y) * sy),
                             float(sourceRect.width + (destOut.width - destRect.width) * sx),
                             float(sourceRect.height + (destOut.height - destRect.height) * sy));
    // An empty source rectangle also ends here, as its scale and so its clipped size are 0.
    return sourceOut.width > 0 && sourceOut.height > 0;
}

bool MemoryImage::StretchBltMirrorClipHelper(const TRect<int>& sourceRect, const TRect<int>& clip,
                                             const TRect<int>& destRect, TRect<float>& sourceOut,
                                             TRect<int>& destOut) {
    if (!StretchBltClipHelper(sourceRect, clip, destRect, sourceOut, destOut)) return false;
    double sx = double(sourceRect.width) / destRect.width;
    int cutRight = (destRect.x + destRect.width) - (destOut.x + destOut.width);
    // In a mirrored draw the destination's right edge shows the source's left edge, so what clip
    // removes on the right moves the source start. The width is the same as in the plain case.
    sourceOut.x = float(sourceRect.x + cutRight * sx);
    return true;
}

void MemoryImage::BltStretched(Image* source, const TRect<int>& destRect, const TRect<int>& sourceRect,
                               const TRect<int>& clip, const Color& color, int drawMode, bool fastStretch,
                               bool mirror) {
    if (mirror) return;
    if (source) source->mUsedAsSource = true;
    TRect<float> sourceOut;
    TRect<int> destOut;
    // SlowStretchBlt refuses a destination that reaches outside the image, so the cut has to be
    // made here, together with the matching cut of the source.
    TRect<int> inside = clip.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    if (!StretchBltClipHelper(sourceRect, inside, destRect, sourceOut, destOut)) return;
    if (fastStretch)
        FastStretchBlt(source, destOut, sourceOut, color, drawMode);
    else
        SlowStretchBlt(source, destOut, sourceOut, color, drawMode);
}

void MemoryImage::FastStretchBlt(Image* image, const TRect<int>& destRect, const TRect<float>& sourceRect,
                                 const Color& color, int) {
    if (image) image->mUsedAsSource = true;
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    TRect<int> dest = destRect.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    if (source && color == Color::White && dest.width > 0 && dest.height > 0) {
        uint32_t* bits = GetBits();
        // The steps come from the unclipped destRect so that clipping does not change the scale;
        // the starting positions below skip the part cut off. A source width of 50 over 100 pixels
        // steps by 0.5 and reads columns 0, 0, 1, 1.
        float stepX = sourceRect.width / float(destRect.width), stepY = sourceRect.height / float(destRect.height);
        int sourceWidth = source->mWidth, sourceHeight = source->mHeight;
        VisitSourcePixels(source, [&](auto pixels) {
            double sy = sourceRect.y + (dest.y - destRect.y) * double(stepY);
            for (int j = 0; j < dest.height; ++j, sy += stepY) {
                int row = int(sy);
                uint32_t* to = bits + PixelCount(mWidth, dest.y + j) + dest.x;
                double sx = sourceRect.x + (dest.x - destRect.x) * double(stepX);
                for (int i = 0; i < dest.width; ++i, sx += stepX) {
                    int column = int(sx);
                    // Positions outside the source read as transparent.
                    if (row < 0 || row >= sourceHeight || column < 0 || column >= sourceWidth) continue;
                    to[i] = WhiteBlend{}.Scalar(pixels[PixelCount(sourceWidth, row) + size_t(column)], to[i]);
                }
            }
        });
    }
    BitsChanged();
}

// Filters in two passes: source rows are resized in width into H, H is resized in height into V,
// and V is blended onto the image. Each direction chooses on its own between averaging covered
// pixels when shrinking and linear interpolation when enlarging.
void MemoryImage::SlowStretchBlt(Image* image, const TRect<int>& destRect, const TRect<float>& S, const Color&,
                                 int) {
    MemoryImage* source = image ? image->AsMemoryImage() : nullptr;
    if (!source) return;
    TRect<int> D = destRect.Intersection(TRect<int>(0, 0, mWidth, mHeight));
    if (D.width <= 0 || D.height <= 0 || D.width != destRect.width || D.height != destRect.height) {
        // The rectangles arrive clipped to the image; anything else is refused.
        return;
    }
    int x0 = int(std::floor(S.x)), y0 = int(std::floor(S.y));
    // Counts every source column or row touched, partly covered ones included: S.x = 2.5 with
    // width 3 starts at column 2 and needs ceil(3.5) = 4 columns.
    int cw = int(std::ceil(S.width + (S.x - float(x0)))), ch = int(std::ceil(S.height + (S.y - float(y0))));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    cw = std::min(cw, source->mWidth - x0);
    ch = std::min(ch, source->mHeight - y0);
    if (cw < 1 || ch < 1) return;

    // Accumulators: four per cell (blue, green, red, alpha); column c stands
    // for destination column c - 1, row r of V for destination row r - 1.
    const size_t cols = size_t(D.width) + 4, vRows = size_t(D.height) + 4;
    // The buffers must start at zero because the shrinking paths add to their cells. The spare
    // cells around the destination take shares that fall just outside it and are not drawn.
    std::vector<int32_t> H(size_t(ch) * cols * 4, 0), V(vRows * cols * 4, 0);
    auto addScaled = [](int32_t* to, const int32_t* from, int32_t weight) {
        for (int k = 0; k < 4; ++k) to[k] += weight * from[k];
    };

    VisitSourcePixels(source, [&](auto pixels) {
        auto channels = [&](int row, int column, int32_t out[4]) {
            // Interpolation asks for the column to the right of the last one as well, which reads
            // as transparent here. Rows are not tested, as callers stay within the ch rows clamped
            // above.
            if (column < 0 || column >= source->mWidth) {
                out[0] = out[1] = out[2] = out[3] = 0;
                return;
            }
            uint32_t p = pixels[PixelCount(source->mWidth, y0 + row) + size_t(column)];
            out[0] = int32_t(B(p)), out[1] = int32_t(G(p)), out[2] = int32_t(R(p)), out[3] = int32_t(A(p));
        };
        auto hCell = [&](int row, long column) -> int32_t* {
            if (column < 0 || size_t(column) >= cols) return nullptr;
            return &H[(size_t(row) * cols + size_t(column)) * 4];
        };
        for (int j = 0; j < ch; ++j) {
            int32_t px[4], next[4];
            if (S.width >= float(D.width)) {
                // Each source pixel covers m destination columns, at most one, starting at o. Its
                // weight goes to one cell, or is split where it crosses into the next. Shrinking 3
                // columns to 2, the middle pixel runs from 1.667 to 2.333 and gives 85 to each of
                // columns 1 and 2.
                float m = float(D.width) / S.width;
                float o0 = (float(x0) - S.x) * m + 1;
                for (int i = 0; i < cw; ++i) {
                    float o = m * float(i) + o0;
                    long t = long(o), u = long(o + m);
                    channels(j, x0 + i, px);
                    if (t == u) {
                        if (int32_t* cell = hCell(j, t)) addScaled(cell, px, int32_t(257 * m));
                    } else {
                        if (int32_t* cell = hCell(j, t)) addScaled(cell, px, int32_t(257 * (float(u) - o)));
                        if (int32_t* cell = hCell(j, t + 1)) addScaled(cell, px, int32_t(257 * (o + m - float(u))));
                    }
                }
            } else {
                // The first and last destination columns fall on the first and last source pixels:
                // 2 pixels over 3 columns give positions 0, 0.5 and 1. A single column has no such
                // spacing and would divide by zero.
                float f = D.width == 1 ? S.width / float(D.width) : (S.width - 1) / float(D.width - 1);
                for (int c = 1; c <= D.width; ++c) {
                    float p = float(c - 1) * f + S.x;
                    int column = int(p);
                    // The two weights total exactly 257 however k is truncated: a fraction of 0.5
                    // gives 128 and 129.
                    int32_t k = int32_t(257 * (1 - (p - float(column))));
                    channels(j, column, px);
                    channels(j, column + 1, next);
                    int32_t* cell = hCell(j, c);
                    for (int q = 0; q < 4; ++q) cell[q] = k * px[q] + (257 - k) * next[q];
                }
            }
        }
    });

    auto vCell = [&](long row) -> int32_t* {
        if (row < 0 || size_t(row) >= vRows) return nullptr;
        return &V[size_t(row) * cols * 4];
    };
    auto hRow = [&](int row) { return &H[size_t(row) * cols * 4]; };
    auto addRow = [&](int32_t* to, const int32_t* from, int32_t weight) {
        if (to)
            for (size_t q = 0; q < cols * 4; ++q) to[q] += weight * from[q];
    };
    if (S.height >= float(D.height)) {
        float m = float(D.height) / S.height;
        float o0 = (float(y0) - S.y) * m + 1;
        for (int i = 0; i < ch; ++i) {
            float o = m * float(i) + o0;
            long t = long(std::floor(o)), u = long(std::floor(o + m));
            if (t == u) {
                addRow(vCell(t), hRow(i), int32_t(256 * m));
            } else {
                addRow(vCell(t), hRow(i), int32_t(256 * (float(u) - o)));
                addRow(vCell(u), hRow(i), int32_t(256 * (o + m - float(u))));
            }
        }
    } else {
        float g = D.height == 1 ? S.height / float(D.height) : (S.height - 1) / float(D.height - 1);
        for (int r = 1; r <= D.height; ++r) {
            // Row 0 of H is the source row holding S.y, so only the fraction of S.y is added here,
            // whereas the horizontal pass indexes the source directly.
            float p = float(r - 1) * g + (S.y - float(int(S.y)));
            int a = std::min(int(p), ch - 1);
            int32_t k = int32_t(256 * (1 - (p - float(int(p)))));
            // Past the last row the row is blended with itself, so the bottom edge does not fade.
            int b = a + 1 < ch ? a + 1 : a;
            int32_t* to = vCell(r);
            const int32_t *ha = hRow(a), *hb = hRow(b);
            // Only the destination's own columns are computed; the spare cell on the left and
            // those on the right stay zero.
            for (size_t q = 4; q < (size_t(D.width) + 1) * 4; ++q) to[q] = k * ha[q] + (256 - k) * hb[q];
        }
    }

    uint32_t* bits = GetBits();
    for (int j = 0; j < D.height; ++j) {
        uint32_t* to = bits + PixelCount(mWidth, D.y + j) + D.x;
        const int32_t* row = &V[(size_t(j) + 1) * cols * 4];
        for (int i = 0; i < D.width; ++i) {
            const int32_t* cell = row + (size_t(i) + 1) * 4;
            // Weights of 257 across and 256 down make a full channel 255 * 257 * 256, which shifts
            // down to 255; with 256 in both passes, any truncation in the weights would give 254.
            auto channel = [&](int q) { return std::min<uint32_t>(uint32_t(cell[q]) >> 16, 255); };
            uint32_t a = channel(3);
            if (a == 0) continue;
            uint32_t s = Pack(a, channel(2), channel(1), channel(0));
            Weights wt = NormalWeights(a, A(to[i]));
            to[i] = wt.na << 24 | BlendSplit(s, to[i], wt.w, wt.iw);
        }
    }
    BitsChanged();
}

} // namespace Vilo
