#pragma once

namespace Vilo {

// Little-endian file fields to host order. Every stored format is
// little-endian and so is every host we build for, so these are identities.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored formats assume a little-endian host");

inline unsigned short EndianUINT16(unsigned short value) { return value; }
inline int EndianInt(int value) { return value; }
inline short EndianShort(short value) { return value; }
inline float EndianFloat(float value) { return value; }
inline double EndianDouble(double value) { return value; }

} // namespace Vilo
