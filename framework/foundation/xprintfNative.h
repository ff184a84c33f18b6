#pragma once

// One native conversion of the printf engine ("%-8.3f", or a directive named
// by a conversion character): parsing its flags, width and precision, and
// rendering the value.
// Internal to the engine.

#include "framework/foundation/xprintf.h"

namespace xprintf {

enum ENativeFlag : unsigned {
    kFlagLeft = 0x1,   // '-'
    kFlagPlus = 0x2,   // '+'
    kFlagZero = 0x4,   // '0'
    kFlagSpace = 0x8,  // ' '
    kFlagAlt = 0x10,   // '#'
    kFlagGroup = 0x20, // '^': an int argument gives a digit group size
    kFlagSwap = 0x40,  // '~': byte swap
    kFlagQuote = 0x80, // '\''
    kFlagComma = 0x100 // ',': thousands separators
};

struct NativeSpec {
    unsigned mFlags = 0;
    int mWidth = 0;         // when mWidthArg is clear
    int mPrecision = -1;    // -1: none; when mPrecisionArg is clear
    bool mWidthArg = false; // '*': an int argument gives the width
    bool mPrecisionArg = false;
    bool mI64 = false;
    wchar_t mConversion = 0;
};

// True for the conversion characters c C d i o u x X e E f g G n p s S b B m.
bool IsNativeType(wchar_t c);

// Reads flags, width, precision and "I64" from p; returns the first
// character after them (the conversion character in a format).
template <class C>
const C* ReadNativeFormatSpecs(const C* p, NativeSpec& spec);

// The kinds of the arguments the conversion reads, in order: the '*'
// width, the ".*" precision, the '^' group size of an integer conversion,
// then the value. Returns how many (at most 4).
int ReadNativeFormatSpecsArgSize(const NativeSpec& spec, bool wide, EArgKind* kinds);

// Renders the conversion, reading exactly the arguments listed above.
template <class C>
void HandleNativeType(TBufferWriter<C>* writer, CVaList& args, const NativeSpec& spec);

} // namespace xprintf
