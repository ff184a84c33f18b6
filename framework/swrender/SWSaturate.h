#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vilo::SWRaster {

// Saturating-add table: entry i holds min(i, kMax), so a destination channel
// plus a source channel looks up its clamped sum without a comparison.
template <uint32_t kMax, std::size_t kSize>
inline constexpr std::array<uint8_t, kSize> kSaturate = [] {
    std::array<uint8_t, kSize> table{};
    for (std::size_t i = 0; i < kSize; ++i) table[i] = static_cast<uint8_t>(i < kMax ? i : kMax);
    return table;
}();

} // namespace Vilo::SWRaster
