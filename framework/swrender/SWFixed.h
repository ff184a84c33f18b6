#pragma once

#include <cstdint>

// 16.16 fixed-point helpers of the rasteriser. Sums of 16.16 values wrap
// around in 32 bits, so they are formed on unsigned words.
namespace Vilo::SWRaster {

// The floor of a 16.16 value: the largest multiple of 0x10000 not above it.
constexpr int32_t FixedFloor(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & 0xFFFF0000u); }

// The low 32 bits of a wide value, as a signed number.
constexpr int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// 1/d in 32.32 for a 16.16 distance d, 0 < |d| <= 2^32 (2^48 / d, truncated
// toward zero), from a division of doubles (a fraction of the time of a
// 64-bit integer division): the quotient q = 2^48 / |d| lies at least 1/|d|
// = q / 2^48 below the next integer, far more than the double's rounding
// (q / 2^53 at most), so it truncates to the integer quotient.
constexpr int64_t Reciprocal(int64_t d) {
    const auto quotient = static_cast<int64_t>(0x1p48 / static_cast<double>(d < 0 ? -d : d));
    return d < 0 ? -quotient : quotient;
}

// A per-row or per-pixel step: low32((difference * reciprocal) >> 32). The
// product is formed in 128 bits so that a sliver edge cannot overflow it.
constexpr int32_t Gradient(int64_t difference, int64_t reciprocal) {
    return Low32(static_cast<int64_t>((static_cast<__int128>(difference) * reciprocal) >> 32));
}

// A step times a 16.16 distance: low32((step * distance) >> 16).
constexpr int32_t Scale(int32_t step, int64_t distance) { return Low32((int64_t(step) * distance) >> 16); }

// The ceiling of a 16.16 value as a whole pixel number.
constexpr int64_t CeilPixel(int32_t v) { return (int64_t(v) + 0xFFFF) >> 16; }

} // namespace Vilo::SWRaster
