/*
 * Builds and reads a table of evenly spaced cumulative weights, so that uniform inputs land more
 * often where the curve is high.
 */
#include "game/board/SpreadCurve.h"

#include "framework/foundation/CurvedVal.h"

namespace Vilo {

SpreadCurve::SpreadCurve(int n) : mSize(n > 0 ? n : 0) {
    mTable.resize(static_cast<std::size_t>(mSize));
    for (int i = 0; i < mSize; ++i) mTable[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(mSize);
}

// With weights 0, 0, 1 the running total reaches 2 at i = 2, so the slots become 0, 1, 1. A zero
// sum leaves them all at 1.
void SpreadCurve::SetToCurve(CurvedVal& curve) {
    const int n = mSize;
    std::vector<double> weights(static_cast<std::size_t>(n));
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        weights[static_cast<std::size_t>(i)] = curve.GetOutVal(static_cast<float>(i) / static_cast<float>(n));
        sum += weights[static_cast<std::size_t>(i)];
    }
    for (float& slot : mTable) slot = 1.0f;
    // One slot has no spread to fill (it would divide by m = 0); it holds 0.
    if (n == 1) mTable[0] = 0;
    if (n <= 1 || sum == 0) return;
    const double m = n - 1;
    double cumulative = 0;
    int j = 0;
    for (int i = 0; i < n; ++i) {
        cumulative += weights[static_cast<std::size_t>(i)] / sum * m;
        // Negative weights can lift the total above m, hence the bound on j.
        for (; j <= cumulative; ++j)
            if (j < n) mTable[static_cast<std::size_t>(j)] = static_cast<float>(i / m);
    }
}

// Clamping precedes the truncating cast, keeping the index valid.
float SpreadCurve::GetOutVal(float x) const {
    if (mSize == 0) return 0;
    const float a = static_cast<float>(mSize - 1);
    float v = a * x;
    if (v > a) v = a;
    if (v < 0) v = 0;
    return mTable[static_cast<std::size_t>(v)];
}

} // namespace Vilo
