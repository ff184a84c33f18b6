#pragma once

#include <string>

namespace Vilo {

// Digit grouping of integers for display.
class Locale {
public:
    // Group sizes, rightmost group first, one character per group; a first
    // size of 0 or 127 (or above) turns grouping off. Only the separator's
    // first character is used.
    static void SetSeperators(const std::wstring& grouping, const std::wstring& separator);

    // The decimal digits of the value with separators: 1234567 -> "1,234,567".
    static std::wstring UCommaSeparate(unsigned int value);
    // "-" and the grouped magnitude for a negative value (INT_MIN included).
    static std::wstring CommaSeparate(int value);

    static std::wstring gGrouping;    // starts as one group size of 3
    static std::wstring gThousandSep; // starts as ","
};

} // namespace Vilo
