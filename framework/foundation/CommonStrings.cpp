// Text conversions, case mapping, number parsers and the URL and XML helpers.

#include "framework/foundation/Common.h"

#include "framework/foundation/Locale.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Vilo {

namespace {

// "C"-locale classification and case mapping, for narrow and wide characters
// alike: only ASCII letters change case, and every character from 128 up
// (or a negative narrow char) is left alone.
template <class C>
C ToUpperC(C c) {
    return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 'a' + 'A') : c;
}

template <class C>
C ToLowerC(C c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<C>(c - 'A' + 'a') : c;
}

template <class C>
bool IsSpaceC(C c) {
    // The range from \t to \r covers the five control characters 9 to 13.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class C, class F>
std::basic_string<C> MapChars(const std::basic_string<C>& text, F map) {
    std::basic_string<C> result(text);
    for (C& c : result)
        c = map(c);
    return result;
}

template <class C>
std::basic_string<C> TrimT(const std::basic_string<C>& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpaceC(text[begin]))
        ++begin;
    while (end > begin && IsSpaceC(text[end - 1]))
        --end;
    // For text that is all white space begin has reached end, so the result is empty.
    return text.substr(begin, end - begin);
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which StringToIntT takes as the
// signal to reject the text.
template <class C>
int HexDigit(C c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Works through the text digit by digit. "0x1F" reads 0, switches to hex at the x, then computes 1
// and 1 * 16 + 15 = 31. *out is cleared first and set again only on success, so a failure leaves 0
// even after some valid digits.
template <class C>
bool StringToIntT(const std::basic_string<C>& text, int* out) {
    *out = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++i;
    uint32_t value = 0; // unsigned so that overflow wraps without undefined behaviour
    bool hex = false;
    for (; i < text.size(); ++i) {
        const C c = text[i];
        // The test on value rejects "1x5": there the x is not taken as a prefix and then fails as
        // a decimal digit.
        if ((c == 'x' || c == 'X') && i == 1 && !hex && value == 0) {
            hex = true;
            continue;
        }
        const int digit = hex ? HexDigit(c) : ((c >= '0' && c <= '9') ? c - '0' : -1);
        if (digit < 0)
            return false;
        value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(digit);
    }
    // Negating the unsigned value lets "-2147483648" through: 2147483648 negated modulo 2^32 is
    // itself, and the cast gives the smallest int.
    if (negative)
        value = 0u - value;
    *out = static_cast<int>(value);
    return true;
}

// Accepts an optional '-', digits and one '.', then converts the text with
// correct rounding (so "0.3" gives the double nearest to 0.3).
template <class C>
bool StringToDoubleT(const std::basic_string<C>& text, double* out) {
    *out = 0;
    if (text.empty())
        return false;
    size_t start = text[0] == '-' ? 1 : 0;
    bool seenPoint = false;
    bool anyDigit = false;
    // Tells the two kinds of range error apart below: a number too large has such a digit, one too
    // close to zero has none.
    bool integerDigit = false; // a non-zero digit before the point
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = start; i < text.size(); ++i) {
        const C c = text[i];
        if (c == '.') {
            if (seenPoint)
                return false;
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
            integerDigit |= !seenPoint && c != '0';
        } else {
            return false;
        }
        // Only digits and the point get here, so narrowing a wide character loses nothing. The
        // sign is left out and applied at the end.
        plain.push_back(static_cast<char>(c));
    }
    double value = 0;
    if (anyDigit) {
        const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value,
                                               std::chars_format::fixed);
        // from_chars leaves value untouched when the number is out of range, so the result is
        // chosen here: infinity for a huge number, 0 for a tiny fraction.
        if (ec == std::errc::result_out_of_range)
            value = integerDigit ? std::numeric_limits<double>::infinity() : 0.0;
        (void)ptr;
    }
    *out = start ? -value : value;
    return true;
}

} // namespace

// The step through unsigned char keeps bytes from 128 up positive where char is signed: byte 0xE9
// becomes character 233 and not a negative value.
std::wstring StringToWString(const std::string& text) {
    std::wstring result(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return result;
}

std::string WStringToString(const std::wstring& text, bool* ok) {
    if (ok)
        *ok = true;
    std::string result(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        // The conversion goes on after a character that does not fit, so the result has the length
        // of the input even when ok ends up false.
        if (ok && c >= 256)
            *ok = false;
        result[i] = static_cast<char>(c & 0xFF);
    }
    return result;
}

// For the bytes E2 82 AC the lead matches mask 0xF0, so the length is 3 and the lead contributes
// 2. Each following byte adds six bits: 2, then 0x82, then 0x20AC. *p and *out are written only
// once every check has passed.
int GetNextUTF8CharFromStream(const char** p, int len, wchar_t* out) {
    if (len <= 0)
        return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(*p);
    const unsigned char lead = s[0];
    if (lead < 0x80) {
        *out = static_cast<wchar_t>(lead);
        *p += 1;
        return 1;
    }
    // A byte from 0x80 to 0xBF can only continue a sequence, so it cannot start one.
    if ((lead & 0xC0) != 0xC0)
        return 0;
    // The sequence length follows from the first mask m whose lead pattern
    // ((m << 1) & m) the byte carries: 0xE0 -> 2 bytes ... 0xFC -> 5 bytes.
    static constexpr unsigned char kMasks[] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    int length = 0;
    unsigned char mask = 0;
    for (int i = 0; i < 5; ++i) {
        const unsigned char m = kMasks[i];
        if ((lead & m) == static_cast<unsigned char>((m << 1) & m)) {
            length = i + 1;
            mask = m;
            break;
        }
    }
    // Length stays 0 for leads 0xFC to 0xFF, which match no mask. Comparing with len before the
    // loop keeps it from reading past the end of the input.
    if (length < 2 || length > len)
        return 0;
    uint32_t value = lead & static_cast<unsigned char>(~mask);
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (s[i] & 0x3F);
    }
    // Refuses values spelled with more bytes than they need, such as C0 80 for character 0, so
    // that a character has one accepted spelling. For longer sequences the second byte decides.
    const bool overLong = (length == 2 && lead < 0xC2) || (length == 3 && lead == 0xE0 && s[1] < 0xA0) ||
                          (length == 4 && lead == 0xF0 && s[1] < 0x90) ||
                          (length == 5 && lead == 0xF8 && s[1] < 0x88);
    if (overLong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
        return 0;
    *out = static_cast<wchar_t>(value);
    *p += length;
    return length;
}

// The decoder advances p itself, so left must shrink by the same amount. The text decoded before a
// bad sequence is kept and returned, and the break is needed because a failed call makes no
// progress.
std::wstring UTF8StringToWString(const std::string& text) {
    std::wstring result;
    result.reserve(text.size());
    const char* p = text.data();
    int left = static_cast<int>(text.size());
    while (left > 0) {
        wchar_t c;
        const int used = GetNextUTF8CharFromStream(&p, left, &c);
        if (used == 0)
            break;
        result.push_back(c);
        left -= used;
    }
    return result;
}

std::string StringToUpper(const std::string& text) { return MapChars(text, ToUpperC<char>); }
std::wstring StringToUpper(const std::wstring& text) { return MapChars(text, ToUpperC<wchar_t>); }
std::string Upper(const std::string& text) { return MapChars(text, ToUpperC<char>); }
std::wstring Upper(const std::wstring& text) { return MapChars(text, ToUpperC<wchar_t>); }
std::string StringToLower(const std::string& text) { return MapChars(text, ToLowerC<char>); }
std::string Lower(const std::string& text) { return MapChars(text, ToLowerC<char>); }
std::string Trim(const std::string& text) { return TrimT(text); }
std::wstring Trim(const std::wstring& text) { return TrimT(text); }

bool StringToInt(const std::string& text, int* out) { return StringToIntT(text, out); }
bool StringToInt(const std::wstring& text, int* out) { return StringToIntT(text, out); }
bool StringToDouble(const std::string& text, double* out) { return StringToDoubleT(text, out); }
bool StringToDouble(const std::wstring& text, double* out) { return StringToDoubleT(text, out); }

ViloString CommaSeperate(int value) { return Locale::CommaSeparate(value); }

std::string URLEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char ch : text) {
        // As an unsigned value the byte can index kHex: c >> 4 stays within 0 to 15. A multi-byte
        // character is encoded byte by byte, so C3 A9 becomes "%C3%A9", and a space becomes "%20".
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (safe) {
            result.push_back(ch);
        } else {
            result.push_back('%');
            result.push_back(kHex[c >> 4]);
            result.push_back(kHex[c & 0xF]);
        }
    }
    return result;
}

// Decodes in a single pass and never rescans its output: "&amp;lt;" gives the text "&lt;", not
// "<".
ViloString XMLDecodeString(const ViloString& text) {
    struct Entity {
        const wchar_t* name;
        wchar_t character;
    };
    static constexpr Entity kEntities[] = {
        {L"lt", L'<'},    {L"amp", L'&'},   {L"gt", L'>'}, {L"quot", L'"'},
        {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'},
    };
    ViloString result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        // An ampersand with no semicolon anywhere after it is copied as ordinary text.
        const size_t end = c == L'&' ? text.find(L';', i) : ViloString::npos;
        if (end == ViloString::npos) {
            result.push_back(c);
            ++i;
            continue;
        }
        const ViloString name = text.substr(i + 1, end - i - 1);
        wchar_t replacement = L'&';
        if (name.size() >= 2 && name[0] == L'#') {
            const bool hex = name[1] == L'x';
            int number = 0; // stays 0 when the number does not parse
            // Hex references are rewritten with the "0x" prefix that StringToInt expects, so
            // "#x41" is parsed as "0x41" and "#65" as "65", both giving 'A'.
            StringToInt(hex ? L"0x" + name.substr(2) : name.substr(1), &number);
            replacement = static_cast<wchar_t>(number);
        } else {
            for (const Entity& entity : kEntities) {
                if (name == entity.name) {
                    replacement = entity.character;
                    break;
                }
            }
        }
        result.push_back(replacement);
        i = end + 1;
    }
    return result;
}

} // namespace Vilo
