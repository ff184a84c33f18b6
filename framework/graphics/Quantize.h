#pragma once

#include <cstdint>

namespace Vilo {

// Stores width x height pixels as indices into a palette of at most 256 exact
// values, in order of first appearance. False when a 257th distinct value
// appears; the outputs then hold partial data.
bool Quantize8Bit(const uint32_t* bits, int width, int height, uint8_t* indices, uint32_t* palette);

} // namespace Vilo
