#pragma once

// Integer-to-text routines of the printf engine, and the bounded wide
// formatter. (The byte reversals bswap_16/32/64 are the C library's, from
// <byteswap.h>.)

#include <cstddef>

#include "framework/foundation/xprintf.h"

namespace xprintf {

// The digits of a 32-bit value, as XTOSTRING64 writes them.
template <class C>
int XTOSTRING32(unsigned long value, C* buffer, int base, bool negative);

// Integer to text in base 2 to 36 (another base writes an empty text); a
// '-' only from the signed forms in base 10. buffer needs 66 characters;
// the result is buffer.
template <class C>
C* XITOA(int value, C* buffer, int base);
template <class C>
C* XUITOA(unsigned long value, C* buffer, int base);
template <class C>
C* XI64TOA(long long value, C* buffer, int base);
template <class C>
C* XUI64TOA(unsigned long long value, C* buffer, int base);

} // namespace xprintf

// The C library's wide formatted output into a buffer of count characters:
// a text that does not fit is cut (and -1 returned), never written past the end.
int viloswprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
