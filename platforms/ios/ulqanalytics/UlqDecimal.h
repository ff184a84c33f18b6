#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A decimal number: mantissa × 10^-scale. It keeps decimal values such as 0.1
// exactly, so money read from configuration or bus payloads is multiplied
// without binary rounding.
namespace ulqanalytics {

class UlqDecimal {
public:
    UlqDecimal() = default;
    UlqDecimal(int64_t mantissa, int scale) : mMantissa(mantissa), mScale(scale) { normalise(); }

    // The number formatted with at most ten fraction digits ("." as
    // separator, no grouping) and read back; nothing for NaN or infinity.
    static std::optional<UlqDecimal> fromDouble(double value);
    // Parses "-12.345"; nothing for any other text.
    static std::optional<UlqDecimal> fromString(const std::string& text);

    // The product; nothing when it does not fit.
    std::optional<UlqDecimal> multipliedBy(const UlqDecimal& other) const;

    int64_t mantissa() const { return mMantissa; }
    int scale() const { return mScale; }
    std::string toString() const;
    // The double nearest to the decimal (its shortest text is toString()).
    double toDouble() const;

    bool operator==(const UlqDecimal&) const = default;

private:
    void normalise();
    int64_t mMantissa = 0;
    int mScale = 0;
};

} // namespace ulqanalytics
