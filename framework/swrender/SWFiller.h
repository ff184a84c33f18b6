#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
// A format may also composite whole spans (its saturating additive members
// still store pixel by pixel):
//   ComposeSpan<premultiplied>(Pixel*, const uint32_t* codes, int count)
//                                     each pixel takes its source code: 0
//                                     leaves it, alpha 255 in bits 24-31 covers
//                                     it with bits 0-23, alpha 1..254 blends
//                                     that colour as Blend would
//   ComposeCodes<premultiplied>(Pixel*, int count, codes)
//                                     the same with the codes of pixels k to
//                                     k + n - 1 from codes(k, n), asked for in
//                                     turn, in the first n lanes of a vector
// Then the fillers first form a run of codes, then hand it over (but a
// format's saturating additive members); on other formats they send every
// pixel to the operations above.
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

// Whether the format forms the untextured blend's premultiplied source
// itself (ShadedCode).
template <typename P>
constexpr bool kShadesPremultiplied = requires(uint32_t alpha) { P::ShadedCode(alpha, alpha, alpha, alpha); };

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
        if constexpr (kShadesPremultiplied<P>)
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
    void Shaded(uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) const {
        if constexpr (kShadesPremultiplied<P>)
            *code = P::ShadedCode(alpha, r, g, b);
        else
            *code = alpha << 24 | IntegerColour(r, g, b);
    }
};

template <typename P>
concept ComposesSpans = requires(typename P::Pixel* pixels, const uint32_t* codes) {
    P::template ComposeSpan<false>(pixels, codes, 1);
};

// The pixels of a span: shade(sink, values) for each pixel, values stepping
// by step; by codes, kSpanBlock pixels at a time, codesOf forming them.
constexpr int kSpanBlock = 64;

// Pixels of a row in a span of codes: count pixels whose values start at
// values, each pixel to the right adding *step.
template <typename Values>
struct RowPiece {
    Values values;
    const Values* step;
    int count;
};

// Composes the pixels of one or more pieces laid end to end (at most
// kSpanBlock) from first on, their codes formed pixel by pixel through shade.
template <typename P, typename ShadeFn>
struct PixelCodes {
    ShadeFn& shade;

    template <bool kPremultiplied, typename Values>
    [[gnu::always_inline]] void Compose(typename P::Pixel* first, const RowPiece<Values>* pieces, int count) const {
        uint32_t codes[kSpanBlock];
        uint32_t* code = codes;
        for (int i = 0; i < count; ++i) {
            Values values = pieces[i].values;
            for (int k = 0; k < pieces[i].count; ++k, ++code) {
                *code = 0;
                shade(CodeSink<P>{code}, values);
                values.Step(*pieces[i].step);
            }
        }
        P::template ComposeSpan<kPremultiplied>(first, codes, static_cast<int>(code - codes));
    }
};

// Spans shorter than the codes' kPixelSpan (none without it) go pixel by
// pixel: forming their lanes would cost more than it saves.
template <typename CodesFn>
constexpr int kPixelSpanOf = [] {
    if constexpr (requires { CodesFn::kPixelSpan; })
        return CodesFn::kPixelSpan;
    else
        return 0;
}();

template <typename P, bool kByCodes, bool kPremultiplied, typename Values, typename ShadeFn, typename CodesFn>
[[gnu::always_inline]] inline void DrawSpan(typename P::Pixel* first, int count, Values values, const Values& step,
                                            ShadeFn& shade, const CodesFn& codesOf) {
    constexpr int kPixelSpan = kPixelSpanOf<CodesFn>;
    if constexpr (kByCodes) {
        if (count >= kPixelSpan) {
            for (;;) {
                const int n = std::min(count, kSpanBlock);
                const RowPiece<Values> piece{values, &step, n};
                codesOf.template Compose<kPremultiplied>(first, &piece, 1);
                count -= n;
                if (count == 0) return;
                // n steps at once: the lanes wrap around as n additions do.
                values.lanes += step.lanes * static_cast<uint32_t>(n);
                first += n;
            }
        }
    }
    if constexpr (!kByCodes || kPixelSpan > 0)
        for (int k = 0; k < count; ++k) {
            shade(PixelSink<P>{first + k}, values);
            values.Step(step);
        }
}

// A row's runs of a triangle pair in their order. By codes, two runs that
// meet end to end are composed as one span (they share no pixel, so their
// order does not matter).
template <typename P, bool kByCodes, bool kPremultiplied, typename Run, typename ShadeFn, typename CodesFn>
[[gnu::always_inline]] inline void DrawRuns(typename P::Pixel* row, const Run* runs, int count, ShadeFn& shade,
                                            const CodesFn& codesOf) {
    if constexpr (kByCodes) {
        if (count == 2) {
            const bool inOrder = runs[0].end == runs[1].start;
            const Run& left = runs[inOrder ? 0 : 1];
            const Run& right = runs[inOrder ? 1 : 0];
            const int64_t total = right.end - left.start;
            if (left.end == right.start && total <= kSpanBlock && total >= kPixelSpanOf<CodesFn>) {
                using Values = decltype(left.values);
                const RowPiece<Values> pieces[2] = {{left.values, left.step, static_cast<int>(left.end - left.start)},
                                                    {right.values, right.step, static_cast<int>(right.end - right.start)}};
                codesOf.template Compose<kPremultiplied>(row + left.start, pieces, 2);
                return;
            }
        }
    }
    for (int i = 0; i < count; ++i)
        DrawSpan<P, kByCodes, kPremultiplied>(row + runs[i].start, static_cast<int>(runs[i].end - runs[i].start),
                                              runs[i].values, *runs[i].step, shade, codesOf);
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

// Whether the member of those flags, on a format that composites spans,
// forms codes and hands them over (a format that adds with saturation stores
// its textured additive members pixel by pixel).
template <typename P, unsigned kFlags>
constexpr bool kComposesByCodes =
    ComposesSpans<P> && !((kFlags & kFlagTex) && (kFlags & kFlagAdditive) && P::kAddsSaturated);

// The flags a member of family P draws by: the fillers read the blend and
// texture-alpha flags only when textured, and the additive flag only when
// textured on a format that adds with saturation, so members that differ in
// flags they do not read are the same filler.
template <typename P>
constexpr unsigned DrawnFlags(unsigned flags) {
    const bool textured = flags & kFlagTex;
    unsigned drawn = flags & (kFlagTex | kFlagMod | kFlagGlob);
    if (textured) drawn |= flags & (kFlagBlend | kFlagTexAlpha);
    if (textured && P::kAddsSaturated) drawn |= flags & kFlagAdditive;
    return drawn;
}

// Composes textured pixels under one set of colour factors, their codes
// formed four pixels at a time: what the per-pixel shading of such a filler
// makes from the nearest texel or, when kFiltered, the bilinear sample (its
// alpha, when kTexAlpha, at most 8 leaves the pixel; when kScaled, alpha and
// colour are scaled by the factors, a filtered colour by alpha too; alpha 240
// and above covers, any other but 0 blends). Texel positions of four pixels
// sit in the lanes of a vector, their sums wrapping around as the walk's
// additions do; the channels and their factors are 16-bit words, so the
// factors must be at most 255 (then no product leaves its word) and the
// texture not empty.
template <typename P, bool kTexAlpha, bool kScaled, bool kFiltered, bool kAdditive = false>
class TexelCodes {
public:
    using Lanes = TexelLanes;

    TexelCodes(const SWHelper::SWTextureInfo& texture, const ColourFactors& f)
        : mTexture(texture), mRedBlue(Words(Lanes{} + (f.r << 16 | f.b))),
          mAlphaGreen(Words(Lanes{} + (f.a << 16 | f.g))), mAlphaOfRedBlue(Words(Lanes{} + (f.a << 16 | f.a))),
          mAlphaOfGreen(Words(Lanes{} + (256u << 16 | f.a))), mIndexFactors(TexelIndexFactors(texture)),
          mAlphaCode(Lanes{} + OpaqueAlphaCode(f)), mDrawn(Lanes{} + (OpaqueAlphaCode(f) != 0 ? ~0u : 0u)),
          mSpansInside(texture) {}

    static bool Serves(const SWHelper::SWTextureInfo& texture, const ColourFactors& f) {
        return texture.texelCount > 0 && (!kScaled || (f.a | f.r | f.g | f.b) <= 255);
    }

    template <bool kPremultiplied, typename Values>
    [[gnu::always_inline]] void Compose(typename P::Pixel* first, const RowPiece<Values>* pieces, int count) const {
        // Pieces whose every fetch (the lanes past their ends too) stays
        // inside the texture read it unchecked.
        bool inside = true;
        for (int i = 0; i < count; ++i)
            inside &= mSpansInside(pieces[i].values[0], pieces[i].values[1], (*pieces[i].step)[0],
                                   (*pieces[i].step)[1], pieces[i].count + 3);
        if (inside)
            ComposePieces<kPremultiplied, true>(first, pieces, count);
        else
            ComposePieces<kPremultiplied, false>(first, pieces, count);
    }

    // The rows of a rectangle's triangle pair, each row's runs composed as
    // Compose would compose them as one span, the lanes' steps formed once.
    template <bool kPremultiplied, int kValues>
    [[gnu::always_inline]] void ComposeRectangle(RectangleRows<kValues>& rows, typename P::Pixel* bits,
                                                 std::ptrdiff_t stride) const {
        const auto& step = rows.FirstStep();
        const bool sameSteps = step[0] == rows.SecondStep()[0] && step[1] == rows.SecondStep()[1];
        typename P::Pixel* row = bits + rows.Row() * stride;
        [[maybe_unused]] const UprightColumns upright = kFiltered ? UprightColumns{} : UprightColumnsOf(rows, mTexture);
        if constexpr (!kFiltered) {
            if (upright.everyRow) {
                for (; rows.Row() < rows.EndRow(); row += stride) {
                    ComposeTexels<kPremultiplied>(row + upright.left, upright.count,
                                                  upright.TexelsOf(mTexture, rows.First()[1]));
                    rows.Skip();
                }
                return;
            }
        }
        const Steps firstSteps(rows.FirstStep()), secondSteps(rows.SecondStep());
        for (; rows.Row() < rows.EndRow(); row += stride) {
            if constexpr (!kFiltered) {
                if (const uint32_t* texels = upright.RowTexels(mTexture, rows.First()[1])) {
                    ComposeTexels<kPremultiplied>(row + upright.left, upright.count, texels);
                    rows.Skip();
                    continue;
                }
            }
            RowRun<kValues> runs[2];
            const int count = rows.Next(runs);
            if (count == 0) continue;
            const int firstCount = static_cast<int>(runs[0].end - runs[0].start);
            const bool second = runs[0].step == &rows.SecondStep();
            if (count == 1) {
                ComposeRun<kPremultiplied, false>(row + runs[0].start, firstCount,
                                                  Position(runs[0].values, second ? secondSteps : firstSteps, 0));
                continue;
            }
            const int total = static_cast<int>(runs[1].end - runs[0].start);
            // Mostly the second run's positions go on from the first's.
            const auto next = runs[0].values.lanes + step.lanes * static_cast<uint32_t>(firstCount);
            if (sameSteps && next[0] == runs[1].values.lanes[0] && next[1] == runs[1].values.lanes[1]) {
                ComposeRun<kPremultiplied, false>(row + runs[0].start, total, Position(runs[0].values, firstSteps, 0));
                continue;
            }
            ComposeRuns<kPremultiplied, false>(row + runs[0].start, firstCount, total,
                                               Position(runs[0].values, firstSteps, 0),
                                               Position(runs[1].values, secondSteps, uint32_t(firstCount)));
        }
    }

private:
    using Words = uint16_t __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));

    // An opaque texture's texels, unscaled, cover their pixels: their codes
    // are stored without reading the destination, but on short spans, which
    // store their pixels one by one.
    static constexpr bool kCovers = !kAdditive && !kTexAlpha && !kScaled;

public:
    static constexpr int kPixelSpan = kCovers ? 16 : 0;

private:
    // Additive members' codes are the sources they add.
    template <bool kPremultiplied, typename CodesFn>
    [[gnu::always_inline]] static void ComposeCodes(typename P::Pixel* first, int count, CodesFn&& codes) {
        if constexpr (kAdditive)
            AddByFour<P>(first, count, codes);
        else if constexpr (kCovers)
            CoverByFour<P>(first, count, codes);
        else
            P::template ComposeCodes<kPremultiplied>(first, count, codes);
    }

    // What an additive member adds for four texels: the colour (scaled by
    // the factors) times its alpha (which a filtered colour already
    // carries), nothing where the texel's own alpha is at most 8.
    [[gnu::always_inline]] Lanes AdditiveSource(Lanes texel) const {
        Words rb = Words(texel & 0xFF00FFu), g = Words((texel >> 8) & 0xFFu);
        Words alpha = Words(kTexAlpha ? texel >> 24 : Lanes{} + 255u);
        if constexpr (kScaled) {
            rb = (rb * mRedBlue) >> 8;
            g = (g * mAlphaGreen) >> 8;
            alpha = (alpha * mAlphaOfRedBlue) >> 8;
            if constexpr (kFiltered) {
                rb = (rb * mAlphaOfRedBlue) >> 8;
                g = (g * mAlphaOfRedBlue) >> 8;
            }
        }
        if constexpr (!kFiltered) {
            const Words pairAlpha = Words(Lanes(alpha) | Lanes(alpha) << 16);
            rb = (rb * pairAlpha) >> 8;
            g = (g * pairAlpha) >> 8;
        }
        Lanes source = Lanes(rb) | Lanes(g) << 8;
        if constexpr (kTexAlpha) source &= (texel >> 24) > 8u;
        return source;
    }

    // What makes a rectangle's rows read their nearest texels as a blit
    // reads its source: every row covers the same columns, and the texel
    // columns the two halves give them are the same consecutive ones on
    // every row (the texel positions move along a row only in u and from
    // row to row only in v). The first half's v is then the same along a
    // row; the second's lies off it by low to high, so a row reads one texel
    // row where those offsets keep to the first's. Positions step linearly
    // without wrapping around between the ends of a run of columns, so the
    // integer parts at the ends tell those of every column between them.
    struct UprightColumns {
        bool holds = false;
        int64_t left = 0;    // the first column of every row
        int count = 0;       // and how many
        uint32_t column = 0; // the texel column at left
        // The offsets, widened to take in 0 (the first half's own v).
        int64_t low = 0, high = 0;
        // The last index a row may start at: its four-pixel groups stay
        // inside the texture.
        int64_t lastFirst = -1;
        // Whether RowTexels finds the texels of every row of the rectangle.
        bool everyRow = false;

        // Where the row of first-half v reads its texels, or null when
        // they are not consecutive texels inside the texture.
        [[gnu::always_inline]] const uint32_t* RowTexels(const SWHelper::SWTextureInfo& texture, int32_t v) const {
            const int64_t at = uint32_t(v);
            if (!holds || at + low < 0 || at + high > UINT32_MAX || (at + low) >> 16 != (at + high) >> 16)
                return nullptr;
            const int64_t first = FirstIndex(texture, at);
            return first <= lastFirst ? texture.bits + first : nullptr;
        }

        // RowTexels of a row where it is known to find them.
        [[gnu::always_inline]] const uint32_t* TexelsOf(const SWHelper::SWTextureInfo& texture, int32_t v) const {
            return texture.bits + FirstIndex(texture, uint32_t(v));
        }

        // The index of a row's first texel as the fetch forms it, in 32 bits.
        int64_t FirstIndex(const SWHelper::SWTextureInfo& texture, int64_t at) const {
            return uint32_t(uint32_t(at >> 16) * texture.width + column);
        }
    };

    template <int kValues>
    static UprightColumns UprightColumnsOf(const RectangleRows<kValues>& rows,
                                           const SWHelper::SWTextureInfo& texture) {
        UprightColumns upright;
        const int64_t left = rows.LeftColumn(), end = rows.EndColumn(), diagonal = rows.LastDiagonalColumn();
        if (left >= end || diagonal < left || rows.FirstRowStep()[0] != 0 || rows.SecondRowStep()[0] != 0 ||
            rows.FirstStep()[1] != 0 || rows.FirstRowStep()[1] != rows.SecondRowStep()[1])
            return upright;
        // Columns from..end - 1 of a half whose u at from is u and steps by
        // step read texel columns column + (from - left) on.
        const int64_t column = uint32_t(rows.First()[0]) >> 16;
        auto consecutive = [&](int64_t from, int64_t u, int64_t step) {
            const int64_t last = u + (end - 1 - from) * step;
            return last >= 0 && last <= UINT32_MAX && u >> 16 == column + (from - left) &&
                   last >> 16 == column + (end - 1 - left);
        };
        if (!consecutive(left, uint32_t(rows.First()[0]), rows.FirstStep()[0])) return upright;
        if (diagonal < end) {
            const auto second = rows.SecondAt(diagonal);
            if (!consecutive(diagonal, uint32_t(second[0]), rows.SecondStep()[0])) return upright;
            const int64_t offset = WrapSub(second[1], rows.First()[1]);
            const int64_t last = offset + (end - 1 - diagonal) * rows.SecondStep()[1];
            if (last < INT32_MIN || last > INT32_MAX) return upright;
            upright.low = std::min(std::min(offset, last), int64_t(0));
            upright.high = std::max(std::max(offset, last), int64_t(0));
        }
        upright.holds = true;
        upright.left = left;
        upright.count = static_cast<int>(end - left);
        upright.lastFirst = int64_t(texture.texelCount) - ((upright.count + 3) & ~3);
        upright.column = static_cast<uint32_t>(column);
        // Where both halves read one texel row on every row (no offsets),
        // the rows' v runs between its first and last row's without
        // wrapping around, and the index of the lower end's texel row stays
        // within bounds (indices grow with the texel row while no product
        // wraps), every row finds its texels.
        if (upright.low == 0 && upright.high == 0) {
            const int64_t first = uint32_t(rows.First()[1]);
            const int64_t last = first + int64_t(rows.FirstRowStep()[1]) * (rows.EndRow() - 1 - rows.Row());
            const int64_t lowest = std::min(first, last) >> 16, highest = std::max(first, last) >> 16;
            upright.everyRow = lowest >= 0 && highest <= UINT32_MAX >> 16 &&
                               highest * texture.width + column <= upright.lastFirst;
        }
        return upright;
    }

    // A row of count pixels whose nearest texels are texels[0] to
    // texels[count - 1]. (Lambdas take always_inline after their parameters,
    // as in SWCompose.h.)
    template <bool kPremultiplied>
    [[gnu::always_inline]] void ComposeTexels(typename P::Pixel* first, int count, const uint32_t* texels) const {
        ComposeCodes<kPremultiplied>(first, count, [&](int k, int) __attribute__((always_inline)) {
            Lanes four;
            std::memcpy(&four, texels + k, sizeof four);
            return Code(four);
        });
    }

    // The lanes of a step of the texel positions: 0, 1, 2 and 3 steps, and
    // four steps.
    struct Steps {
        uint32_t step[2];
        Lanes ramp[2], four[2];

        Steps() = default;
        template <typename Values>
        explicit Steps(const Values& values) {
            for (int i = 0; i < 2; ++i) {
                step[i] = static_cast<uint32_t>(values[i]);
                const Lanes steps = Lanes{} + step[i];
                ramp[i] = (steps & Lanes{0, ~0u, ~0u, ~0u}) + (steps & Lanes{0, 0, ~0u, ~0u}) +
                          (steps & Lanes{0, 0, 0, ~0u});
                four[i] = steps << 2;
            }
        }
    };

    // The lanes of a piece's step. A primitive's spans share their step (the
    // walk's own, at one address while this draws the primitive), so its
    // lanes are formed once for them.
    template <typename Values>
    [[gnu::always_inline]] const Steps& StepsOf(const Values* step) const {
        if (step != mStepsOf) {
            mSteps = Steps(*step);
            mStepsOf = step;
        }
        return mSteps;
    }

    // The texel positions of four pixels of a piece, from pixel offset of
    // the row on (lanes before it hold what the walk would have had that
    // many pixels earlier).
    struct Position {
        Lanes u, v;
        const Steps& steps;

        template <typename Values>
        Position(const Values& values, const Steps& s, uint32_t offset)
            : u((Lanes{} + (static_cast<uint32_t>(values[0]) - offset * s.step[0])) + s.ramp[0]),
              v((Lanes{} + (static_cast<uint32_t>(values[1]) - offset * s.step[1])) + s.ramp[1]), steps(s) {}

        void Next() {
            u += steps.four[0];
            v += steps.four[1];
        }
    };

    // One piece, or two in a row, of a span, kInside: every fetch known to
    // stay inside the texture.
    template <bool kPremultiplied, bool kInside, typename Values>
    [[gnu::always_inline]] void ComposePieces(typename P::Pixel* first, const RowPiece<Values>* pieces,
                                              int count) const {
        const Steps& steps = StepsOf(pieces[0].step);
        if (count == 1) {
            ComposeRun<kPremultiplied, kInside>(first, pieces[0].count, Position(pieces[0].values, steps, 0));
            return;
        }
        const Steps secondSteps(*pieces[1].step);
        ComposeRuns<kPremultiplied, kInside>(first, pieces[0].count, pieces[0].count + pieces[1].count,
                                             Position(pieces[0].values, steps, 0),
                                             Position(pieces[1].values, secondSteps, uint32_t(pieces[0].count)));
    }

    template <bool kPremultiplied, bool kInside>
    [[gnu::always_inline]] void ComposeRun(typename P::Pixel* first, int count, Position at) const {
        ComposeCodes<kPremultiplied>(first, count, [&](int, int) __attribute__((always_inline)) {
            const Lanes code = Code(Fetch<kInside>(at.u, at.v));
            at.Next();
            return code;
        });
    }

    // Lanes at or past firstCount take the second's positions.
    template <bool kPremultiplied, bool kInside>
    [[gnu::always_inline]] void ComposeRuns(typename P::Pixel* first, int firstCount, int total, Position at,
                                            Position second) const {
        Lanes lane{0, 1, 2, 3};
        ComposeCodes<kPremultiplied>(first, total, [&](int, int) __attribute__((always_inline)) {
            const Lanes inSecond = lane >= uint32_t(firstCount);
            const Lanes code = Code(Fetch<kInside>((inSecond & second.u) | (~inSecond & at.u),
                                          (inSecond & second.v) | (~inSecond & at.v)));
            at.Next();
            second.Next();
            lane += 4;
            return code;
        });
    }

    template <bool kInside>
    [[gnu::always_inline]] Lanes Fetch(Lanes u, Lanes v) const {
        if constexpr (kFiltered) return FetchTexelBilinearFour<kInside>(mTexture, mIndexFactors, u, v);
        const uint32_t* bits = mTexture.bits;
        if constexpr (kInside) {
            const Lanes index = TexelIndices(mIndexFactors, (u >> 16) | (v & 0xFFFF0000u));
            return Lanes{bits[index[0]], bits[index[1]], bits[index[2]], bits[index[3]]};
        }
        const Lanes index = (v >> 16) * mTexture.width + (u >> 16);
        const Lanes inside = index < mTexture.texelCount;
        const Lanes safe = index & inside;
        const Lanes texel{bits[safe[0]], bits[safe[1]], bits[safe[2]], bits[safe[3]]};
        return texel & inside;
    }

    [[gnu::always_inline]] Lanes Code(Lanes texel) const {
        if constexpr (kAdditive) return AdditiveSource(texel);
        if constexpr (!kScaled) {
            // The texel is the code of a blend; alpha 240 and above covers.
            if constexpr (!kTexAlpha) return texel | 0xFF000000u;
            const Ints alpha = Ints(texel >> 24);
            return (texel | (Lanes(alpha > 239) & 0xFF000000u)) & Lanes(alpha > 8);
        }
        // Blue and red, green and alpha of each texel as words.
        Lanes rb = texel & 0xFF00FFu;
        if constexpr (!kTexAlpha && !kFiltered) {
            // Every texel counts as alpha 255: the code's alpha is the factors'.
            const Lanes g = Lanes((Words((texel >> 8) & 0xFFu) * mAlphaGreen) >> 8);
            rb = Lanes((Words(rb) * mRedBlue) >> 8);
            return ((rb | g << 8) & mDrawn) | mAlphaCode;
        }
        Lanes ga = kTexAlpha ? (texel >> 8) & 0xFF00FFu : ((texel >> 8) & 0xFFu) | 0xFF0000u;
        rb = Lanes((Words(rb) * mRedBlue) >> 8);
        ga = Lanes((Words(ga) * mAlphaGreen) >> 8);
        // A filtered colour stays premultiplied by the final alpha (256
        // keeps the alpha word).
        if constexpr (kFiltered) {
            rb = Lanes((Words(rb) * mAlphaOfRedBlue) >> 8);
            ga = Lanes((Words(ga) * mAlphaOfGreen) >> 8);
        }
        const Lanes alpha = ga >> 16, colour = rb | (ga & 0xFFu) << 8;
        const Lanes covers = alpha >= 240u, blends = ~covers & (alpha != 0u);
        Lanes code = (covers & (0xFF000000u | colour)) | (blends & (alpha << 24 | colour));
        if constexpr (kTexAlpha) code &= (texel >> 24) > 8u;
        return code;
    }

    // The code bits an opaque texel's alpha 255 gives, and the colour bits
    // that then count (none when the scaled alpha is 0): 255 scaled by the
    // alpha factor covers at 240 and above, else blends.
    static uint32_t OpaqueAlphaCode(const ColourFactors& f) {
        const uint32_t alpha = kScaled ? (255 * f.a) >> 8 : 255;
        return alpha >= 240 ? 0xFF000000u : alpha << 24;
    }

    SWHelper::SWTextureInfo mTexture;
    mutable Steps mSteps{};
    mutable const void* mStepsOf = nullptr;
    Words mRedBlue, mAlphaGreen, mAlphaOfRedBlue, mAlphaOfGreen, mIndexFactors;
    Lanes mAlphaCode, mDrawn;
    TexelSpansInside<kFiltered> mSpansInside;
};

// What a filler is given: one triangle (vertices 0-2), two (0-2, then 3-5),
// or the corners of an upright rectangle (top left, top right, bottom left,
// bottom right, of which IsUprightRectangle holds), drawn as the two
// triangles (0, 1, 2) and (1, 2, 3).
enum class Primitive { Triangle, Pair, Rectangle };

constexpr int VertexCount(Primitive primitive) {
    return primitive == Primitive::Triangle ? 3 : primitive == Primitive::Pair ? 6 : 4;
}

// The filler for a primitive, with the vertex colours walked across each
// triangle, or, when kFlat, held as the one colour all the vertices share
// (the walk would give every pixel exactly that colour: its gradients are
// all zero).
template <typename P, unsigned kFlags, bool kFlat, Primitive kPrimitive>
void FillTriangles(const SWHelper::SWVertex* vertices, void* destBits, unsigned destPitch,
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
    WalkVertex<kValues> walk[6];
    for (int k = 0; k < VertexCount(kPrimitive); ++k) {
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
    // Filtered colours are premultiplied, untextured codes where the format
    // shades them so.
    constexpr bool kCanBlend = !kTex || kTexAlpha || kMod || kGlob;
    constexpr bool kByCodes = kComposesByCodes<P, kFlags>;
    constexpr bool kPremultiplied = kTex ? kBlend : kShadesPremultiplied<P>;
    // Codes come from shade pixel by pixel unless codesOf makes them; a
    // member that does not compose by codes draws by them only from codesOf.
    auto fill = [&](auto shade, const auto&... codesOf) {
        constexpr bool kCodes = kByCodes || sizeof...(codesOf) == 1;
        const auto draw = [&](const auto& codes) {
            // Inlined into the walks, which call them row by row.
            const auto drawRuns = [&](Pixel* row, const RowRun<kValues>* runs,
                                      int count) __attribute__((always_inline)) {
                DrawRuns<P, kCodes, kPremultiplied>(row, runs, count, shade, codes);
            };
            // A rectangle's halves are walked together, their steps set up once,
            // and composed row by row where the codes can.
            using Rows = RectangleRows<kValues>;
            const auto rectangle = [&](Rows&& rows) {
                if constexpr (requires(Rows& r) { codes.template ComposeRectangle<kPremultiplied>(r, bits, stride); })
                    codes.template ComposeRectangle<kPremultiplied>(rows, bits, stride);
                else
                    WalkRectangle(rows, bits, stride, drawRuns);
            };
            if constexpr (kPrimitive == Primitive::Rectangle) {
                rectangle(Rows(walk[0], walk[1], walk[2], walk[3]));
            } else if constexpr (kPrimitive == Primitive::Pair) {
                if (Rows::Fits(walk, walk + 3))
                    rectangle(Rows(walk, walk + 3));
                else
                    WalkTrianglePair(walk, walk + 3, bits, stride, drawRuns);
            } else {
                WalkTriangle(walk[0], walk[1], walk[2], bits, stride,
                             [&](Pixel* first, int count, const Values& values,
                                 const Values& step) __attribute__((always_inline)) {
                                 DrawSpan<P, kCodes, kPremultiplied>(first, count, values, step, shade, codes);
                             });
            }
        };
        if constexpr (sizeof...(codesOf) == 1)
            draw(codesOf...);
        else
            draw(PixelCodes<P, decltype(shade)>{shade});
    };
    if constexpr (!kTex) {
        fill([&](const auto& out, const Values& c) __attribute__((always_inline)) {
            ShadePixel(out, channels(c, 0), channels(c, 1), channels(c, 2), channels(c, 3));
        });
    } else {
        constexpr bool kScaleByGlobal = kGlob && !kFold;
        const SWHelper::SWTextureInfo tex = *texture;
        [[maybe_unused]] ColourFactors flatFactors{da, dr, dg, db};
        if constexpr (kFlat) flatFactors = FactorsOf<kScaleByGlobal>(flat[0], flat[1], flat[2], flat[3], diffuse);
        auto shade = [&](const auto& out, const Values& c) __attribute__((always_inline)) {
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
        };
        // Texels under one colour: their codes four at a time, or, on a
        // format that adds four pixels at a time, the sources they add.
        constexpr bool kAddsByFour = kAdditive && requires(ComposeLanes l) { P::AddFour(l, l); };
        if constexpr ((kByCodes || kAddsByFour) && !kWalkColours) {
            using ByFour = TexelCodes<P, kTexAlpha, kMod || kGlob, kBlend, kAdditive>;
            if (ByFour::Serves(tex, flatFactors)) {
                fill(shade, ByFour{tex, flatFactors});
                return;
            }
        }
        fill(shade);
    }
}

// A primitive drawn by the filler of those flags.
template <typename P, unsigned kFlags, Primitive kPrimitive>
void DrawTriangles([[maybe_unused]] const SWHelper::SWVertex* vertices,
                   [[maybe_unused]] void* destBits, [[maybe_unused]] unsigned destPitch,
                   [[maybe_unused]] const SWHelper::SWTextureInfo* texture,
                   [[maybe_unused]] const SWHelper::SWDiffuse& diffuse) {
    constexpr bool kTex = kFlags & kFlagTex;
    constexpr bool kMod = kFlags & kFlagMod;
    // Untextured triangles show only through their vertex colours.
    if constexpr (!kTex && !kMod) {
        return;
    } else if constexpr (kMod) {
        const SWHelper::SWVertex& first = vertices[0];
        const bool flat =
            std::all_of(vertices + 1, vertices + VertexCount(kPrimitive), [&](const SWHelper::SWVertex& v) {
                return v.a == first.a && v.r == first.r && v.g == first.g && v.b == first.b;
            });
        if (flat)
            FillTriangles<P, kFlags, true, kPrimitive>(vertices, destBits, destPitch, texture, diffuse);
        else
            FillTriangles<P, kFlags, false, kPrimitive>(vertices, destBits, destPitch, texture, diffuse);
    } else {
        FillTriangles<P, kFlags, false, kPrimitive>(vertices, destBits, destPitch, texture, diffuse);
    }
}

template <typename P, unsigned kFlags>
void DrawTriangle(SWHelper::SWVertex* vertices, void* destBits, unsigned destPitch,
                  const SWHelper::SWTextureInfo* texture, SWHelper::SWDiffuse& diffuse) {
    DrawTriangles<P, kFlags, Primitive::Triangle>(vertices, destBits, destPitch, texture, diffuse);
}

// The filler of those flags for a pair (six vertices) or a rectangle (four
// corners), where walking the pair together lets the format composite both
// triangles' runs of a row at once; else none.
template <typename P, unsigned kFlags, Primitive kPrimitive>
constexpr DrawTriangleFunc JoinedFiller() {
    if constexpr (kComposesByCodes<P, kFlags>)
        return [](SWHelper::SWVertex* vertices, void* destBits, unsigned destPitch,
                  const SWHelper::SWTextureInfo* texture, SWHelper::SWDiffuse& diffuse) {
            DrawTriangles<P, kFlags, kPrimitive>(vertices, destBits, destPitch, texture, diffuse);
        };
    else
        return nullptr;
}

} // namespace Vilo::SWRaster

// Defines a filler name as the filler for pixel format P with those flags.
// Members whose flags draw alike share one filler (DrawnFlags), compiled once.
#define VILO_SW_DEFINE_FILLER(name, P, flags)                                                                          \
    const DrawTriangleFunc name = &SWRaster::DrawTriangle<P, SWRaster::DrawnFlags<P>(flags)>;
// Stores a filler and its pair and rectangle fillers in their table entries.
#define VILO_SW_REGISTER_FILLER(name, P, flags)                                                                        \
    gDrawTriFunc[SWRaster::TableIndex(P::kSlot, flags)] = name;                                                        \
    gDrawTrianglePairFunc[SWRaster::TableIndex(P::kSlot, flags)] =                                                     \
        SWRaster::JoinedFiller<P, SWRaster::DrawnFlags<P>(flags), SWRaster::Primitive::Pair>();                        \
    gDrawRectangleFunc[SWRaster::TableIndex(P::kSlot, flags)] =                                                        \
        SWRaster::JoinedFiller<P, SWRaster::DrawnFlags<P>(flags), SWRaster::Primitive::Rectangle>();
// Defines the eight filler names of a group of family F (pixel format P) and
// the group's adder, which stores them in the table (namespace Vilo).
#define VILO_SW_DEFINE_GROUP(F, P, t, a, b)                                                                            \
    VILO_SW_FILLER_GROUP(VILO_SW_DEFINE_FILLER, F, P, t, a, b)                                                         \
    void VILO_SW_GROUP_ADDER(F, t, a, b)() { VILO_SW_FILLER_GROUP(VILO_SW_REGISTER_FILLER, F, P, t, a, b) }
