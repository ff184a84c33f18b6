#include "framework/foundation/Ratio.h"

namespace Vilo {

void Ratio::Set(int numerator, int denominator) {
    // Euclid with truncating remainders; a is 0 only when both inputs are 0.
    int a = numerator;
    int b = denominator;
    while (b != 0) {
        int t = b;
        b = a % b;
        a = t;
    }
    mNumerator = numerator;
    mDenominator = denominator;
    if (a != 0) {
        mNumerator /= a;
        mDenominator /= a;
    }
}

} // namespace Vilo
