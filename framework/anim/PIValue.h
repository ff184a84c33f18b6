#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "framework/foundation/Bezier.h"
#include "framework/foundation/Point.h"

namespace Vilo {

// One key of a scalar curve: a timeline frame, or a fraction of a particle's
// life in [0, 1] for over-life curves.
class PIValuePoint {
public:
    float mTime = 0;
    float mValue = 0;
};

// A keyed scalar curve of the particle system, linear or smooth (a Bezier
// path through the keys). Evaluation caches its last answer, and smooth
// curves over a normalised life keep a 256-entry table, so evaluating
// writes the curve: one curve must not be evaluated from two threads at once.
class PIValue {
public:
    static constexpr int kQuantSize = 256;

    std::vector<float> mQuantTable;
    std::vector<PIValuePoint> mValuePointVector;
    Bezier mBezier;
    // The caches start empty: no time (not a number) equals the first one asked.
    float mLastTime = std::numeric_limits<float>::quiet_NaN();
    float mLastValue = 0;
    float mLastCurveT = 0;
    float mLastCurveTStep = 0.01f;

    // The value at time; the cached value when time is the last one asked.
    float GetValueAt(float time, float defaultValue = 0);
    // Evaluates afresh; defaultValue is the answer of a curve without keys.
    float GetValueAt2(float time, float defaultValue = 0);
    // Builds mQuantTable from the Bezier path (smooth curves only).
    void QuantizeCurve();

    // The value and time of the last key at or before time; 0 when none.
    float GetLastKeyframe(float time) const;
    float GetLastKeyframeTime(float time) const;
    // The time and index of the first key at or after time; 0 and -1 when none.
    float GetNextKeyframeTime(float time) const;
    int GetNextKeyframeIdx(float time) const;

private:
    float TableValue(float time);
    float SearchValue(float time);
};

// One key of a 2D path.
class PIValuePoint2D {
public:
    float mTime = 0;
    TPoint<float> mValue;
};

// A keyed 2D path, linear or smooth; its parameter is its time.
class PIValue2D {
public:
    std::vector<PIValuePoint2D> mValuePoint2DVector;
    Bezier mBezier;
    float mLastTime = std::numeric_limits<float>::quiet_NaN();
    TPoint<float> mLastPoint;
    float mLastVelocityTime = std::numeric_limits<float>::quiet_NaN();
    TPoint<float> mLastVelocity;

    TPoint<float> GetValueAt(float time);
    TPoint<float> GetValueAt2(float time);
    // The direction of the path at time (a key difference on linear paths).
    TPoint<float> GetVelocityAt(float time);
};

// One key of a gradient: 0xFFRRGGBB for colours, the alpha in the low byte
// for alpha gradients, at a position in [0, 1].
class PIInterpolatorPoint {
public:
    uint32_t mValue = 0;
    float mTime = 0;
};

// A colour or alpha gradient over a normalised position.
class PIInterpolator {
public:
    std::vector<PIInterpolatorPoint> mInterpolatorPointVector;

    // The colour at pos, mapped into the span of the keys; 0 without keys.
    uint32_t GetValueAt(float pos) const;
    // The value of key i modulo the key count; 0 without keys.
    uint32_t GetKeyframeNum(int i) const;
};

// a blended towards b by f in 256 steps (f taken in [0, 1]); red and blue in
// one multiply, green in another; the alpha is always a's.
uint32_t InterpColor(uint32_t a, uint32_t b, float f);

} // namespace Vilo
