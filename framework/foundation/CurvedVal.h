#pragma once

#include <string>
#include <vector>

#include "framework/foundation/ViloMathHermite.h"

namespace Vilo {

namespace ViloMath {
// Degrees to radians in single precision.
inline float DegToRad(float degrees) { return degrees * 3.1415927f / 180; }
} // namespace ViloMath

// The least driver a curved value can follow: its input or its output.
class FastCurve {
public:
    float inValue = 0;
    float outValue = 0;
    bool outputDrives = false;

    float GetInVal() const { return inValue; }
    float GetOutVal(float) const { return outValue; }
    float GetOutVal() const { return GetOutVal(inValue); }
};

// An animated number: an output that follows a curve as its input advances.
// The input is stepped by the owner (IncInVal, SetInVal), runs by itself from
// the application's update counter (time-driven values) or follows a driver.
// The curve is a built-in shape or a curve text, parsed once into a 64-entry
// table or Hermite pieces.
//
// Curve text: a version character ('a' or 'b'); in version b a flags
// character; the numbers outMin, outMax, inIncrement (and inMax in version b),
// each ended by a comma; then the points: a height character (three angle
// characters more when the hermite flag is set), then spaces (0.1 each) and
// one step character to the next point. Characters run from '#' to '~'
// without the backslash, 0 to 90.
class CurvedVal {
public:
    enum Mode { Clamp = 0, Wrap = 1, Bounce = 2 };
    enum CurveType {
        CurveUnset = 0,
        CurveConstant = 1,
        CurveEaseIn = 2,
        CurveEaseOut = 3,
        CurveEaseInOut = 4,
        CurveEaseOutIn = 5,
        CurveData = 6,
    };
    enum Flags {
        FlagNoClip = 1,
        FlagSingleTrigger = 2,
        FlagOutputDrives = 4,
        FlagHermite = 8,
        FlagTimeDriven = 16,
    };

    static constexpr int kTableSize = 64;
    // Points a curve text holds at most; later ones are not read. Far more
    // than any curve has (its table has 64 entries), and few enough that the
    // spline through them, whose equations grow with the square of the
    // points, stays small.
    static constexpr size_t kMaxCurvePoints = 256;

    struct DataPoint {
        float x;      // position 0..1
        float y;      // height 0..1
        float angle;  // degrees
    };

    // The parsed curve: the sampled table, the Hermite spline and the text.
    struct CurveCacheRecord {
        float table[kTableSize] = {};
        ViloMathHermite spline;
        std::string curveText;
    };

    CurvedVal();
    CurvedVal(const std::string& curve, CurvedVal* driver);
    CurvedVal(const CurvedVal& other);
    // Copies every field and the cache; the update counter is taken afresh
    // from the application base.
    CurvedVal& operator=(const CurvedVal& other);

    // Restarts the value on a curve text: input back to inMin, time base at
    // the current update count, not triggered.
    void SetCurve(const std::string& curve, CurvedVal* driver);
    void SetConstant(float value);
    void ParseDataString(const std::string& curve);
    // Samples the points' cubic spline into a table of the given size.
    void GenerateTable(std::vector<DataPoint>* points, float* table, int size);

    float GetOutVal();
    operator float() { return GetOutVal(); }
    float GetOutVal(float in);
    float GetInVal();

    // Set or advance the input; false when it had to stop at its range's end.
    bool SetInVal(float in, bool realignClock);
    bool IncInVal(float delta);
    bool CheckClamping();
    // Reparses the watched text when its pointer changed; true when it did.
    bool CheckCurveChange();
    // Whether the input passed x with its latest step.
    bool CheckInThreshold(float x);
    bool HasBeenTriggered();
    // Update steps the input needs to cross its range; -1 without increment.
    int GetLengthInUpdates();
    // The sampled input whose output is closest to targetOut; -1 when no
    // sample was taken.
    float FindClosestInToOutVal(float targetOut, float step, float fromFraction, float toFraction,
                                bool stopAtFirstRise);
    // Continue smoothly from the current output of reference (this value
    // when null) on a new curve, or on the current one.
    bool Intercept(const std::string& curve, CurvedVal* reference, float step, bool stopAtFirstRise);
    bool Intercept(CurvedVal* reference, float step, bool stopAtFirstRise);

    int mMode;
    int mCurveType;
    float mInIncrement;
    float mOutMin;
    float mOutMax;
    const char* const* mWatchedText;  // live-text hook, normally null
    const char* mLastWatchedText;
    int mStartUpdate;
    const int* mUpdateCounter;  // the application's update counter, not owned
    FastCurve* mFastDriver;
    CurvedVal* mDriver;
    CurveCacheRecord mCache;
    float mLastOut;
    float mOutBeforeStep;
    float mInMin;
    float mInMax;
    bool mNoClip;
    bool mSingleTrigger;
    bool mOutputDrives;
    bool mTriggered;
    bool mHermite;
    bool mTimeDriven;
    float mPrevIn;
    float mInVal;

private:
    float GetCurveDataOutVal(float t);
    // inMin + (value - inMin) mod range, in [inMin, inMax).
    float WrapIntoRange(float value) const;
};

} // namespace Vilo
