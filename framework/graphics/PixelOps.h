#pragma once

// Pixel arithmetic shared by the memory image's software blitters. Pixels are
// 0xAARRGGBB words with straight alpha.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/foundation/Color.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo::PixelOps {

inline uint32_t A(uint32_t p) { return p >> 24; }
inline uint32_t R(uint32_t p) { return (p >> 16) & 255; }
inline uint32_t G(uint32_t p) { return (p >> 8) & 255; }
inline uint32_t B(uint32_t p) { return p & 255; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Saturating channel sum: the additive clamp table's entry i (i for i below
// 256, 255 above), computed instead of looked up so that images work without
// an application object.
inline uint32_t Clamp255(uint32_t i) { return i < 255 ? i : 255; }

// A colour's channels cut into 0..255, so that out-of-range colours can never
// spill into the neighbouring channel of a packed pixel.
struct Rgba {
    uint32_t r, g, b, a;
};
inline Rgba ClampColor(const Color& c) {
    auto clamp = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return {clamp(c.mRed), clamp(c.mGreen), clamp(c.mBlue), clamp(c.mAlpha)};
}
inline uint32_t PackColor(const Rgba& c) { return Pack(c.a, c.r, c.g, c.b); }

// Weights of the normal blend of an effective source alpha a (1..255) onto a
// destination of alpha da: the new alpha na, w = 255 a / na and iw = 256 - w.
struct Weights {
    uint32_t na, w, iw;
};
inline Weights NormalWeights(uint32_t a, uint32_t da) {
    if (da == 255) return {255, a, 256 - a};
    uint32_t na = da + (255 - da) * a / 255;
    uint32_t w = na ? 255 * a / na : 0;
    return {na, w, 256 - w};
}

// Red and green in the joint form, blue in the split form: two multiplies on
// the lanes 0x00FF00FF and 0x0000FF00 (the blue product's low bits fall off
// below the red lane, which is exactly the split form).
inline uint32_t BlendRGJointBSplit(uint32_t s, uint32_t d, uint32_t w, uint32_t iw) {
    uint32_t rb = ((((s & 0x00FF00FF) * w) >> 8) + (((d & 0x00FF00FF) * iw) >> 8)) & 0x00FF00FF;
    uint32_t g = ((s & 0x0000FF00) * w + (d & 0x0000FF00) * iw) >> 8 & 0x0000FF00;
    return rb | g;
}

// Every channel in the joint form.
inline uint32_t BlendJoint(uint32_t s, uint32_t d, uint32_t w, uint32_t iw) {
    uint32_t rb = (((d & 0x00FF00FF) * iw + (s & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    uint32_t g = (((d & 0x0000FF00) * iw + (s & 0x0000FF00) * w) >> 8) & 0x0000FF00;
    return rb | g;
}

// Every channel in the split form.
inline uint32_t BlendSplit(uint32_t s, uint32_t d, uint32_t w, uint32_t iw) {
    return ((R(s) * w >> 8) + (R(d) * iw >> 8)) << 16 | ((G(s) * w >> 8) + (G(d) * iw >> 8)) << 8 |
           ((B(s) * w >> 8) + (B(d) * iw >> 8));
}

// Source pixel readers: straight from the store, or through the palette.
struct DirectPixels {
    const uint32_t* bits;
    uint32_t operator[](size_t i) const { return bits[i]; }
};
struct PalettePixels {
    const uint32_t* palette;
    const uint8_t* indices;
    uint32_t operator[](size_t i) const { return palette[indices[i]]; }
};

// Calls f with a reader of the source's pixels: its palette form when it has
// one, else its store.
template <class F>
void VisitSourcePixels(MemoryImage* source, F&& f) {
    if (source->IsPaletteForm())
        f(PalettePixels{source->mPalette.get(), source->mPaletteIndices.get()});
    else
        f(DirectPixels{source->GetBits()});
}

} // namespace Vilo::PixelOps
