// Native conversions of the printf engine: integers and characters in any
// base with the framework's extra flags, strings, and floating point.
//
// Digits of floating-point values come from std::to_chars, which is exact,
// thread-safe and needs no locale. Every text is sized from the value, and
// long fills and zero runs are written straight to the writer, so no width
// or precision can overflow a buffer.

#include "framework/foundation/xprintfNative.h"

#include "framework/foundation/Common.h"
#include "framework/foundation/Locale.h"

#include <byteswap.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>
#include <vector>

namespace xprintf {

namespace {

constexpr int kMaxNumber = 0x3FFFFFFF; // widths and precisions read from text saturate here
// Beyond these, the digits of a double are zeros: written as a run, not converted.
constexpr int kMaxFixedPrecision = 1100;
constexpr int kMaxSignificant = 800;

// The string's length, cut to the precision when one is given (the string
// is then read no further than that).
template <class C>
size_t Length(const C* s, int precision) {
    if (precision < 0)
        return std::char_traits<C>::length(s);
    const C* end = std::char_traits<C>::find(s, static_cast<size_t>(precision), C());
    return end ? static_cast<size_t>(end - s) : static_cast<size_t>(precision);
}

// What a conversion character renders (a switch the compiler makes a table
// of: it runs for every conversion).
enum class EConversion { kNone, kInteger, kString, kFixedOrExponent, kGeneral, kPosition };

EConversion ConversionOf(wchar_t c) {
    switch (c) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'b': case 'B': case 'p': case 'c': case 'C':
    case 'm': return EConversion::kInteger;
    case 's': case 'S': return EConversion::kString;
    case 'e': case 'E': case 'f': return EConversion::kFixedOrExponent;
    case 'g': case 'G': return EConversion::kGeneral;
    case 'n': return EConversion::kPosition;
    default: return EConversion::kNone;
    }
}

constexpr char kLowerDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// Writes the digits of value in base (a number, or a constant type: then
// each digit costs a multiplication rather than a division) backwards, the
// last one just before end, in the characters of letters; returns where
// they start.
template <class Base, class C>
C* DigitsBefore(C* end, unsigned long long value, Base base, const char* letters) {
    do {
        *--end = static_cast<C>(letters[value % base]);
        value /= base;
    } while (value != 0);
    return end;
}

template <class C>
C* DigitsBefore(C* end, unsigned long long value, unsigned base, const char* letters) {
    switch (base) {
    case 10: return DigitsBefore(end, value, std::integral_constant<unsigned, 10>(), letters);
    case 16: return DigitsBefore(end, value, std::integral_constant<unsigned, 16>(), letters);
    case 8: return DigitsBefore(end, value, std::integral_constant<unsigned, 8>(), letters);
    case 2: return DigitsBefore(end, value, std::integral_constant<unsigned, 2>(), letters);
    default: return DigitsBefore<unsigned>(end, value, base, letters);
    }
}

// Converts the other character type of a string conversion with the C
// library, in the process's locale. False when a character does not convert.
bool Convert(const wchar_t* in, std::string& out) {
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (; *in; ++in) {
        const size_t n = std::wcrtomb(bytes, *in, &state);
        if (n == static_cast<size_t>(-1))
            return false;
        out.append(bytes, n);
    }
    return true;
}

bool Convert(const char* in, std::wstring& out) {
    std::mbstate_t state{};
    size_t left = std::strlen(in);
    while (left > 0) {
        wchar_t c;
        const size_t n = std::mbrtowc(&c, in, left, &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
            return false;
        out.push_back(c);
        in += n;
        left -= n;
    }
    return true;
}

// ---- Integers and characters ----

template <class C>
void HandleInteger(Out<C>& out, CVaList& args, const NativeSpec& spec, long long width, int precision,
                   int groupSize) {
    const wchar_t conversion = spec.mConversion;
    const bool is64 = spec.mI64 || conversion == 'p';
    unsigned long long bits;
    if (conversion == 'p')
        bits = reinterpret_cast<uintptr_t>(args.Arg<void*>());
    else if (spec.mI64)
        bits = static_cast<unsigned long long>(args.Arg<long long>());
    else
        bits = static_cast<uint32_t>(args.Arg<int>());
    if (spec.mFlags & kFlagSwap)
        bits = is64 ? bswap_64(bits) : bswap_32(static_cast<uint32_t>(bits));

    unsigned flags = spec.mFlags;
    const bool isChar = conversion == 'c' || conversion == 'C';
    const bool isMulti = conversion == 'm';
    bool alt = (flags & kFlagAlt) != 0;
    const char* prefix = "";
    const char* suffix = "";
    if (isChar)
        precision = 0;
    if (isChar || isMulti) {
        alt = (flags & kFlagQuote) != 0;
        if (alt)
            prefix = suffix = "'";
    }
    if (conversion == 'p')
        precision = 16;
    if (precision >= 0 && !isChar && !isMulti)
        flags &= ~kFlagZero;
    precision = std::max(precision, 0);

    char sign = 0;
    unsigned long long magnitude = bits;
    if (conversion == 'd' || conversion == 'i') {
        const long long value = spec.mI64 ? static_cast<long long>(bits) : static_cast<int32_t>(bits);
        if (value < 0) {
            sign = '-';
            magnitude = 0ull - static_cast<unsigned long long>(value);
        } else if (flags & kFlagPlus) {
            sign = '+';
        } else if (flags & kFlagSpace) {
            sign = ' ';
        }
    }

    int base = 10;
    switch (conversion) {
    case 'x': base = 16; prefix = "0x"; break;
    case 'X': case 'p': base = 16; prefix = "0X"; break;
    case 'o': base = 8; prefix = "0"; break;
    case 'b': base = 2; prefix = "0b"; break;
    case 'B': base = 2; prefix = "0B"; break;
    default: break;
    }

    if (sign)
        --width;
    if (alt && *prefix) {
        width -= static_cast<long long>(std::strlen(prefix));
        if (conversion == 'o')
            --precision;
    }
    if (alt && *suffix)
        width -= static_cast<long long>(std::strlen(suffix));

    C digits[72];
    const C* text = digits;
    size_t length = 0;
    if (flags & kFlagComma) {
        // Grouped decimal digits of the low 32 bits (of the magnitude for d
        // and i): ten digits and at most one separator between two.
        const Vilo::ViloString commas = Vilo::Locale::UCommaSeparate(static_cast<uint32_t>(magnitude));
        length = std::min(commas.size(), sizeof(digits) / sizeof(C));
        std::copy_n(commas.begin(), length, digits);
    } else if (isChar) {
        const C c = sizeof(C) == 1 ? static_cast<C>(bits & 0xFF) : static_cast<C>(bits);
        digits[0] = c;
        length = c != 0 ? 1 : 0;
    } else if (isMulti) {
        for (int i = 0; i < (spec.mI64 ? 8 : 4); ++i) {
            const unsigned byte = (bits >> (8 * i)) & 0xFF;
            if (byte == 0)
                break;
            digits[length++] = static_cast<C>(byte);
        }
    } else {
        const bool upper = conversion == 'X' || conversion == 'B' || conversion == 'p';
        C* const end = digits + sizeof(digits) / sizeof(C);
        text = DigitsBefore(end, magnitude, static_cast<unsigned>(base), upper ? kUpperDigits : kLowerDigits);
        length = static_cast<size_t>(end - text);
    }

    // The shown text: zeros up to the precision, then the digits, split into
    // groups of groupSize from the left when '^' asks for it.
    const long long zeros = std::max<long long>(0, precision - static_cast<long long>(length));
    const long long total = zeros + static_cast<long long>(length);
    const bool grouping = (flags & kFlagGroup) && groupSize > 0;
    const long long shown = grouping && total > 0 ? total + (total - 1) / groupSize : total;
    const long long fill = std::max<long long>(0, width - shown);

    if (!(flags & (kFlagLeft | kFlagZero)))
        out.Fill(' ', fill);
    if (sign)
        out.Put(sign);
    if (alt)
        out.Text(prefix, std::strlen(prefix));
    if ((flags & kFlagZero) && !(flags & kFlagLeft))
        out.Fill('0', fill);
    if (grouping) {
        for (long long k = 0; k < total && out.IsOpen(); ++k) {
            if (k > 0 && k % groupSize == 0)
                out.Put(' ');
            out.Put(k < zeros ? static_cast<C>('0') : text[k - zeros]);
        }
    } else {
        out.Fill('0', zeros);
        out.Text(text, length);
    }
    if (alt)
        out.Text(suffix, std::strlen(suffix));
    if (flags & kFlagLeft)
        out.Fill(' ', fill);
}

// ---- Strings ----

template <class C, class T>
void WriteString(Out<C>& out, const NativeSpec& spec, long long width, size_t length, const T* text,
                 size_t textLength) {
    const bool quote = (spec.mFlags & kFlagQuote) != 0;
    const long long fill = std::max<long long>(0, width - static_cast<long long>(length) - (quote ? 2 : 0));
    if (!(spec.mFlags & kFlagLeft))
        out.Fill((spec.mFlags & kFlagZero) ? '0' : ' ', fill);
    if (quote)
        out.Put('"');
    out.Text(text, std::min(length, textLength));
    if (quote)
        out.Put('"');
    if (spec.mFlags & kFlagLeft)
        out.Fill(' ', fill);
}

// 's' reads a string of the engine's own character type, 'S' one of the
// other type, converted by the C library.
template <class C>
void HandleString(Out<C>& out, CVaList& args, const NativeSpec& spec, long long width, int precision) {
    using Other = std::conditional_t<sizeof(C) == 1, wchar_t, char>;
    static constexpr char kNull[] = "(null)";
    if (spec.mConversion == 's') {
        const C* s = args.Arg<const C*>();
        if (!s) {
            const size_t length = Length(kNull, precision);
            WriteString(out, spec, width, length, kNull, length);
            return;
        }
        const size_t length = Length(s, precision);
        WriteString(out, spec, width, length, s, length);
        return;
    }
    const Other* s = args.Arg<const Other*>();
    if (!s) {
        const size_t length = Length(kNull, precision);
        WriteString(out, spec, width, length, kNull, length);
        return;
    }
    std::basic_string<C> converted;
    if (!Convert(s, converted))
        converted.clear();
    WriteString(out, spec, width, Length(s, precision), converted.data(), converted.size());
}

// ---- Floating point ----

// A number's text in parts: a head (digits, point), a point that '#' adds
// to a text without decimals, a run of zeros the precision asks for beyond
// the exact digits, and a tail (exponent).
struct FloatText {
    char head[64];
    std::vector<char> bigHead;
    const char* headData = head;
    size_t headLength = 0;
    bool extraPoint = false;
    long long zeros = 0;
    char tail[16] = {};
    size_t tailLength = 0;

    // Runs to_chars into the small buffer, or a heap buffer when it needs more.
    template <class... A>
    void Convert(double value, A... format) {
        auto result = std::to_chars(head, head + sizeof(head), value, format...);
        if (result.ec == std::errc()) {
            headLength = static_cast<size_t>(result.ptr - head);
            return;
        }
        bigHead.resize(2048);
        result = std::to_chars(bigHead.data(), bigHead.data() + bigHead.size(), value, format...);
        headData = bigHead.data();
        headLength = static_cast<size_t>(result.ptr - bigHead.data());
    }
};

// 'f' of a magnitude below 2^32 with at most 9 decimals, as to_chars writes
// it: the exact value m / 2^shift of the double times 10^precision fits 128
// bits, so its rounding to a whole number (the nearest, a tie to the even
// one) is exact integer arithmetic. False (nothing written) otherwise.
bool ShortFixed(FloatText& text, double magnitude, int precision) {
    static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    if (precision > 9 || !(magnitude < 4294967296.0))
        return false;
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (biased != 0 ? uint64_t(1) << 52 : 0);
    const int shift = biased != 0 ? 1075 - biased : 1074; // at least 21 below 2^32
    uint64_t whole = 0;
    // Below 2^-47 the value times 10^9 stays under 1/2: it rounds to 0.
    if (shift <= 100) {
        const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowers[precision];
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        const unsigned __int128 rest = scaled & ((half << 1) - 1);
        whole = static_cast<uint64_t>(scaled >> shift);
        whole += rest > half || (rest == half && (whole & 1) != 0);
    }
    // The digits, at least one before the point.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0 || n <= precision);
    char* out = text.head;
    while (n > precision)
        *out++ = digits[--n];
    if (precision > 0) {
        *out++ = '.';
        while (n > 0)
            *out++ = digits[--n];
    }
    text.headLength = static_cast<size_t>(out - text.head);
    return true;
}

// 'f': ddd.ddd rounded to the precision. 'e'/'E': d.ddd, the conversion
// letter and an exponent of at least three digits with its sign.
void FormatFixedOrExponent(FloatText& text, double magnitude, wchar_t conversion, int precision, bool alt) {
    text.extraPoint = precision == 0 && alt;
    if (conversion == 'f') {
        if (ShortFixed(text, magnitude, precision))
            return;
        const int exact = std::min(precision, kMaxFixedPrecision);
        text.Convert(magnitude, std::chars_format::fixed, exact);
        text.zeros = precision - exact;
        return;
    }
    const int exact = std::min(precision, kMaxSignificant);
    text.Convert(magnitude, std::chars_format::scientific, exact);
    text.zeros = precision - exact;
    // to_chars wrote "d[.ddd]e±XX": move the exponent to the tail, widened to three digits.
    const char* data = text.headData;
    const char* end = data + text.headLength;
    const char* e = static_cast<const char*>(std::memchr(data, 'e', text.headLength));
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent); // the text has no terminator
    text.headLength = static_cast<size_t>(e - data);
    const int n = std::snprintf(text.tail, sizeof(text.tail), "%c%c%03d", static_cast<char>(conversion),
                                exponent < 0 ? '-' : '+', std::abs(exponent));
    text.tailLength = static_cast<size_t>(n);
}

template <class C>
void HandleFloat(Out<C>& out, CVaList& args, const NativeSpec& spec, long long width, int precision) {
    const double x = args.Arg<double>();
    unsigned flags = spec.mFlags;
    char sign = 0;
    if (x < 0)
        sign = '-';
    else if (flags & kFlagPlus)
        sign = '+';
    else if (flags & kFlagSpace)
        sign = ' ';
    if (precision < 0)
        precision = 6;

    FloatText text;
    if (!std::isfinite(x)) {
        const bool upper = spec.mConversion == 'E';
        std::memcpy(text.head, std::isnan(x) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);
        text.headLength = 3;
        flags &= ~kFlagZero; // no zeros in front of a word
    } else {
        FormatFixedOrExponent(text, std::fabs(x), spec.mConversion, precision, (flags & kFlagAlt) != 0);
    }

    if (sign)
        --width;
    const long long fill = std::max<long long>(
        0, width - static_cast<long long>(text.headLength + text.extraPoint + text.tailLength) - text.zeros);
    if (!(flags & (kFlagLeft | kFlagZero)))
        out.Fill(' ', fill);
    if (sign)
        out.Put(sign);
    if ((flags & kFlagZero) && !(flags & kFlagLeft))
        out.Fill('0', fill);
    out.Text(text.headData, text.headLength);
    if (text.extraPoint)
        out.Put('.');
    out.Fill('0', text.zeros);
    out.Text(text.tail, text.tailLength);
    if (flags & kFlagLeft)
        out.Fill(' ', fill);
}

// 'g'/'G': the C library's %g with the flags '+', ' ' and '#' and the
// precision; the width (with '-' or '0') is applied here, as C would.
template <class C>
void HandleGeneral(Out<C>& out, CVaList& args, const NativeSpec& spec, long long width, int precision) {
    const double x = args.Arg<double>();
    char format[16];
    char* f = format;
    *f++ = '%';
    if (spec.mFlags & kFlagPlus)
        *f++ = '+';
    if (spec.mFlags & kFlagSpace)
        *f++ = ' ';
    if (spec.mFlags & kFlagAlt)
        *f++ = '#';
    *f++ = '.';
    *f++ = '*';
    *f++ = static_cast<char>(spec.mConversion);
    *f = 0;
    const int digits = precision < 0 ? 6 : std::min(precision, kMaxFixedPrecision);

    char small[64];
    std::vector<char> big;
    char* text = small;
    int length = std::snprintf(small, sizeof(small), format, digits, x);
    if (length >= static_cast<int>(sizeof(small))) {
        big.resize(static_cast<size_t>(length) + 1);
        text = big.data();
        std::snprintf(text, big.size(), format, digits, x);
    }

    const long long fill = std::max<long long>(0, width - length);
    if (spec.mFlags & kFlagLeft) {
        out.Text(text, static_cast<size_t>(length));
        out.Fill(' ', fill);
    } else if ((spec.mFlags & kFlagZero) && std::isfinite(x)) {
        const int signLength = (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
        out.Text(text, static_cast<size_t>(signLength));
        out.Fill('0', fill);
        out.Text(text + signLength, static_cast<size_t>(length - signLength));
    } else {
        out.Fill(' ', fill);
        out.Text(text, static_cast<size_t>(length));
    }
}

template <class C>
int ReadNumber(const C*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        // In long long: ten times the limit is past an int.
        value = int(std::min<long long>(kMaxNumber, value * 10LL + (*p - '0')));
        ++p;
    }
    return value;
}

} // namespace

bool IsNativeType(wchar_t c) { return ConversionOf(c) != EConversion::kNone; }

template <class C>
const C* ReadNativeFormatSpecs(const C* p, NativeSpec& spec) {
    for (;; ++p) {
        switch (*p) {
        case '-': spec.mFlags |= kFlagLeft; continue;
        case '+': spec.mFlags |= kFlagPlus; continue;
        case '0': spec.mFlags |= kFlagZero; continue;
        case ' ': spec.mFlags |= kFlagSpace; continue;
        case '#': spec.mFlags |= kFlagAlt; continue;
        case '^': spec.mFlags |= kFlagGroup; continue;
        case '~': spec.mFlags |= kFlagSwap; continue;
        case '\'': spec.mFlags |= kFlagQuote; continue;
        case ',': spec.mFlags |= kFlagComma; continue;
        default: break;
        }
        break;
    }
    if (*p == '*') {
        spec.mWidthArg = true;
        ++p;
    } else {
        spec.mWidth = ReadNumber(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            spec.mPrecisionArg = true;
            ++p;
        } else {
            spec.mPrecision = ReadNumber(p);
        }
    }
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        spec.mI64 = true;
        p += 3;
    }
    return p;
}

bool MayBeInNativeFormatSpecs(wchar_t c) {
    switch (c) {
    case '-': case '+': case ' ': case '#': case '^': case '~': case '\'': case ',': case '*': case '.': case 'I':
        return true;
    default: return c >= '0' && c <= '9';
    }
}

int ReadNativeFormatSpecsArgSize(const NativeSpec& spec, bool wide, EArgKind* kinds) {
    int count = 0;
    if (spec.mWidthArg)
        kinds[count++] = EArgKind::kInt;
    if (spec.mPrecisionArg)
        kinds[count++] = EArgKind::kInt;
    const wchar_t c = spec.mConversion;
    switch (ConversionOf(c)) {
    case EConversion::kInteger:
        if (spec.mFlags & kFlagGroup)
            kinds[count++] = EArgKind::kInt;
        kinds[count++] = c == 'p' ? EArgKind::kPointer : spec.mI64 ? EArgKind::kInt64 : EArgKind::kInt;
        break;
    case EConversion::kString: kinds[count++] = (c == 's') != wide ? EArgKind::kString : EArgKind::kWString; break;
    case EConversion::kFixedOrExponent:
    case EConversion::kGeneral: kinds[count++] = EArgKind::kDouble; break;
    case EConversion::kPosition: kinds[count++] = EArgKind::kPointer; break;
    case EConversion::kNone: break;
    }
    return count;
}

template <class C>
void RenderNative(Out<C>& out, CVaList& args, const NativeSpec& spec) {
    long long width = spec.mWidth;
    if (spec.mWidthArg)
        width = std::max(0, args.Arg<int>()); // a negative width from an argument means no fill
    int precision = spec.mPrecision;
    if (spec.mPrecisionArg)
        precision = std::max(-1, args.Arg<int>());

    switch (ConversionOf(spec.mConversion)) {
    case EConversion::kInteger: {
        const int groupSize = (spec.mFlags & kFlagGroup) ? args.Arg<int>() : 0;
        HandleInteger(out, args, spec, width, precision, groupSize);
        break;
    }
    case EConversion::kString: HandleString(out, args, spec, width, precision); break;
    case EConversion::kFixedOrExponent: HandleFloat(out, args, spec, width, precision); break;
    case EConversion::kGeneral: HandleGeneral(out, args, spec, width, precision); break;
    case EConversion::kPosition: {
        const int position = out.Position();
        if (spec.mI64) {
            if (long long* target = args.Arg<long long*>())
                *target = position;
        } else if (int* target = args.Arg<int*>()) {
            *target = position;
        }
        break;
    }
    case EConversion::kNone: break;
    }
}

template <class C>
void HandleNativeType(TBufferWriter<C>* writer, CVaList& args, const NativeSpec& spec) {
    Out<C> out(writer);
    RenderNative(out, args, spec);
}

template <class C>
int XTOSTRING64(unsigned long long value, C* buffer, int base, bool negative) {
    C digits[64];
    C* const end = digits + 64;
    const C* digit = DigitsBefore(end, value, static_cast<unsigned>(base), kLowerDigits);
    int length = 0;
    if (negative)
        buffer[length++] = '-';
    while (digit < end)
        buffer[length++] = *digit++;
    buffer[length] = 0;
    return length;
}

template const char* ReadNativeFormatSpecs(const char*, NativeSpec&);
template const wchar_t* ReadNativeFormatSpecs(const wchar_t*, NativeSpec&);
template void RenderNative(Out<char>&, CVaList&, const NativeSpec&);
template void RenderNative(Out<wchar_t>&, CVaList&, const NativeSpec&);
template void HandleNativeType(TBufferWriter<char>*, CVaList&, const NativeSpec&);
template void HandleNativeType(TBufferWriter<wchar_t>*, CVaList&, const NativeSpec&);
template int XTOSTRING64(unsigned long long, char*, int, bool);
template int XTOSTRING64(unsigned long long, wchar_t*, int, bool);

} // namespace xprintf
