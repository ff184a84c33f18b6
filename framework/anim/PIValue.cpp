/*
 * Evaluates the particle system's keyed curves, paths and gradients. A query first tests the
 * cached time; on a miss, linear curves interpolate between a pair of keys, while smooth scalar
 * curves read a lazily built table or search the Bezier path. Keys must stand in ascending time,
 * since the pair scans and the first and last key lookups rely on it. The caches and the table are
 * not refreshed when keys change, so code that edits keys after an evaluation must reset them
 * itself.
 */
#include "framework/anim/PIValue.h"

#include <algorithm>
#include <cmath>

namespace Vilo {

namespace {

// The pair of keys a linear curve interpolates at time: the first pair whose
// times enclose it (both ends inclusive), else the last pair. Returns the
// index of the pair's second key.
template <typename Key>
size_t LinearPair(const std::vector<Key>& keys, float time) {
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i - 1].mTime <= time && time <= keys[i].mTime) return i;
    // Callers read keys[i - 1], so they must pass at least two keys; a single key would give index
    // 0.
    return keys.size() - 1;
}

// The fraction of time between a and b, capped at 1 but not below 0; a pair
// with no time between its keys gives 1, the second key.
float PairFraction(float a, float b, float time) {
    float span = b - a;
    // Keys sharing one time would otherwise divide by zero.
    return span != 0 ? std::min((time - a) / span, 1.0f) : 1.0f;
}

// Index of the table entry for a fraction of the curve's span, kept in the table.
int QuantIndex(float fraction) {
    // Rounds to the nearest entry: 0.5 gives 127.5 + 0.5 = 128.
    double g = double(fraction * (PIValue::kQuantSize - 1)) + 0.5;
    // The negated test also sends NaN to entry 0, and the upper bound is tested before the cast so
    // that int never receives an out of range value.
    if (!(g > 0)) return 0;
    return g >= PIValue::kQuantSize - 1 ? PIValue::kQuantSize - 1 : int(g);
}

} // namespace

float PIValue::GetValueAt(float time, float defaultValue) {
    return time == mLastTime ? mLastValue : GetValueAt2(time, defaultValue);
}

float PIValue::GetValueAt2(float time, float defaultValue) {
    mLastTime = time;
    const size_t n = mValuePointVector.size();
    float result;
    if (n == 0) {
        result = defaultValue;
    } else if (n == 1) {
        result = mValuePointVector[0].mValue;
    } else if (mBezier.IsInitialized()) {
        // A last key at or before 1.001 marks a curve over normalised life, with slack for
        // rounding; a last key at frame 30 goes to the search instead.
        result = mValuePointVector.back().mTime <= 1.001f ? TableValue(time) : SearchValue(time);
    } else {
        size_t i = LinearPair(mValuePointVector, time);
        const PIValuePoint& a = mValuePointVector[i - 1];
        const PIValuePoint& b = mValuePointVector[i];
        result = a.mValue + (b.mValue - a.mValue) * PairFraction(a.mTime, b.mTime, time);
    }
    mLastValue = result;
    return result;
}

// An over-life curve: the 256-entry table, interpolated.
float PIValue::TableValue(float time) {
    const float start = mValuePointVector.front().mTime;
    const float end = mValuePointVector.back().mTime;
    // Guards the division by the span below.
    if (!(end > start)) return mValuePointVector.back().mValue;
    if (mQuantTable.empty()) QuantizeCurve();
    // Uses the same scale and rounding as QuantIndex, so a key's time lands near the entry holding
    // its value. A fraction of 0.25 gives 64.25: three quarters of entry 64 plus one quarter of
    // entry 65.
    float g = float(double((time - start) / (end - start) * 255) + 0.5);
    if (!(g > 0)) return mValuePointVector.front().mValue;
    // Leaves i at 254 or less, so entry i + 1 exists.
    if (g >= 255) return mValuePointVector.back().mValue;
    int i = int(g);
    float f = g - float(i);
    return mQuantTable[size_t(i)] * (1 - f) + mQuantTable[size_t(i) + 1] * f;
}

// An absolute-time curve: the path parameter whose x is time, searched from
// the last parameter found.
float PIValue::SearchValue(float time) {
    const float start = mValuePointVector.front().mTime;
    const float end = mValuePointVector.back().mTime;
    if (time <= start) return mValuePointVector.front().mValue;
    if (time >= end) return mValuePointVector.back().mValue;
    static constexpr float kProbeTolerance[4] = {0.1f, 0.1f, 0.1f, 0.5f};
    static constexpr float kStepFactor[3] = {1.0f, 0.75f, 1.25f};
    // A span of 60 frames gives 0.06; the first three probes must then hit within 0.006 and the
    // fourth within 0.03.
    const float tolerance = std::min((end - start) / 1000, 0.1f);
    float lo = start, hi = end, u = start;
    TPoint<float> point;
    for (int probe = 0; probe < 1000; ++probe) {
        float probeTolerance = probe < 4 ? tolerance * kProbeTolerance[probe] : tolerance;
        // Playback tends to advance evenly, so the first three probes extrapolate from the last
        // parameter: from 10 with step 1 they try 11, 10.75 and 11.25. Later probes bisect, which
        // relies on x rising with the parameter.
        if (probe < 3 && mLastCurveTStep != 0)
            u = mLastCurveT + mLastCurveTStep * kStepFactor[probe];
        else
            u = lo + (hi - lo) / 2;
        // A guess outside the bracket is dropped but still uses up its probe.
        if (u < lo || u > hi) continue;
        point = mBezier.Evaluate(u);
        if (std::fabs(point.x - time) <= probeTolerance) break;
        if (point.x < time)
            lo = u;
        else
            hi = u;
    }
    // The step averages its old value with the latest move: step 1 and a move of 2 give 1.5.
    mLastCurveTStep = mLastCurveTStep * 0.5f + (u - mLastCurveT) * 0.5f;
    mLastCurveT = u;
    return point.y;
}

void PIValue::QuantizeCurve() {
    const size_t n = mValuePointVector.size();
    if (n < 2 || !mBezier.IsInitialized()) return;
    const float start = mValuePointVector.front().mTime;
    const float end = mValuePointVector.back().mTime;
    mQuantTable.assign(kQuantSize, 0.0f);
    const float span = end - start;
    if (!(span > 0)) return;
    // Half a table entry per step, so that an evenly paced path skips no entry.
    const float step = span / kQuantSize / 2;
    size_t segment = 0;
    int lastIndex = 0;
    float lastValue = 0;
    bool first = true;
    // The walk covers the span in 512 steps; the bound only stops paths whose
    // x never reaches the last key.
    for (int k = 0; k <= 4 * kQuantSize; ++k) {
        TPoint<float> p = mBezier.Evaluate(start + step * float(k));
        while (segment + 1 < n && p.x >= mValuePointVector[segment + 1].mTime) ++segment;
        // Stops before the last key's own entry is written; the loop over the keys at the end
        // fills it.
        if (segment + 1 >= n) break;
        // Segments only move forward, so a sample that swings back behind the current key is
        // ignored.
        if (p.x >= mValuePointVector[segment].mTime) {
            int index = QuantIndex((p.x - start) / span);
            if (first || index <= lastIndex + 1) {
                mQuantTable[size_t(index)] = p.y;
            } else {
                // A steep stretch jumped over entries, which are filled on a straight line: from
                // 10 to 14, entry 12 gets the mean of both values.
                for (int j = lastIndex; j <= index; ++j) {
                    float c = float(j - lastIndex) / float(index - lastIndex);
                    mQuantTable[size_t(j)] = c * p.y + (1 - c) * lastValue;
                }
            }
            lastIndex = index;
            lastValue = p.y;
        }
        first = false;
    }
    // Written last so that keys keep their exact values whatever the samples left there.
    for (const PIValuePoint& key : mValuePointVector)
        mQuantTable[size_t(QuantIndex((key.mTime - start) / span))] = key.mValue;
}

float PIValue::GetLastKeyframe(float time) const {
    // Scanning from the end makes the later of two keys with equal times win.
    for (size_t i = mValuePointVector.size(); i-- > 0;)
        if (mValuePointVector[i].mTime <= time) return mValuePointVector[i].mValue;
    return 0;
}

float PIValue::GetLastKeyframeTime(float time) const {
    for (size_t i = mValuePointVector.size(); i-- > 0;)
        if (mValuePointVector[i].mTime <= time) return mValuePointVector[i].mTime;
    return 0;
}

float PIValue::GetNextKeyframeTime(float time) const {
    int i = GetNextKeyframeIdx(time);
    // A result of 0 may also be a key at time 0; only the index tells the two apart.
    return i >= 0 ? mValuePointVector[size_t(i)].mTime : 0;
}

int PIValue::GetNextKeyframeIdx(float time) const {
    for (size_t i = 0; i < mValuePointVector.size(); ++i)
        if (mValuePointVector[i].mTime >= time) return int(i);
    return -1;
}

TPoint<float> PIValue2D::GetValueAt(float time) { return time != mLastTime ? GetValueAt2(time) : mLastPoint; }

TPoint<float> PIValue2D::GetValueAt2(float time) {
    mLastTime = time;
    const size_t n = mValuePoint2DVector.size();
    if (n == 0) {
        mLastPoint = TPoint<float>();
    } else if (n == 1) {
        mLastPoint = mValuePoint2DVector[0].mValue;
    } else if (mBezier.IsInitialized()) {
        // Time is the path parameter itself here, so no search for a matching x is needed.
        mLastPoint = mBezier.Evaluate(time);
    } else {
        size_t i = LinearPair(mValuePoint2DVector, time);
        const PIValuePoint2D& a = mValuePoint2DVector[i - 1];
        const PIValuePoint2D& b = mValuePoint2DVector[i];
        mLastPoint = a.mValue + (b.mValue - a.mValue) * PairFraction(a.mTime, b.mTime, time);
    }
    return mLastPoint;
}

TPoint<float> PIValue2D::GetVelocityAt(float time) {
    if (time == mLastVelocityTime) return mLastVelocity;
    mLastVelocityTime = time;
    if (mValuePoint2DVector.size() < 2) return TPoint<float>();
    if (mBezier.IsInitialized()) {
        mLastVelocity = mBezier.Velocity(time, false);
    } else {
        size_t i = LinearPair(mValuePoint2DVector, time);
        // Not divided by the time between the keys: (0, 0) to (10, 0) gives (10, 0) however long
        // it takes.
        mLastVelocity = mValuePoint2DVector[i].mValue - mValuePoint2DVector[i - 1].mValue;
    }
    return mLastVelocity;
}

uint32_t PIInterpolator::GetValueAt(float pos) const {
    const std::vector<PIInterpolatorPoint>& keys = mInterpolatorPointVector;
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys[0].mValue;
    // With keys from 0.2 to 0.7, pos 0.5 becomes 0.45.
    float x = pos * (keys.back().mTime - keys.front().mTime) + keys.front().mTime;
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i - 1].mTime <= x && x <= keys[i].mTime)
            return InterpColor(keys[i - 1].mValue, keys[i].mValue, PairFraction(keys[i - 1].mTime, keys[i].mTime, x));
    return keys.back().mValue;
}

uint32_t PIInterpolator::GetKeyframeNum(int i) const {
    if (mInterpolatorPointVector.empty()) return 0;
    int n = int(mInterpolatorPointVector.size());
    // The remainder of a negative i is negative in C++, hence the second step: i = -1 with 3 keys
    // gives 2.
    return mInterpolatorPointVector[size_t((i % n + n) % n)].mValue;
}

uint32_t InterpColor(uint32_t a, uint32_t b, float f) {
    // Weights outside [0, 1] (a tint strength above 1) would push the
    // channels out of their bytes; they are held at the ends.
    int64_t c = f > 0 ? (f < 1 ? int64_t(f * 256) : 256) : 0;
    // A weight of 256 yields b exactly. The 64-bit products hold the red channel times 256, which
    // would overflow a signed 32-bit int, and the final masks drop fractions spilling into
    // neighbouring channels.
    int64_t redBlue = (int64_t(a & 0x00FF00FF) * (256 - c) + int64_t(b & 0x00FF00FF) * c) >> 8;
    int64_t green = (int64_t(a & 0x0000FF00) * (256 - c) + int64_t(b & 0x0000FF00) * c) >> 8;
    return uint32_t(redBlue & 0x00FF00FF) | uint32_t(green & 0x0000FF00) | (a & 0xFF000000);
}

} // namespace Vilo
