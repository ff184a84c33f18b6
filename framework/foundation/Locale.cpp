/*
 * Formats integers as decimal text, grouped according to two static strings that the calls share.
 * UCommaSeparate builds the digits from the right and reverses them; CommaSeparate adds the sign.
 */
#include "framework/foundation/Locale.h"

#include "framework/foundation/Common.h"

namespace Vilo {

std::wstring Locale::gGrouping(1, wchar_t(3));
std::wstring Locale::gThousandSep = L",";

void Locale::SetSeperators(const std::wstring& grouping, const std::wstring& separator) {
    gGrouping = grouping;
    gThousandSep = separator;
}

std::wstring Locale::UCommaSeparate(unsigned int value) {
    if (value == 0)
        return L"0";
    const std::string groups = WStringToString(gGrouping);
    const auto size = [&](size_t i) { return static_cast<signed char>(groups[i]); };
    const bool grouped = !groups.empty() && size(0) >= 1 && size(0) != 127 && !gThousandSep.empty();

    std::wstring reversed;
    size_t group = 0;
    int inGroup = 0;
    while (value != 0) {
        reversed += static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
        // Stopping before the count when no digits are left keeps a separator off the front: 123
        // stays "123".
        if (!grouped || value == 0)
            continue;
        if (++inGroup == size(group)) {
            reversed += gThousandSep[0];
            inGroup = 0;
            // The last usable size repeats for the remaining digits.
            if (group + 1 < groups.size() && size(group + 1) > 0)
                ++group;
        }
    }
    return std::wstring(reversed.rbegin(), reversed.rend());
}

std::wstring Locale::CommaSeparate(int value) {
    // Negating as unsigned avoids the overflow of -INT_MIN and yields 2147483648.
    if (value < 0)
        return L"-" + UCommaSeparate(0u - static_cast<unsigned int>(value));
    return UCommaSeparate(static_cast<unsigned int>(value));
}

} // namespace Vilo
