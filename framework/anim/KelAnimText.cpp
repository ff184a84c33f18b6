/*
 * Turns raw text into clamped numbers, separated parts and normalised command parameters;
 * SplitCommandParams builds on SplitText, whose result always holds at least one part.
 */
#include "framework/anim/KelAnimText.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace Vilo {

int ParseLeadingInt(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll itself saturates at the long long limits, so even an overlong run of digits ends in
    // one of these clamps.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // Empty parts are kept: "a,,b" gives "a", "" and "b", and empty text gives one empty part.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

CommandParams SplitCommandParams(const std::string& param) {
    CommandParams result;
    std::vector<std::string> parts = SplitText(param, ',');
    result.mName = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string option;
        for (const char ch : parts[i])
            if (!std::isspace(static_cast<unsigned char>(ch))) option += char(std::tolower(static_cast<unsigned char>(ch)));
        result.mOptions.push_back(std::move(option));
    }
    return result;
}

} // namespace Vilo
