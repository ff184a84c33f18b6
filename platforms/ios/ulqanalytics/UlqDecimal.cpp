#include "platforms/ios/ulqanalytics/UlqDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ulqanalytics {

void UlqDecimal::normalise() {
    while (mScale > 0 && mMantissa % 10 == 0) {
        mMantissa /= 10;
        --mScale;
    }
    if (mMantissa == 0)
        mScale = 0;
}

std::optional<UlqDecimal> UlqDecimal::fromDouble(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Fewer fraction digits for large magnitudes, so the mantissa fits.
    for (int digits = 10; digits >= 0; --digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", digits, value);
        if (std::optional<UlqDecimal> parsed = fromString(text))
            return parsed;
    }
    return std::nullopt;
}

std::optional<UlqDecimal> UlqDecimal::fromString(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t mantissa = 0;
    int scale = 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = true;
        if (mantissa > (std::numeric_limits<int64_t>::max() - 9) / 10)
            return std::nullopt;
        mantissa = mantissa * 10 + (c - '0');
        if (point)
            ++scale;
    }
    if (!digits)
        return std::nullopt;
    return UlqDecimal(negative ? -mantissa : mantissa, scale);
}

std::optional<UlqDecimal> UlqDecimal::multipliedBy(const UlqDecimal& other) const {
    int64_t product = 0;
    if (__builtin_mul_overflow(mMantissa, other.mMantissa, &product))
        return std::nullopt;
    return UlqDecimal(product, mScale + other.mScale);
}

std::string UlqDecimal::toString() const {
    const bool negative = mMantissa < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(mMantissa)
                                                  : static_cast<unsigned long long>(mMantissa);
    const std::string digits = std::to_string(magnitude);
    const std::string sign = negative ? "-" : "";
    const size_t scale = static_cast<size_t>(mScale);
    if (scale == 0)
        return sign + digits;
    if (digits.size() > scale)
        return sign + digits.substr(0, digits.size() - scale) + "." + digits.substr(digits.size() - scale);
    return sign + "0." + std::string(scale - digits.size(), '0') + digits;
}

double UlqDecimal::toDouble() const { return std::strtod(toString().c_str(), nullptr); }

} // namespace ulqanalytics
