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
//   BlendShaded(Pixel*, alpha, r, g, b)  optional: the untextured blend from
//                                     16.16 channels; by default the integer
//                                     parts go through Blend<false>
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

// The untextured pixel rule: interpolated alpha above 240.0 covers the pixel,
// above 8.0 blends, else the pixel is left alone (a negative alpha too).
template <typename P>
inline void ShadePixel(typename P::Pixel* pixel, int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    const uint32_t r = NonNegative(red), g = NonNegative(green), b = NonNegative(blue);
    if (alpha > 0xF00000) {
        P::StoreOpaque(pixel, IntegerColour(r, g, b));
    } else if (alpha > 0x80000) {
        const uint32_t weight = static_cast<uint32_t>(alpha) >> 16;
        if constexpr (requires { P::BlendShaded(pixel, weight, r, g, b); })
            P::BlendShaded(pixel, weight, r, g, b);
        else
            P::template Blend<false>(pixel, IntegerColour(r, g, b), weight);
    }
}

template <typename P, unsigned kFlags>
void DrawTriangle([[maybe_unused]] SWHelper::SWVertex* vertices, [[maybe_unused]] void* destBits,
                  [[maybe_unused]] unsigned destPitch, [[maybe_unused]] const SWHelper::SWTextureInfo* texture,
                  [[maybe_unused]] SWHelper::SWDiffuse& diffuse) {
    constexpr bool kTex = kFlags & kFlagTex;
    constexpr bool kTexAlpha = kTex && (kFlags & kFlagTexAlpha);
    constexpr bool kMod = kFlags & kFlagMod;
    constexpr bool kGlob = kFlags & kFlagGlob;
    constexpr bool kBlend = kTex && (kFlags & kFlagBlend);
    constexpr bool kAdditive = kTex && (kFlags & kFlagAdditive) && P::kAddsSaturated;
    // Untextured triangles show only through their vertex colours.
    if constexpr (!kTex && !kMod)
        return;
    else {
        constexpr int kColours = kMod ? 4 : 0;
        constexpr int kValues = kColours + (kTex ? 2 : 0);
        constexpr bool kFold = kMod && kGlob && (!kTex || P::kFoldsGlobalIntoVertexColours);
        using Pixel = typename P::Pixel;

        const uint32_t da = static_cast<uint32_t>(diffuse.a), dr = static_cast<uint32_t>(diffuse.r),
                       dg = static_cast<uint32_t>(diffuse.g), db = static_cast<uint32_t>(diffuse.b);
        WalkVertex<kValues> walk[3];
        for (int k = 0; k < 3; ++k) {
            const SWHelper::SWVertex& in = vertices[k];
            walk[k].x = in.x;
            walk[k].y = in.y;
            if constexpr (kMod) {
                const int32_t colour[4] = {in.a, in.r, in.g, in.b};
                const uint32_t global[4] = {da, dr, dg, db};
                for (int i = 0; i < 4; ++i)
                    walk[k].value[i] =
                        kFold ? static_cast<int32_t>((static_cast<uint32_t>(colour[i]) * global[i]) >> 8) : colour[i];
            }
            if constexpr (kTex) {
                walk[k].value[kColours] = in.u;
                walk[k].value[kColours + 1] = in.v;
            }
        }

        Pixel* bits = static_cast<Pixel*>(destBits);
        const std::ptrdiff_t stride = destPitch / sizeof(Pixel);
        if constexpr (!kTex) {
            WalkTriangle(walk[0], walk[1], walk[2], bits, stride,
                         [](Pixel* p, const WalkValues<kValues>& c) { ShadePixel<P>(p, c[0], c[1], c[2], c[3]); });
        } else {
            const SWHelper::SWTextureInfo tex = *texture;
            WalkTriangle(walk[0], walk[1], walk[2], bits, stride, [&](Pixel* p, const WalkValues<kValues>& c) {
                const int32_t u = c[kColours], v = c[kColours + 1];
                const uint32_t sample = kBlend ? FetchTexelBilinear(tex, u, v) : FetchTexelNearest(tex, u, v);
                uint32_t alpha = kTexAlpha ? sample >> 24 : 255;
                if (kTexAlpha && alpha <= 8) return;
                uint32_t colour = sample & 0xFFFFFF;
                if constexpr (kMod || kGlob) {
                    uint32_t fa = da, fr = dr, fg = dg, fb = db;
                    if constexpr (kMod) {
                        const uint32_t a = NonNegative(c[0]), r = NonNegative(c[1]), g = NonNegative(c[2]),
                                       b = NonNegative(c[3]);
                        if constexpr (kGlob && !kFold) {
                            fa = (da * a) >> 24, fr = (dr * r) >> 24, fg = (dg * g) >> 24, fb = (db * b) >> 24;
                        } else {
                            fa = a >> 16, fr = r >> 16, fg = g >> 16, fb = b >> 16;
                        }
                    }
                    alpha = (alpha * fa) >> 8;
                    colour = Modulate(colour, fr, fg, fb);
                    // A filtered colour stays premultiplied by the final alpha.
                    if constexpr (kBlend) colour = ScaleColour(colour, fa);
                }
                if constexpr (kAdditive) {
                    P::StoreAdditive(p, kBlend ? colour : ScaleColour(colour, alpha));
                } else if (alpha >= 240) {
                    P::StoreOpaque(p, colour);
                } else if (alpha != 0) {
                    P::template Blend<kBlend>(p, colour, alpha);
                }
            });
        }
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
