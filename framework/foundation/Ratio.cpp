#include "framework/foundation/Ratio.h"

namespace Vilo {

void Ratio::Set(int numerator, int denominator) {
    // Euclid with truncating remainders; a is 0 only when both inputs are 0.
    // Worked in 64 bits so that INT_MIN with -1 cannot trap.
    long long a = numerator;
    long long b = denominator;
    while (b != 0) {
        long long t = b;
        b = a % b;
        a = t;
    }
    if (a == 0) {
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    mNumerator = static_cast<int>(numerator / a);
    mDenominator = static_cast<int>(denominator / a);
}

} // namespace Vilo
