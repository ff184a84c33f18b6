// Integer-to-text routines and the bounded wide formatter.

#include <cstdarg>
#include <cstdint>
#include <cwchar>

#include "framework/foundation/Xitoa.h"

namespace xprintf {

namespace {

bool UsableBase(int base) { return base >= 2 && base <= 36; }

// A '-' only for a negative value in base 10, as the signed forms write it.
template <class C>
int SignedToString(long long value, C* buffer, int base) {
    if (!UsableBase(base)) {
        buffer[0] = 0;
        return 0;
    }
    const bool negative = value < 0 && base == 10;
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return XTOSTRING64(magnitude, buffer, base, negative);
}

template <class C>
int UnsignedToString(unsigned long long value, C* buffer, int base) {
    if (!UsableBase(base)) {
        buffer[0] = 0;
        return 0;
    }
    return XTOSTRING64(value, buffer, base, false);
}

} // namespace

template <class C>
int XTOSTRING32(unsigned long value, C* buffer, int base, bool negative) {
    if (!UsableBase(base)) {
        buffer[0] = 0;
        return 0;
    }
    return XTOSTRING64(static_cast<unsigned long long>(static_cast<uint32_t>(value)), buffer, base, negative);
}

template <class C>
C* XITOA(int value, C* buffer, int base) {
    if (!UsableBase(base)) {
        buffer[0] = 0;
        return buffer;
    }
    const bool negative = value < 0 && base == 10;
    const unsigned long magnitude =
        negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(static_cast<unsigned>(value));
    XTOSTRING32(magnitude, buffer, base, negative);
    return buffer;
}

template <class C>
C* XUITOA(unsigned long value, C* buffer, int base) {
    UnsignedToString(value, buffer, base);
    return buffer;
}

template <class C>
C* XI64TOA(long long value, C* buffer, int base) {
    SignedToString(value, buffer, base);
    return buffer;
}

template <class C>
C* XUI64TOA(unsigned long long value, C* buffer, int base) {
    UnsignedToString(value, buffer, base);
    return buffer;
}

template int XTOSTRING32(unsigned long, char*, int, bool);
template int XTOSTRING32(unsigned long, wchar_t*, int, bool);
template char* XITOA(int, char*, int);
template wchar_t* XITOA(int, wchar_t*, int);
template char* XUITOA(unsigned long, char*, int);
template wchar_t* XUITOA(unsigned long, wchar_t*, int);
template char* XI64TOA(long long, char*, int);
template wchar_t* XI64TOA(long long, wchar_t*, int);
template char* XUI64TOA(unsigned long long, char*, int);
template wchar_t* XUI64TOA(unsigned long long, wchar_t*, int);

} // namespace xprintf

int viloswprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    if (buffer == nullptr || count == 0) return -1;
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(buffer, count, format, args);
    va_end(args);
    // A text that does not fit is cut, never written past the end.
    if (written < 0) buffer[count - 1] = 0;
    return written;
}
