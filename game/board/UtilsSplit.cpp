/*
 * Splits text at a separator and appends the converted parts to a vector. The loop cuts out one
 * part at a time and the Convert overload for the element type turns it into a value.
 */
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "game/board/Utils.h"

namespace Vilo {

namespace {

void Convert(const std::wstring& part, int& out) {
    // wcstoll sets errno on overflow but does not reset it, so an older ERANGE would turn a good
    // number into 0.
    errno = 0;
    const long long value = std::wcstoll(part.c_str(), nullptr, 10);
    out = errno == ERANGE || value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

void Convert(const std::wstring& part, float& out) {
    const float value = std::wcstof(part.c_str(), nullptr);
    // Overflow reads as infinity, and text such as "nan" is accepted by wcstof; both become 0.
    out = std::isfinite(value) ? value : 0.0f;
}

void Convert(const std::wstring& part, std::wstring& out) { out = part; }

} // namespace

template <class T>
void Utils::SplitAndConvertStr(const std::wstring& text, std::vector<T>& out, wchar_t separator,
                               bool skipLeadingSpace, int maxParts) {
    if (text.empty()) return;
    const size_t sizeBefore = out.size();
    size_t parts = 0;
    size_t pos = 0;
    for (;;) {
        size_t end = std::wstring::npos;
        // The limit counts what the vector held before the call and the parts taken since.
        const bool lastByLimit = maxParts != -1 && sizeBefore + parts + 1 == static_cast<size_t>(maxParts);
        // With an empty vector and maxParts 2, "a,b,c" gives "a" and "b,c". If the vector already
        // holds maxParts elements, the equality is not met and the text is split without a limit.
        if (!lastByLimit) end = text.find(separator, pos);
        size_t start = pos;
        const size_t stop = end == std::wstring::npos ? text.size() : end;
        if (skipLeadingSpace)
            while (start < stop && std::iswspace(static_cast<wint_t>(text[start]))) ++start;
        T value{};
        Convert(text.substr(start, stop - start), value);
        out.push_back(std::move(value));
        ++parts;
        // The end is tested after the push, so "a," gives "a" and then an empty part.
        if (end == std::wstring::npos) return;
        pos = end + 1;
    }
}

// The template's body is visible only here, so another element type needs its own line to link.
template void Utils::SplitAndConvertStr<int>(const std::wstring&, std::vector<int>&, wchar_t, bool, int);
template void Utils::SplitAndConvertStr<float>(const std::wstring&, std::vector<float>&, wchar_t, bool, int);
template void Utils::SplitAndConvertStr<std::wstring>(const std::wstring&, std::vector<std::wstring>&, wchar_t, bool,
                                                       int);

} // namespace Vilo
