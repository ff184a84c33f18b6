#pragma once

// Per-pixel kernels of the memory image's normal and additive blits. Each
// kernel gives the exact arithmetic for one pixel (Scalar) and, where SSE2
// exists, the same arithmetic for four pixels at once on 16-bit lanes
// (Vector4), so that both produce identical pixels. The white additive
// kernels also give it for eight pixels at once (Vector8), compiled for AVX2
// and used only where the processor has it. Kernels also say whether their
// vector form needs an opaque destination and whether a transparent source
// pixel leaves the destination as it is. BlendSpan runs a kernel over a
// span: eight pixels at a time where it can, then four at a time, then one
// at a time for the rest.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "framework/graphics/PixelOps.h"

namespace Vilo::PixelOps {

#if defined(__SSE2__)
namespace Simd {

// Two pixels as eight 16-bit lanes: blue, green, red, alpha, blue, ...
inline __m128i Lo(__m128i p) { return _mm_unpacklo_epi8(p, _mm_setzero_si128()); }
inline __m128i Hi(__m128i p) { return _mm_unpackhi_epi8(p, _mm_setzero_si128()); }
inline __m128i Lanes(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return _mm_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r), short(g), short(b));
}
// Each pixel's alpha lane copied into its four lanes.
inline __m128i AlphaLanes(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
// x / 255, truncated, for lanes up to 65025.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// The blue lanes from a, the others from b.
inline __m128i BlueFrom(__m128i a, __m128i b) {
    __m128i blue = Lanes(0xFFFF, 0, 0, 0);
    return _mm_or_si128(_mm_and_si128(blue, a), _mm_andnot_si128(blue, b));
}
inline __m128i Mul(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
inline __m128i Shr8(__m128i a) { return _mm_srli_epi16(a, 8); }
// Applies f to the two halves of four pixels (as 16-bit lanes) and packs.
template <class F>
__m128i PerHalf(__m128i s, __m128i d, F&& f) {
    return _mm_packus_epi16(f(Lo(s), Lo(d)), f(Hi(s), Hi(d)));
}
inline bool AllAlphasAre(__m128i p, uint32_t alpha) {
    __m128i mask = _mm_set1_epi32(int(0xFF000000));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, mask), _mm_set1_epi32(int(alpha << 24)))) == 0xFFFF;
}
// The weights of a normal blend onto opaque pixels, A(s) * ca / 255, from
// the 16-bit lanes of two source pixels.
struct ScaledAlpha {
    uint32_t ca;
    __m128i operator()(__m128i s) const { return Div255(Mul(AlphaLanes(s), _mm_set1_epi16(short(ca)))); }
};
inline __m128i SetOpaque(__m128i p) { return _mm_or_si128(p, _mm_set1_epi32(int(0xFF000000))); }
// d plus an addend of four pixels, each channel saturating, the alpha of d kept.
inline __m128i AddKeepAlpha(__m128i d, __m128i addend) {
    return _mm_adds_epu8(d, _mm_and_si128(addend, _mm_set1_epi32(0x00FFFFFF)));
}

} // namespace Simd
#endif

// Normal blend of a source pixel with its own alpha onto an opaque pixel:
// red and green joint, blue split, alpha 255. The run-length path's blend,
// and the white general path's whenever the destination is opaque.
struct OwnAlphaOntoOpaque {
    static constexpr bool kNeedsOpaqueDest = false;
    static constexpr bool kTransparentLeavesDest = false; // it sets alpha 255
    uint32_t Scalar(uint32_t s, uint32_t d) const { return 0xFF000000u | BlendRGJointBSplit(s, d, A(s), 256 - A(s)); }
#if defined(__SSE2__)
    __m128i Vector4(__m128i s, __m128i d) const {
        using namespace Simd;
        return SetOpaque(PerHalf(s, d, [](__m128i s, __m128i d) {
            __m128i w = AlphaLanes(s);
            __m128i sw = Mul(s, w), dw = Mul(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
            return BlueFrom(_mm_add_epi16(Shr8(sw), Shr8(dw)), Shr8(_mm_add_epi16(sw, dw)));
        }));
    }
#endif
};

// The general normal blend without colour, onto any destination.
struct WhiteBlend : OwnAlphaOntoOpaque {
    static constexpr bool kNeedsOpaqueDest = true;
    static constexpr bool kTransparentLeavesDest = true;
    uint32_t Scalar(uint32_t s, uint32_t d) const {
        if (A(s) == 0) return d;
        Weights wt = NormalWeights(A(s), A(d));
        return wt.na << 24 | BlendRGJointBSplit(s, d, wt.w, wt.iw);
    }
};

// The general normal blend with a grey colour (equal channels c, alpha ca):
// red and blue pre-scaled by c and blended as without colour, green scaled
// with the weight.
struct GreyBlend {
    static constexpr bool kNeedsOpaqueDest = true;
    static constexpr bool kTransparentLeavesDest = true;
    uint32_t c, ca;
    uint32_t Scalar(uint32_t s, uint32_t d) const {
        uint32_t a = A(s) * ca / 255;
        if (a == 0) return d;
        Weights wt = NormalWeights(a, A(d));
        uint32_t scaled = (((s & 0x00FF00FF) * c) >> 8) & 0x00FF00FF;
        uint32_t rb = BlendRGJointBSplit(scaled, d, wt.w, wt.iw) & 0x00FF00FF;
        uint32_t g = (((G(s) * c * wt.w) >> 8) + G(d) * wt.iw) >> 8;
        return wt.na << 24 | rb | g << 8;
    }
#if defined(__SSE2__)
    // On opaque destinations w = a and a = 0 leaves the pixel as it is.
    __m128i Vector4(__m128i s, __m128i d) const { return Blend4(s, d, Simd::ScaledAlpha{ca}); }
    // The blend onto opaque pixels with the weights weight(s) gives for the
    // 16-bit lanes s of two source pixels.
    template <class Weight>
    __m128i Blend4(__m128i s, __m128i d, const Weight& weight) const {
        using namespace Simd;
        __m128i cv = _mm_set1_epi16(short(c));
        return SetOpaque(PerHalf(s, d, [&](__m128i s, __m128i d) {
            __m128i w = weight(s);
            __m128i dw = Mul(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
            __m128i sc = Mul(s, cv);
            __m128i pw = Mul(Shr8(sc), w);
            __m128i red = Shr8(_mm_add_epi16(pw, dw));
            __m128i blue = _mm_add_epi16(Shr8(pw), Shr8(dw));
            __m128i green = Shr8(_mm_add_epi16(_mm_mulhi_epu16(sc, _mm_slli_epi16(w, 8)), dw));
            __m128i greenLanes = Lanes(0, 0xFFFF, 0, 0);
            __m128i rg = _mm_or_si128(_mm_and_si128(greenLanes, green), _mm_andnot_si128(greenLanes, red));
            return BlueFrom(blue, rg);
        }));
    }
#endif
};

// The general normal blend with any other colour: every channel scaled by
// its colour channel and the weight.
struct ColourBlend {
    static constexpr bool kNeedsOpaqueDest = true;
    static constexpr bool kTransparentLeavesDest = true;
    uint32_t cr, cg, cb, ca;
    uint32_t Scalar(uint32_t s, uint32_t d) const {
        uint32_t a = A(s) * ca / 255;
        if (a == 0) return d;
        Weights wt = NormalWeights(a, A(d));
        uint32_t r = (((R(s) * wt.w * cr) >> 8) + R(d) * wt.iw) >> 8;
        uint32_t g = (((G(s) * wt.w * cg) >> 8) + G(d) * wt.iw) >> 8;
        uint32_t b = ((B(s) * wt.w * cb) >> 16) + ((B(d) * wt.iw) >> 8);
        return wt.na << 24 | r << 16 | g << 8 | b;
    }
#if defined(__SSE2__)
    __m128i Vector4(__m128i s, __m128i d) const { return Blend4(s, d, Simd::ScaledAlpha{ca}); }
    // As GreyBlend::Blend4.
    template <class Weight>
    __m128i Blend4(__m128i s, __m128i d, const Weight& weight) const {
        using namespace Simd;
        __m128i colour = Lanes(cb, cg, cr, 0);
        return SetOpaque(PerHalf(s, d, [&](__m128i s, __m128i d) {
            __m128i w = weight(s);
            __m128i dw = Mul(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
            __m128i sc = Mul(s, colour);
            __m128i joint = Shr8(_mm_add_epi16(_mm_mulhi_epu16(sc, _mm_slli_epi16(w, 8)), dw));
            __m128i split = _mm_add_epi16(_mm_mulhi_epu16(sc, w), Shr8(dw));
            return BlueFrom(split, joint);
        }));
    }
#endif
};

// A normal blend with a colour (GreyBlend, ColourBlend) of opaque source
// pixels: on an opaque destination every pixel has the weight
// a = 255 * ca / 255 = ca.
template <class Blend>
struct OfOpaque : Blend {
    static constexpr bool kTransparentLeavesDest = false;
#if defined(__SSE2__)
    __m128i Vector4(__m128i s, __m128i d) const {
        const __m128i w = _mm_set1_epi16(short(this->ca));
        return this->Blend4(s, d, [w](__m128i) { return w; });
    }
#endif
};

// Additive blits: each channel of the destination plus an addend computed
// from the source pixel, saturating at 255; the destination alpha stays.
// The four forms: with or without a colour (multipliers m = c * ca / 255),
// and weighted by the source alpha or not (sources without translucent
// pixels add their colour unweighted).
template <bool kColour, bool kWeighted>
struct AdditiveBlend {
    static constexpr bool kNeedsOpaqueDest = false;
    static constexpr bool kTransparentLeavesDest = false; // adding nothing costs less than testing for it
    uint32_t mr = 0, mg = 0, mb = 0;
    uint32_t Scalar(uint32_t s, uint32_t d) const {
        uint32_t r, g, b;
        if constexpr (!kColour && kWeighted) {
            r = (R(s) * A(s)) >> 8, g = (G(s) * A(s)) >> 8, b = (B(s) * A(s)) >> 8;
        } else if constexpr (!kColour) {
            r = R(s), g = G(s), b = B(s);
        } else if constexpr (kWeighted) {
            r = (R(s) * mr * A(s)) >> 16, g = (G(s) * mg * A(s)) >> 16, b = (((B(s) * mb) >> 8) * A(s)) >> 8;
        } else {
            r = (R(s) * mr) >> 8, g = (G(s) * mg) >> 8, b = (B(s) * mb) >> 8;
        }
        return (d & 0xFF000000u) | Clamp255(R(d) + r) << 16 | Clamp255(G(d) + g) << 8 | Clamp255(B(d) + b);
    }
#if defined(__SSE2__)
    // Works on the pixels as they are, two 16-bit lanes a pixel (alpha and
    // red, green and blue), so nothing is unpacked: a channel c in the low
    // byte of a lane times k << 8 under _mm_mulhi_epu16 is (c * k) >> 8, and
    // green in the high byte (g << 8) times k << 8 is g * k, whose high
    // byte is ((g * k) >> 8) << 8.
    __m128i Vector4(__m128i s, __m128i d) const {
        using namespace Simd;
        if constexpr (!kColour && !kWeighted) return AddKeepAlpha(d, s);
        const __m128i redBlue = _mm_and_si128(s, _mm_set1_epi32(0x00FF00FF));
        const __m128i green = _mm_and_si128(s, _mm_set1_epi32(0x0000FF00));
        const __m128i greenByte = _mm_set1_epi32(0x0000FF00);
        if constexpr (!kWeighted) {
            const __m128i rb = _mm_mulhi_epu16(redBlue, _mm_set1_epi32(int(mr << 24 | mb << 8)));
            const __m128i g = _mm_and_si128(_mm_mulhi_epu16(green, _mm_set1_epi32(int(mg << 8))), greenByte);
            return _mm_adds_epu8(d, _mm_or_si128(rb, g));
        } else {
            if constexpr (!kColour) {
                // a << 8 in both lanes of each pixel: the alpha-and-red lane
                // copied into both, red masked off.
                const __m128i a = _mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xF5), 0xF5),
                                                _mm_set1_epi32(int(0xFF00FF00)));
                const __m128i rb = _mm_mulhi_epu16(redBlue, a);
                const __m128i g = _mm_and_si128(_mm_mulhi_epu16(green, a), greenByte);
                return _mm_adds_epu8(d, _mm_or_si128(rb, g));
            } else {
                // a in both lanes; red and green as (c * m * a) >> 16, blue
                // as (((b * m) >> 8) * a) >> 8, which is the high byte of
                // b * m, kept in place, times a, over 65536.
                const __m128i alpha = _mm_srli_epi32(s, 24);
                const __m128i a = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
                const __m128i rbm = _mm_mullo_epi16(redBlue, _mm_set1_epi32(int(mr << 16 | mb)));
                const __m128i rb = _mm_mulhi_epu16(_mm_and_si128(rbm, _mm_set1_epi32(int(0xFFFFFF00))), a);
                const __m128i gm = _mm_mulhi_epu16(green, _mm_set1_epi32(int(mg << 8)));
                const __m128i g = _mm_slli_epi32(_mm_mulhi_epu16(gm, a), 8);
                return _mm_adds_epu8(d, _mm_or_si128(rb, g));
            }
        }
    }
    // Vector4 without a colour, on eight pixels. The alpha spreads with one
    // byte shuffle, and green's byte is taken from its product by a byte
    // blend in place of masking and joining.
    [[gnu::target("avx2")]] __m256i Vector8(__m256i s, __m256i d) const
        requires(!kColour)
    {
        if constexpr (!kWeighted) return _mm256_adds_epu8(d, _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF)));
        const __m256i greenByte = _mm256_set1_epi32(0x0000FF00);
        // a << 8 in both lanes of each pixel: pixel k's alpha byte (byte
        // 4k + 3 of its 128-bit half) copied into bytes 1 and 3, zeros
        // (index 0x80) into bytes 0 and 2.
        const __m256i alphaBytes = _mm256_setr_epi32(0x03800380, 0x07800780, 0x0B800B80, 0x0F800F80, 0x03800380,
                                                     0x07800780, 0x0B800B80, 0x0F800F80);
        const __m256i a = _mm256_shuffle_epi8(s, alphaBytes);
        const __m256i rb = _mm256_mulhi_epu16(_mm256_and_si256(s, _mm256_set1_epi32(0x00FF00FF)), a);
        const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(s, greenByte), a);
        return _mm256_adds_epu8(d, _mm256_blendv_epi8(rb, g, greenByte));
    }
#endif
};

// The weighted additive blend of opaque source pixels: with A(s) = 255 each
// addend (c * 255) >> 8 is c - 1, or 0 for c = 0. Its eight-pixel form is
// the weighted blend's: blits that have eight-pixel forms do not cut rows
// into runs.
struct AdditiveOfOpaque : AdditiveBlend<false, true> {
#if defined(__SSE2__)
    __m128i Vector4(__m128i s, __m128i d) const {
        const __m128i colour = _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
        return _mm_adds_epu8(d, _mm_subs_epu8(colour, _mm_set1_epi32(0x00010101)));
    }
#endif
};

// Runs the kernel over count pixels: to[i] = kernel(pixels[from + i], to[i]),
// four pixels at a time and then one at a time. The reader and the kernel
// are taken by value so that their members stay in registers across the
// stores to to.
template <class Kernel, class Pixels>
void BlendSpan4(uint32_t* to, const Pixels pixels, size_t from, int count, const Kernel kernel) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        __m128i s;
        if constexpr (std::is_same_v<Pixels, DirectPixels>) {
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels.bits + from + size_t(i)));
        } else {
            size_t at = from + size_t(i);
            s = _mm_set_epi32(int(pixels[at + 3]), int(pixels[at + 2]), int(pixels[at + 1]), int(pixels[at]));
        }
        // Fully transparent sources change nothing in most blends.
        if (Kernel::kTransparentLeavesDest && Simd::AllAlphasAre(s, 0)) continue;
        __m128i* out = reinterpret_cast<__m128i*>(to + i);
        __m128i d = _mm_loadu_si128(out);
        if (Kernel::kNeedsOpaqueDest && !Simd::AllAlphasAre(d, 255)) {
            for (int k = i; k < i + 4; ++k) to[k] = kernel.Scalar(pixels[from + size_t(k)], to[k]);
            continue;
        }
        _mm_storeu_si128(out, kernel.Vector4(s, d));
    }
#endif
    for (; i < count; ++i) to[i] = kernel.Scalar(pixels[from + size_t(i)], to[i]);
}

// Whether the eight-pixel forms run: on processors with AVX2. Tests turn it
// off to run the four-pixel forms on such processors too.
#if defined(__SSE2__)
inline bool gEightPixelForms = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
inline bool gEightPixelForms = false;
#endif

#if defined(__SSE2__)
// Kernels with an eight-pixel form, on a source read straight from a store.
template <class Kernel, class Pixels>
concept EightWide = std::is_same_v<Pixels, DirectPixels> && requires(const Kernel& k, __m256i v) { k.Vector8(v, v); };

// The kernel's eight-pixel form over the whole groups of eight in count
// pixels; returns how many pixels it did.
template <class Kernel>
[[gnu::target("avx2")]] int BlendSpan8(uint32_t* to, const uint32_t* from, int count, const Kernel kernel) {
    static_assert(!Kernel::kNeedsOpaqueDest && !Kernel::kTransparentLeavesDest);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i* out = reinterpret_cast<__m256i*>(to + i);
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        _mm256_storeu_si256(out, kernel.Vector8(s, _mm256_loadu_si256(out)));
    }
    return i;
}
#endif

// Runs the kernel over count pixels as BlendSpan4 does, eight pixels at a
// time first where the kernel and the processor allow.
template <class Kernel, class Pixels>
void BlendSpan(uint32_t* to, const Pixels pixels, size_t from, int count, const Kernel kernel) {
    int done = 0;
#if defined(__SSE2__)
    if constexpr (EightWide<Kernel, Pixels>)
        if (gEightPixelForms) done = BlendSpan8(to, pixels.bits + from, count, kernel);
#endif
    BlendSpan4(to + done, pixels, from + size_t(done), count - done, kernel);
}

} // namespace Vilo::PixelOps
