// The 32-bit formats' compose steps eight pixels at a time, compiled for
// AVX2 (the fillers call them only where the processor has AVX2). The
// arithmetic is each format's four-pixel step: the ARGB8888 over operator
// with each channel's quotient in its own 32-bit lane, the RGB888 blend on
// the same 16-bit words. This file uses nothing but the intrinsics, so no
// function of a shared header is compiled here with other instructions.

#include <immintrin.h>

#include <cstdint>

namespace Vilo::SWRaster {

void ComposeSpanEight8888(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied);
void ComposeSpanEight0888(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied);

namespace {

// Over onto pixels of any alpha: see Format8888::OverFour.
template <bool kPremultiplied>
[[gnu::always_inline]] inline __m256i OverEight(__m256i code, __m256i dest, __m256i alpha, __m256i destAlpha, bool destOpaque) {
    const __m256i pairs = _mm256_set1_epi32(0xFF00FF);
    const __m256i pairAlpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    const __m256i pairDestAlpha = _mm256_or_si256(destAlpha, _mm256_slli_epi32(destAlpha, 16));
    const __m256i whole = _mm256_set1_epi16(256);
    const __m256i inverse = _mm256_sub_epi16(whole, pairAlpha);
    auto sourceTerms = [&](__m256i pixels) {
        const __m256i s = _mm256_and_si256(pixels, pairs);
        return kPremultiplied ? s : _mm256_srli_epi16(_mm256_mullo_epi16(s, pairAlpha), 8);
    };
    auto destTerms = [&](__m256i pixels) {
        const __m256i d = _mm256_and_si256(pixels, pairs);
        return _mm256_mullo_epi16(inverse, _mm256_srli_epi16(_mm256_mullo_epi16(d, pairDestAlpha), 8));
    };
    const __m256i destRB = destTerms(dest), destGA = destTerms(_mm256_srli_epi32(dest, 8));
    const __m256i highRB = _mm256_add_epi16(sourceTerms(code), _mm256_srli_epi16(destRB, 8));
    const __m256i highGA = _mm256_add_epi16(sourceTerms(_mm256_srli_epi32(code, 8)), _mm256_srli_epi16(destGA, 8));
    if (destOpaque) {
        auto saturated = [&](__m256i sum) {
            const __m256i over = _mm256_sub_epi16(_mm256_setzero_si256(), _mm256_srli_epi16(sum, 8));
            return _mm256_and_si256(_mm256_or_si256(sum, over), pairs);
        };
        return _mm256_or_si256(_mm256_or_si256(saturated(highRB), _mm256_slli_epi32(saturated(highGA), 8)),
                               _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    }
    const __m256i lowWord = _mm256_set1_epi32(0xFFFF);
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    const __m256i lowRB = _mm256_and_si256(destRB, lowByte), lowGA = _mm256_and_si256(destGA, lowByte);
    const __m256i kept = _mm256_mullo_epi16(inverse, _mm256_sub_epi16(whole, pairDestAlpha));
    const __m256i outAlpha =
        _mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_srli_epi32(_mm256_and_si256(kept, lowWord), 8));
    const __m256 reciprocal = _mm256_mul_ps(_mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(outAlpha)),
                                            _mm256_set1_ps(1.0f + 0x1p-22f));
    // The quotient of the channel in the low (word 0) or high (word 1)
    // words of high and low.
    auto channel = [&](__m256i high, __m256i low, int word) {
        const __m256i h = word == 0 ? _mm256_and_si256(high, lowWord) : _mm256_srli_epi32(high, 16);
        const __m256i l = word == 0 ? _mm256_and_si256(low, lowWord) : _mm256_srli_epi32(low, 16);
        const __m256i numerator = _mm256_add_epi32(_mm256_slli_epi32(h, 8), l);
        const __m256i quotient = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(numerator), reciprocal));
        return _mm256_min_epi32(quotient, _mm256_set1_epi32(255));
    };
    const __m256i blue = channel(highRB, lowRB, 0), red = channel(highRB, lowRB, 1);
    const __m256i green = channel(highGA, lowGA, 0);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(outAlpha, _mm256_set1_epi32(1)), 24),
                                           _mm256_slli_epi32(red, 16)),
                           _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
}

// Eight ARGB8888 pixels take their codes: 0 leaves a pixel, alpha 255
// covers it, the others blend.
template <bool kPremultiplied>
[[gnu::always_inline]] inline __m256i ComposeEight8888(__m256i code, __m256i dest) {
    const __m256i alpha = _mm256_srli_epi32(code, 24), destAlpha = _mm256_srli_epi32(dest, 24);
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, full);
    if (_mm256_movemask_epi8(opaque) == -1) return code; // all covered
    const __m256i left = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
    const __m256i blending = _mm256_andnot_si256(_mm256_or_si256(opaque, left), _mm256_set1_epi32(-1));
    const __m256i translucent = _mm256_andnot_si256(_mm256_cmpeq_epi32(destAlpha, full), blending);
    const bool destOpaque = _mm256_testz_si256(translucent, translucent) != 0;
    const __m256i over = OverEight<kPremultiplied>(code, dest, alpha, destAlpha, destOpaque);
    return _mm256_blendv_epi8(_mm256_blendv_epi8(over, dest, left), code, opaque);
}

// Eight RGB888 pixels take their codes: see Format0888::ComposeFour.
template <bool kPremultiplied>
[[gnu::always_inline]] inline __m256i ComposeEight0888(__m256i code, __m256i dest) {
    const __m256i alpha = _mm256_srli_epi32(code, 24);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255));
    if (_mm256_movemask_epi8(opaque) == -1) return code; // all covered
    const __m256i pairs = _mm256_set1_epi32(0xFF00FF), low = _mm256_set1_epi32(0xFF);
    const __m256i pairAlpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    const __m256i weight = _mm256_sub_epi16(pairs, pairAlpha);
    auto scaled = [](__m256i words, __m256i factor) { return _mm256_srli_epi16(_mm256_mullo_epi16(words, factor), 8); };
    const __m256i sourceRB = kPremultiplied ? _mm256_and_si256(code, pairs)
                                            : scaled(_mm256_and_si256(code, pairs), pairAlpha);
    const __m256i sourceG =
        kPremultiplied ? _mm256_and_si256(code, _mm256_set1_epi32(0xFF00))
                       : _mm256_slli_epi32(scaled(_mm256_and_si256(_mm256_srli_epi32(code, 8), low), pairAlpha), 8);
    const __m256i destRB = scaled(_mm256_and_si256(dest, pairs), weight);
    const __m256i destG = _mm256_slli_epi32(scaled(_mm256_and_si256(_mm256_srli_epi32(dest, 8), low), weight), 8);
    const __m256i blended =
        _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(0xFF000000u)),
                        _mm256_add_epi32(_mm256_or_si256(sourceRB, sourceG), _mm256_or_si256(destRB, destG)));
    const __m256i left = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
    return _mm256_blendv_epi8(_mm256_blendv_epi8(blended, dest, left), code, opaque);
}

// A span's pixels take their codes through kComposeEight, eight at a time.
// The last one to seven go through it as the span's last eight, those
// already composed with code 0 (which leaves a pixel as it is); in a span
// shorter than eight, with the missing ones' codes 0.
template <auto kComposeEight>
void ComposeSpan(uint32_t* pixels, const uint32_t* codes, int count) {
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        auto* at = reinterpret_cast<__m256i*>(pixels + k);
        const __m256i code = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + k));
        _mm256_storeu_si256(at, kComposeEight(code, _mm256_loadu_si256(at)));
    }
    const int rest = count - k;
    if (rest == 0) return;
    if (count >= 8) {
        const int at = count - 8;
        const __m256i fresh = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(7 - rest));
        const __m256i code = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + at)), fresh);
        auto* last = reinterpret_cast<__m256i*>(pixels + at);
        _mm256_storeu_si256(last, kComposeEight(code, _mm256_loadu_si256(last)));
        return;
    }
    alignas(32) uint32_t code[8] = {}, dest[8] = {}, result[8];
    for (int i = 0; i < rest; ++i) {
        code[i] = codes[k + i];
        dest[i] = pixels[k + i];
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(result),
                       kComposeEight(_mm256_load_si256(reinterpret_cast<const __m256i*>(code)),
                                                    _mm256_load_si256(reinterpret_cast<const __m256i*>(dest))));
    for (int i = 0; i < rest; ++i) pixels[k + i] = result[i];
}

} // namespace

void ComposeSpanEight8888(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied) {
    if (premultiplied)
        ComposeSpan<ComposeEight8888<true>>(pixels, codes, count);
    else
        ComposeSpan<ComposeEight8888<false>>(pixels, codes, count);
}

void ComposeSpanEight0888(uint32_t* pixels, const uint32_t* codes, int count, bool premultiplied) {
    if (premultiplied)
        ComposeSpan<ComposeEight0888<true>>(pixels, codes, count);
    else
        ComposeSpan<ComposeEight0888<false>>(pixels, codes, count);
}

} // namespace Vilo::SWRaster
