#pragma once

#include <vector>

namespace Vilo {

class CurvedVal;

// A lookup table that turns a uniform position in 0..1 into a position
// distributed like a curve: the inverse of the curve's cumulative weight.
class SpreadCurve {
public:
    // n slots holding i / n; n = 0 gives an empty table.
    explicit SpreadCurve(int n);

    // Refills the table from the curve sampled at i / n.
    void SetToCurve(CurvedVal& curve);
    // The slot for x (clamped to 0..1); 0 for an empty table.
    float GetOutVal(float x) const;

    std::vector<float> mTable;
    int mSize;
};

} // namespace Vilo
