#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/swrender/SWFillerNames.h"
#include "framework/swrender/SWTexel.h"
#include "framework/swrender/SWWalk.h"

// The one triangle filler, made into the 64 members of a pixel-format family
// by its flags. What differs between the families is the pixel format P:
//   using Pixel                       the destination pixel type
//   kSlot                             the family's table slot (0..3)
//   kAddsSaturated                    textured additive members add with
//                                     saturation (else they draw as normal)
//   kFoldsGlobalIntoVertexColours     textured MOD GLOB members apply the global
//                                     colour to the vertex colours before the
//                                     walk (else per pixel)
//   StoreOpaque(Pixel*, colour)       covers the pixel with a 0x??RRGGBB colour
//   Blend<premultiplied>(Pixel*, colour, alpha)
//                                     alpha 1..239 over the pixel
//   StoreAdditive(Pixel*, source)     saturating add (when kAddsSaturated)
//   ShadedCode(alpha, r, g, b)        optional: alpha and the premultiplied
//                                     source of the untextured blend from
//                                     16.16 channels; by default the integer
//                                     parts go through Blend<false>
// A format may also composite whole spans (without additive members):
//   ComposeSpan<premultiplied>(Pixel*, const uint32_t* codes, int count)
//                                     each pixel takes its source code: 0
//                                     leaves it, alpha 255 in bits 24-31 covers
//                                     it with bits 0-23, alpha 1..254 blends
//                                     that colour as Blend would
// Then the fillers that can blend first form a run of codes, then hand it
// over (the format needs no Blend); the others send every pixel to the
// operations above.
namespace Vilo::SWRaster {

constexpr unsigned kFlagBlend = 1;
constexpr unsigned kFlagGlob = 2;
constexpr unsigned kFlagMod = 4;
constexpr unsigned kFlagTexAlpha = 8;
constexpr unsigned kFlagTex = 16;
constexpr unsigned kFlagAdditive = 32;

// The gDrawTriFunc index of a family member.
constexpr int TableIndex(int slot, unsigned flags) {
    return ((flags & kFlagAdditive) ? 128 : 0) + slot * 32 + static_cast<int>(flags & 31);
}

// An interpolated colour channel as an unsigned number. Truncated gradients
// can leave a channel a few 1/65536 below zero next to a vertex whose channel
// is 0; that reads as 0, not as a huge value.
inline uint32_t NonNegative(int32_t channel) { return static_cast<uint32_t>(std::max(channel, 0)); }

// Where a filler puts a pixel's result: into the destination pixel through
// the format's operations.
template <typename P>
struct PixelSink {
    typename P::Pixel* pixel;

    void Opaque(uint32_t colour) const { P::StoreOpaque(pixel, colour); }
    template <bool kPremultiplied>
    void Blend(uint32_t colour, uint32_t alpha) const {
        P::template Blend<kPremultiplied>(pixel, colour, alpha);
    }
    void Shaded(uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) const {
        if constexpr (requires { P::ShadedCode(alpha, r, g, b); })
            P::template Blend<true>(pixel, P::ShadedCode(alpha, r, g, b) & 0xFFFFFF, alpha);
        else
            P::template Blend<false>(pixel, IntegerColour(r, g, b), alpha);
    }
    void Additive(uint32_t source) const { P::StoreAdditive(pixel, source); }
};

// Or into the pixel's source code, for a format that composites whole spans.
// The code stays 0 (the pixel is left) unless one of these runs.
template <typename P>
struct CodeSink {
    uint32_t* code;

    void Opaque(uint32_t colour) const { *code = 0xFF000000u | colour; }
    template <bool kPremultiplied>
    void Blend(uint32_t colour, uint32_t alpha) const {
        *code = alpha << 24 | colour;
    }
    void Shaded(uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) const { *code = P::ShadedCode(alpha, r, g, b); }
};

template <typename P>
concept ComposesSpans = requires(typename P::Pixel* pixels, const uint32_t* codes) {
    P::template ComposeSpan<false>(pixels, codes, 1);
};

// The pixels of a span: shade(sink, values) for each pixel, values stepping
// by step; by codes, kSpanBlock pixels at a time.
constexpr int kSpanBlock = 64;

template <typename P, bool kByCodes, bool kPremultiplied, typename Values, typename ShadeFn>
[[gnu::always_inline]] inline void DrawSpan(typename P::Pixel* first, int count, Values values, const Values& step,
                                            ShadeFn& shade) {
    if constexpr (kByCodes) {
        uint32_t codes[kSpanBlock];
        while (count > 0) {
            const int n = std::min(count, kSpanBlock);
            for (int k = 0; k < n; ++k) {
                codes[k] = 0;
                shade(CodeSink<P>{codes + k}, values);
                values.Step(step);
            }
            P::template ComposeSpan<kPremultiplied>(first, codes, n);
            first += n;
            count -= n;
        }
    } else {
        for (int k = 0; k < count; ++k) {
            shade(PixelSink<P>{first + k}, values);
            values.Step(step);
        }
    }
}

// The untextured pixel rule: interpolated alpha above 240.0 covers the pixel,
// above 8.0 blends, else the pixel is left alone (a negative alpha too).
template <typename Sink>
[[gnu::always_inline]] inline void ShadePixel(const Sink& out, int32_t alpha, int32_t red, int32_t green,
                                              int32_t blue) {
    const uint32_t r = NonNegative(red), g = NonNegative(green), b = NonNegative(blue);
    if (alpha > 0xF00000)
        out.Opaque(IntegerColour(r, g, b));
    else if (alpha > 0x80000)
        out.Shaded(static_cast<uint32_t>(alpha) >> 16, r, g, b);
}

// The colour factors of a textured pixel from its colour channels (16.16,
// in the order a, r, g, b) and the global colour: the alpha scale and the
// red, green and blue multipliers, each 0..255.
struct ColourFactors {
    uint32_t a, r, g, b;
};

template <bool kScaleByGlobal>
[[gnu::always_inline]] inline ColourFactors FactorsOf(int32_t a, int32_t r, int32_t g, int32_t b,
                                                     const SWHelper::SWDiffuse& diffuse) {
    const uint32_t ua = NonNegative(a), ur = NonNegative(r), ug = NonNegative(g), ub = NonNegative(b);
    if constexpr (kScaleByGlobal)
        return {(static_cast<uint32_t>(diffuse.a) * ua) >> 24, (static_cast<uint32_t>(diffuse.r) * ur) >> 24,
                (static_cast<uint32_t>(diffuse.g) * ug) >> 24, (static_cast<uint32_t>(diffuse.b) * ub) >> 24};
    else
        return {ua >> 16, ur >> 16, ug >> 16, ub >> 16};
}

// The filler with the vertex colours walked across the triangle, or, when
// kFlat, held as the one colour all three vertices share (the walk would give
// every pixel exactly that colour: its gradients are all zero).
template <typename P, unsigned kFlags, bool kFlat>
void FillTriangle(const SWHelper::SWVertex* vertices, void* destBits, unsigned destPitch,
                  const SWHelper::SWTextureInfo* texture, const SWHelper::SWDiffuse& diffuse) {
    constexpr bool kTex = kFlags & kFlagTex;
    constexpr bool kTexAlpha = kTex && (kFlags & kFlagTexAlpha);
    constexpr bool kMod = kFlags & kFlagMod;
    constexpr bool kGlob = kFlags & kFlagGlob;
    constexpr bool kBlend = kTex && (kFlags & kFlagBlend);
    constexpr bool kAdditive = kTex && (kFlags & kFlagAdditive) && P::kAddsSaturated;
    constexpr bool kWalkColours = kMod && !kFlat;
    constexpr int kColours = kWalkColours ? 4 : 0;
    constexpr int kValues = kColours + (kTex ? 2 : 0);
    constexpr bool kFold = kMod && kGlob && (!kTex || P::kFoldsGlobalIntoVertexColours);
    using Pixel = typename P::Pixel;

    const uint32_t da = static_cast<uint32_t>(diffuse.a), dr = static_cast<uint32_t>(diffuse.r),
                   dg = static_cast<uint32_t>(diffuse.g), db = static_cast<uint32_t>(diffuse.b);
    // The vertices' colour channels, with the global colour folded in.
    auto colourOf = [&](const SWHelper::SWVertex& in, int i) {
        const int32_t colour[4] = {in.a, in.r, in.g, in.b};
        const uint32_t global[4] = {da, dr, dg, db};
        return kFold ? static_cast<int32_t>((static_cast<uint32_t>(colour[i]) * global[i]) >> 8) : colour[i];
    };
    WalkVertex<kValues> walk[3];
    for (int k = 0; k < 3; ++k) {
        const SWHelper::SWVertex& in = vertices[k];
        walk[k].x = in.x;
        walk[k].y = in.y;
        if constexpr (kWalkColours)
            for (int i = 0; i < 4; ++i) walk[k].value[i] = colourOf(in, i);
        if constexpr (kTex) {
            walk[k].value[kColours] = in.u;
            walk[k].value[kColours + 1] = in.v;
        }
    }
    [[maybe_unused]] int32_t flat[4] = {};
    if constexpr (kFlat)
        for (int i = 0; i < 4; ++i) flat[i] = colourOf(vertices[0], i);

    Pixel* bits = static_cast<Pixel*>(destBits);
    const std::ptrdiff_t stride = destPitch / sizeof(Pixel);
    using Values = WalkValues<kValues>;
    // The colour channels at a pixel.
    auto channels = [&](const Values& c, int i) { return kWalkColours ? c[i] : flat[i]; };
    // Members that only cover pixels store them directly. Untextured
    // codes and filtered colours are premultiplied.
    constexpr bool kCanBlend = !kTex || kTexAlpha || kMod || kGlob;
    constexpr bool kByCodes = ComposesSpans<P> && kCanBlend;
    constexpr bool kPremultiplied = !kTex || kBlend;
    auto fill = [&](auto shade) {
        WalkTriangle(walk[0], walk[1], walk[2], bits, stride,
                     [&](Pixel* first, int count, const Values& values, const Values& step) {
                         DrawSpan<P, kByCodes, kPremultiplied>(first, count, values, step, shade);
                     });
    };
    if constexpr (!kTex) {
        fill([&](const auto& out, const Values& c) {
            ShadePixel(out, channels(c, 0), channels(c, 1), channels(c, 2), channels(c, 3));
        });
    } else {
        constexpr bool kScaleByGlobal = kGlob && !kFold;
        const SWHelper::SWTextureInfo tex = *texture;
        [[maybe_unused]] ColourFactors flatFactors{da, dr, dg, db};
        if constexpr (kFlat) flatFactors = FactorsOf<kScaleByGlobal>(flat[0], flat[1], flat[2], flat[3], diffuse);
        fill([&](const auto& out, const Values& c) {
            const int32_t u = c[kColours], v = c[kColours + 1];
            const uint32_t sample = kBlend ? FetchTexelBilinear(tex, u, v) : FetchTexelNearest(tex, u, v);
            uint32_t alpha = kTexAlpha ? sample >> 24 : 255;
            if (kTexAlpha && alpha <= 8) return;
            uint32_t colour = sample & 0xFFFFFF;
            if constexpr (kMod || kGlob) {
                ColourFactors f = flatFactors;
                if constexpr (kWalkColours) f = FactorsOf<kScaleByGlobal>(c[0], c[1], c[2], c[3], diffuse);
                alpha = (alpha * f.a) >> 8;
                colour = Modulate(colour, f.r, f.g, f.b);
                // A filtered colour stays premultiplied by the final alpha.
                if constexpr (kBlend) colour = ScaleColour(colour, f.a);
            }
            if constexpr (kAdditive) {
                out.Additive(kBlend ? colour : ScaleColour(colour, alpha));
            } else if (alpha >= 240) {
                out.Opaque(colour);
            } else if constexpr (kCanBlend) {
                if (alpha != 0) out.template Blend<kBlend>(colour, alpha);
            }
        });
    }
}

template <typename P, unsigned kFlags>
void DrawTriangle([[maybe_unused]] SWHelper::SWVertex* vertices, [[maybe_unused]] void* destBits,
                  [[maybe_unused]] unsigned destPitch, [[maybe_unused]] const SWHelper::SWTextureInfo* texture,
                  [[maybe_unused]] SWHelper::SWDiffuse& diffuse) {
    constexpr bool kTex = kFlags & kFlagTex;
    constexpr bool kMod = kFlags & kFlagMod;
    // Untextured triangles show only through their vertex colours.
    if constexpr (!kTex && !kMod) {
        return;
    } else if constexpr (kMod) {
        auto sameColour = [&](const SWHelper::SWVertex& a, const SWHelper::SWVertex& b) {
            return a.a == b.a && a.r == b.r && a.g == b.g && a.b == b.b;
        };
        if (sameColour(vertices[0], vertices[1]) && sameColour(vertices[0], vertices[2]))
            FillTriangle<P, kFlags, true>(vertices, destBits, destPitch, texture, diffuse);
        else
            FillTriangle<P, kFlags, false>(vertices, destBits, destPitch, texture, diffuse);
    } else {
        FillTriangle<P, kFlags, false>(vertices, destBits, destPitch, texture, diffuse);
    }
}

} // namespace Vilo::SWRaster

// Defines a filler name as the filler for pixel format P with those flags.
#define VILO_SW_DEFINE_FILLER(name, P, flags) const DrawTriangleFunc name = &SWRaster::DrawTriangle<P, flags>;
// Stores a filler in its table entry.
#define VILO_SW_REGISTER_FILLER(name, P, flags) gDrawTriFunc[SWRaster::TableIndex(P::kSlot, flags)] = name;
// Defines the 64 filler names of family F (pixel format P) and
// SWTri_Add<F>DrawTriFuncs, which stores them in the table (namespace Vilo).
#define VILO_SW_DEFINE_FAMILY(F, P)                                                                                    \
    VILO_SW_FOR_EACH_FILLER(VILO_SW_DEFINE_FILLER, F, P)                                                               \
    void SWTri_Add##F##DrawTriFuncs() { VILO_SW_FOR_EACH_FILLER(VILO_SW_REGISTER_FILLER, F, P) }
