/*
 * Reads typed values out of a board's parameter map, where everything is stored as text. Each
 * reader looks its key up with the map's [], so it needs a map it may change.
 */
#include "game/modes/quest/ModeParams.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace Vilo {

int ParamInt(ParamMap& params, const std::string& key) {
    // The conversion itself stops at the long long limits, so even 30 digits reach the clamp as a
    // valid number.
    const long long value = std::wcstoll(params[key].c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double ParamDouble(ParamMap& params, const std::string& key) {
    const double value = std::wcstod(params[key].c_str(), nullptr);
    // wcstod accepts "inf" and "nan", which would spread through later arithmetic.
    return std::isfinite(value) ? value : 0.0;
}

bool ParamSwitch(ParamMap& params, const std::string& key) { return UpperCase(params[key]) == L"TRUE"; }

std::wstring UpperCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

} // namespace Vilo
