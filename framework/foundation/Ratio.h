#pragma once

namespace Vilo {

// An integer ratio kept divided by the greatest common divisor. Signs are not
// normalised: the divisor that the reduction finds may be negative.
class Ratio {
public:
    int mNumerator;
    int mDenominator;

    Ratio() : mNumerator(1), mDenominator(1) {}
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }

    void Set(int numerator, int denominator);
};

} // namespace Vilo
