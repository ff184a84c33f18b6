/*
 * Checks a value that maps an input range to an output range through a curve written as compact
 * text. Parsing fills mCache with the text, a 64-entry table and a spline, and GetOutVal evaluates
 * one of these, or a built-in shape when no curve data is set. The input can be stepped by hand,
 * derived from an update counter, or taken from another value that acts as driver. The early tests
 * cover parsing and evaluation, the later ones clocks, damaged texts, drivers, copying and the
 * spline itself. Several tests write public fields directly to set up a state.
 */
#include "framework/foundation/CurvedVal.h"

#include "framework/app/ViloAppBase.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Vilo::CurvedVal;

namespace {

const char kWorkedExample[] = "b+0,1,0.003333,1,#### Q~###      ~~### O#### ";
// After the numbers come a height, an advance and a height. # is 0 and ~ is 90, which means full
// height. Nine spaces of 90 steps plus a ~ of 90 make 900 steps, the whole input range, so this is
// a straight rise from 0 to 1.
const char kRamp[] = "b#0,1,0.015,1,#         ~~";
// The heights run from full to zero over an output range of -100 to 0, so the output starts at 0
// and falls to -100.
const char kTimeDriven[] = "b3-100,0,0.01,1,~         ~#";

// The curve-text character of a value 0..90 (the alphabet skips '\').
char Encode(int value) {
    // Value 56 gives 91, which is used as it is. Value 57 gives 92, the backslash, so it moves on
    // to 93, and 90 ends at 126, the ~.
    int code = value + 35;
    return static_cast<char>(code >= 92 ? code + 1 : code);
}

struct CurvePoint {
    float x, y;
};

// Writes a version-b curve text through the points (x ascending from 0,
// heights 0..1, no angles unless hermite).
std::string EncodeCurve(int flags, const std::string& numbers, const std::vector<CurvePoint>& points) {
    std::string text = "b";
    text += Encode(flags);
    text += numbers;
    float position = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        text += Encode(static_cast<int>(std::lround(points[i].y * 90)));
        if (flags & CurvedVal::FlagHermite) text += "###";
        if (i + 1 == points.size()) break;
        // One step is 1/900 of the range, and a space stands for 90 of them. A gap of 0.25 is 225
        // steps: 224 / 90 gives 2 spaces and the rest is 45. Subtracting 1 first keeps the rest at
        // 1 to 90 for a positive gap, so 900 steps become 9 spaces and a 90, not 10 spaces and a
        // 0.
        int steps = static_cast<int>(std::lround((points[i + 1].x - position) * 900));
        text.append(static_cast<size_t>(std::max(0, steps - 1) / 90), ' ');
        int rest = steps - static_cast<int>(std::max(0, steps - 1) / 90) * 90;
        text += Encode(rest);
        // The position follows the rounded steps actually written, so rounding errors do not add
        // up from point to point.
        position = std::min(1.0f, position + static_cast<float>(steps) / 900);
    }
    return text;
}

} // namespace

TEST(CurvedValTest, WorkedExampleParsesAndEvaluates) {
    CurvedVal v(kWorkedExample, nullptr);
    EXPECT_TRUE(v.mHermite);
    EXPECT_FALSE(v.mNoClip || v.mTimeDriven || v.mSingleTrigger || v.mOutputDrives);
    EXPECT_EQ(v.mCurveType, CurvedVal::CurveData);
    EXPECT_FLOAT_EQ(v.mInIncrement, 0.003333f);
    EXPECT_FLOAT_EQ(v.mInMax, 1);
    EXPECT_EQ(v.mCache.curveText, kWorkedExample);
    ASSERT_EQ(v.mCache.spline.points.size(), 4u);
    // A space and Q are 90 + 46 = 136 steps, and 136 / 900 is 0.1511. The next gap of 630 steps
    // leads to 766 / 900 = 0.8511, and the last 134 steps complete the 900.
    EXPECT_NEAR(v.mCache.spline.points[1].x, 0.1511f, 1e-4f);
    EXPECT_NEAR(v.mCache.spline.points[2].x, 0.8511f, 1e-4f);
    EXPECT_FLOAT_EQ(v.mCache.spline.points[3].x, 1);

    EXPECT_FLOAT_EQ(v.GetOutVal(0), 0);
    EXPECT_FLOAT_EQ(v.GetOutVal(0.5f), 1);
    EXPECT_NEAR(v.GetOutVal(1), 0, 1e-6f);
    EXPECT_FLOAT_EQ(v.GetOutVal(), 0);  // the input starts at inMin
    // 1 / 0.003333 is just over 300, and the started update counts as a full one.
    EXPECT_EQ(v.GetLengthInUpdates(), 301);

    // The search samples every 0.01. The curve reaches 1 at 0.1511, so the first sample on the
    // plateau is 0.16.
    float closest = v.FindClosestInToOutVal(1, 0.01f, 0, 1, false);
    EXPECT_NEAR(closest, 0.16f, 1e-4f);
}

TEST(CurvedValTest, RampTableAndOutput) {
    CurvedVal v(kRamp, nullptr);
    EXPECT_FALSE(v.mHermite);
    EXPECT_EQ(v.mCache.table[0], 0);
    EXPECT_EQ(v.mCache.table[63], 1);
    // Entry k stands for input k / 63. Neighbours differ by about 0.016, which the tolerance of
    // 0.02 covers.
    for (int k = 0; k < 64; ++k) EXPECT_NEAR(v.mCache.table[k], k / 63.0f, 0.02f) << k;
    for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.99f, 1.0f}) EXPECT_NEAR(v.GetOutVal(t), t, 0.02f) << t;
    EXPECT_FLOAT_EQ(v.GetOutVal(5), 1);   // capped at the end
    EXPECT_FLOAT_EQ(v.GetOutVal(-5), 0);  // below the range: the first entry
}

TEST(CurvedValTest, EncodedShapesRoundTrip) {
    // A rise and fall encoded by the helper reproduces its points: exactly
    // at the table entries they land on, and on the Hermite spline.
    std::vector<CurvePoint> points = {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {1, 0}};
    CurvedVal v(EncodeCurve(0, "0,10,0.01,1,", points), nullptr);
    for (const CurvePoint& p : points) {
        // This is the table entry a point is rounded to: 0.25 * 63 + 0.5 is 16.25, so entry 16.
        // Reading at 16 / 63 instead of 0.25 hits the stored height without an error from the
        // rounding.
        float entry = std::trunc(p.x * 63 + 0.5f);
        EXPECT_NEAR(v.GetOutVal(entry / 63), 10 * p.y, 1e-4f) << p.x;
    }

    CurvedVal h(EncodeCurve(CurvedVal::FlagHermite, "0,10,0.01,1,", points), nullptr);
    for (const CurvePoint& p : points) EXPECT_NEAR(h.GetOutVal(p.x), 10 * p.y, 0.12f) << p.x;
}

TEST(CurvedValTest, TimeDrivenValueRunsFromTheUpdateCounter) {
    int counter = 1000;
    CurvedVal v;
    // The counter must be attached before SetCurve, which records its present value as the start
    // of the run.
    v.mUpdateCounter = &counter;
    v.SetCurve(kTimeDriven, nullptr);
    EXPECT_TRUE(v.mTimeDriven);
    EXPECT_EQ(v.mStartUpdate, 1000);
    EXPECT_NEAR(v.GetOutVal(), 0, 1e-4f);
    counter += 50;
    EXPECT_NEAR(v.GetOutVal(), -50, 1.0f);
    EXPECT_FALSE(v.HasBeenTriggered());
    // At 0.01 per update, 50 updates give an input of 0.5. A threshold counts only for the latest
    // update's step, so 0.3, passed some updates ago, is no longer reported.
    EXPECT_FALSE(v.CheckInThreshold(0.3f));
    EXPECT_TRUE(v.CheckInThreshold(0.5f));
    counter += 50;
    EXPECT_NEAR(v.GetOutVal(), -100, 1e-3f);
    EXPECT_TRUE(v.HasBeenTriggered());
    counter += 500;
    EXPECT_NEAR(v.GetOutVal(), -100, 1e-3f);  // Clamp holds the end

    // Realigning the clock moves the start by 100 updates per unit of input.
    v.SetInVal(0.25f, true);
    // At 0.01 per update, an input of 0.25 equals 25 updates.
    EXPECT_EQ(v.mStartUpdate, 1000 - 25);
}

// An input range of 1e10: every realignment moves the start by more than an
// int holds, so the start saturates instead of wrapping, and the value runs on.
TEST(CurvedValTest, WideInputRangeRealignsTheClockWithoutWrapping) {
    int counter = 1000;
    CurvedVal v;
    v.mUpdateCounter = &counter;
    v.SetCurve("b3-100,0,0.01,10000000000,~         ~#", nullptr);
    ASSERT_TRUE(v.mTimeDriven);
    ASSERT_EQ(v.mInMax, 1e10f);
    // Moving the input by 5e9 at 0.01 per update asks for 5e11 updates, far beyond the 2147483648
    // an int can go below zero.
    v.SetInVal(5e9f, true);
    v.SetInVal(1e10f, true);
    EXPECT_EQ(v.mStartUpdate, std::numeric_limits<int>::min());
    // The input is now measured from the saturated start. The wide tolerance allows for float
    // rounding at about 2.1e7.
    EXPECT_NEAR(v.GetInVal(), (1000.0 + 2147483648.0) * 0.01, 1e3);
    EXPECT_TRUE(std::isfinite(v.GetOutVal()));
}

// A text of 30,000 points (a fuzzing find: the spline through them asked for
// 57 GB) keeps its first kMaxCurvePoints and evaluates.
TEST(CurvedValTest, PointsPastTheBoundAreNotRead) {
    std::string text = "b#0,1,0.015,1,";
    for (int i = 0; i < 30000; ++i) text += "#!";
    CurvedVal v(text, nullptr);
    EXPECT_EQ(v.mCache.spline.points.size(), CurvedVal::kMaxCurvePoints);
    v.mInVal = 0.5f;
    EXPECT_TRUE(std::isfinite(v.GetOutVal()));
}

TEST(CurvedValTest, ConstantsAndBuiltInShapes) {
    CurvedVal c;
    c.SetConstant(5);
    for (float in : {-1.0f, 0.0f, 0.5f, 3.0f}) EXPECT_EQ(c.GetOutVal(in), 5);
    EXPECT_EQ(c.GetLengthInUpdates(), -1);
    c.mMode = CurvedVal::Bounce;  // a constant stays constant in every mode
    EXPECT_EQ(c.GetOutVal(), 5);

    struct Case {
        int type;
        float t, want;
    };
    // The eased results match quarter sine waves: ease-in at 0.5 is 1 - cos(45 degrees) = 0.2929
    // and ease-out is sin(45 degrees) = 0.7071. EaseOutIn puts the two into half the height each,
    // so 0.25 gives 0.7071 / 2. An unset type returns its input, and an unknown one returns 0.
    const Case cases[] = {
        {CurvedVal::CurveUnset, 0.3f, 0.3f},          {CurvedVal::CurveEaseIn, 0.5f, 0.2928932f},
        {CurvedVal::CurveEaseOut, 0.5f, 0.7071068f},  {CurvedVal::CurveEaseInOut, 0.5f, 0.5f},
        {CurvedVal::CurveEaseOutIn, 0.25f, 0.3535534f}, {CurvedVal::CurveEaseOutIn, 0.75f, 0.6464466f},
        {CurvedVal::CurveEaseIn, 1.0f, 1.0f},         {99, 0.5f, 0.0f},
    };
    for (const Case& k : cases) {
        CurvedVal v;
        v.mCurveType = k.type;
        EXPECT_NEAR(v.GetOutVal(k.t), k.want, 1e-4f) << "type " << k.type << " at " << k.t;
    }
    CurvedVal bounce;
    bounce.mMode = CurvedVal::Bounce;
    // Bounce goes up and back within one pass: 0.25 doubles to 0.5, and 0.75 doubles to 1.5, which
    // folds back to 0.5.
    EXPECT_FLOAT_EQ(bounce.GetOutVal(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(bounce.GetOutVal(0.75f), 0.5f);
}

TEST(CurvedValTest, SteppingClampsWrapsAndTriggers) {
    CurvedVal v(kRamp, nullptr);
    EXPECT_TRUE(v.IncInVal(0.6f));
    // 0.6 + 0.6 passes the end, so the input stops at 1 and the call returns false to say that it
    // could not move freely.
    EXPECT_FALSE(v.IncInVal(0.6f));
    EXPECT_FLOAT_EQ(v.mInVal, 1);
    EXPECT_FALSE(v.IncInVal(0.1f));
    EXPECT_NEAR(v.mOutBeforeStep, 1, 1e-6f);
    v.mSingleTrigger = true;
    EXPECT_TRUE(v.IncInVal(0.1f));
    EXPECT_FALSE(v.SetInVal(-1, false));  // below the range: stopped and triggered
    EXPECT_FLOAT_EQ(v.mInVal, 0);
    EXPECT_TRUE(v.HasBeenTriggered());

    CurvedVal w(kRamp, nullptr);
    w.mMode = CurvedVal::Wrap;
    EXPECT_TRUE(w.SetInVal(1.25f, false));
    EXPECT_FLOAT_EQ(w.mInVal, 0.25f);
    // 0.25 - 2 is -1.75, and two whole ranges have to be added to come back to 0.25; adding one
    // would leave it below the range.
    EXPECT_TRUE(w.IncInVal(-2.0f));  // more than a whole range below
    EXPECT_FLOAT_EQ(w.mInVal, 0.25f);

    CurvedVal t(kRamp, nullptr);
    t.SetInVal(0.5f, false);
    EXPECT_FALSE(t.CheckInThreshold(0.5f));
    t.SetInVal(0.45f, false);
    // The step from 0.45 to 0.55 crosses 0.5 but not 0.6. Arriving at 0.5 through SetInVal above
    // did not count as a crossing.
    t.IncInVal(0.1f);
    EXPECT_TRUE(t.CheckInThreshold(0.5f));
    EXPECT_FALSE(t.CheckInThreshold(0.6f));
}

TEST(CurvedValTest, BounceRunsTheCurveTwicePerPass) {
    CurvedVal v(kRamp, nullptr);
    v.mMode = CurvedVal::Bounce;
    const float inputs[] = {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f};
    // Curve data is run up and down twice per pass: input 0.25 already gives 1, where the built-in
    // shape in Bounce mode gives 0.5.
    const float wants[] = {0, 0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f};
    for (int i = 0; i < 8; ++i) {
        v.mInVal = inputs[i];
        EXPECT_NEAR(v.GetOutVal(), wants[i], 0.03f) << inputs[i];
    }
}

TEST(CurvedValTest, TruncatedTextsKeepTheirFallbacks) {
    CurvedVal v(kRamp, nullptr);
    v.mInMax = 4;
    float table5 = v.mCache.table[5];
    // Without a comma no number is read, so the output range and increment go back to their
    // defaults, while mInMax and the cached curve stay as they were.
    v.ParseDataString("b#");
    EXPECT_TRUE(v.mHermite);  // no comma at all
    EXPECT_EQ(v.mOutMin, 0);
    EXPECT_EQ(v.mOutMax, 1);
    EXPECT_EQ(v.mInIncrement, 0);
    EXPECT_EQ(v.mInMax, 4);
    EXPECT_EQ(v.mCache.curveText, kRamp);
    EXPECT_EQ(v.mCache.table[5], table5);

    // A number counts only when a comma follows it: 5 is taken, but the unfinished 7 leaves
    // mOutMax at 1.
    v.ParseDataString("b#5,7");
    EXPECT_FALSE(v.mHermite);
    EXPECT_EQ(v.mOutMin, 5);
    EXPECT_EQ(v.mOutMax, 1);
    EXPECT_EQ(v.mCache.curveText, kRamp);

    v.ParseDataString("a2,x,0.5,#~");  // version a: three numbers, no inMax; "x" reads as 0
    EXPECT_EQ(v.mOutMin, 2);
    EXPECT_EQ(v.mOutMax, 0);
    EXPECT_EQ(v.mInIncrement, 0.5f);
    EXPECT_EQ(v.mInMax, 4);

    // A text parsed before by another value gives the same fields, and a
    // text without inMax still leaves each value its own.
    CurvedVal w(kRamp, nullptr);
    w.mInMax = 9;
    w.ParseDataString("a2,x,0.5,#~");
    EXPECT_EQ(w.mOutMin, 2);
    EXPECT_EQ(w.mInIncrement, 0.5f);
    EXPECT_EQ(w.mInMax, 9);
    EXPECT_EQ(w.mCache.curveText, "a2,x,0.5,#~");
    EXPECT_EQ(std::vector<float>(w.mCache.table, w.mCache.table + CurvedVal::kTableSize),
              std::vector<float>(v.mCache.table, v.mCache.table + CurvedVal::kTableSize));
}

TEST(CurvedValTest, DamagedTextsStayInsideTheTable) {
    // Texts from saved games may be cut anywhere or hold any byte.
    std::vector<std::string> texts;
    const std::string example = kWorkedExample;
    // This adds every prefix of the example, from the empty text to the whole one.
    for (size_t n = 0; n <= example.size(); ++n) texts.push_back(example.substr(0, n));
    // Twenty spaces alone advance 1800 steps, twice the input range, so the position has to be
    // bounded.
    texts.push_back("b#0,1,0.1,1,#" + std::string(20, ' ') + "~#");
    texts.push_back("b#0,1,0.1,1,~~~~~~~~~~~~~~~~~~~~~~~~");
    texts.push_back("b#0,1,0.1,1,#\x01\x80\xff~##");
    // The text is joined from two literals because the hex escape would otherwise take the
    // following 0 as another digit.
    texts.push_back(std::string("b\xff") + "0,1,0.1,1,#\x80##~#");
    texts.push_back("b#0,1,0.1,0,#~#");  // zero input range
    texts.push_back("b#0,1,0.1,1,##~");  // two points on one table index
    for (const std::string& text : texts) {
        CurvedVal v;
        v.SetCurve(text, nullptr);
        for (float in : {-3.0f, 0.0f, 0.3f, 1.0f, 9.0f}) {
            float out = v.GetOutVal(in);
            EXPECT_FALSE(std::isinf(out)) << '"' << text << '"';
        }
        // Curves with mNoClip set are exempt from the 0 to 1 limit on table entries.
        if (v.mNoClip) continue;
        for (float entry : v.mCache.table) EXPECT_TRUE(entry >= 0 && entry <= 1) << '"' << text << '"';
    }
}

TEST(CurvedValTest, GenerateTableBoundsPositionsOutsideTheRange) {
    CurvedVal v;
    std::vector<CurvedVal::DataPoint> points = {{-0.5f, 0.2f, 0}, {0.5f, 0.5f, 0}, {2.5f, 0.9f, 0}};
    // Filling with -1 exposes an entry that GenerateTable fails to write, as the range check below
    // rejects it.
    std::vector<float> table(CurvedVal::kTableSize, -1.0f);
    v.GenerateTable(&points, table.data(), static_cast<int>(table.size()));
    EXPECT_FLOAT_EQ(table[0], 0.2f);
    EXPECT_FLOAT_EQ(table[63], 0.9f);
    for (float entry : table) EXPECT_TRUE(entry >= 0 && entry <= 1);
}

TEST(CurvedValTest, DriversSupplyTheInput) {
    CurvedVal driver(kRamp, nullptr);
    driver.mInVal = 0.25f;
    CurvedVal follower(kRamp, &driver);
    EXPECT_FLOAT_EQ(follower.GetInVal(), 0.25f);
    // This flag on the driver switches what the follower receives, from the driver's input to its
    // output.
    driver.mOutputDrives = true;
    EXPECT_NEAR(follower.GetInVal(), driver.GetOutVal(), 1e-6f);

    Vilo::FastCurve fast;
    fast.inValue = 0.7f;
    fast.outValue = 0.1f;
    CurvedVal f(kRamp, nullptr);
    f.mFastDriver = &fast;
    EXPECT_FLOAT_EQ(f.GetInVal(), 0.7f);
    fast.outputDrives = true;
    EXPECT_FLOAT_EQ(f.GetInVal(), 0.1f);
}

TEST(CurvedValTest, WatchedTextIsReparsedWhenItsPointerChanges) {
    const char* live = kRamp;
    CurvedVal v(kWorkedExample, nullptr);
    // The value keeps the address of the live pointer, not of the text, so live must outlive its
    // use. A null text counts as no change, and SetCurve ends the watching.
    v.mWatchedText = &live;
    EXPECT_TRUE(v.CheckCurveChange());
    EXPECT_EQ(v.mCache.curveText, kRamp);
    EXPECT_FALSE(v.CheckCurveChange());
    live = kWorkedExample;
    EXPECT_FLOAT_EQ(v.GetOutVal(0.5f), 1);  // evaluation picks the change up
    EXPECT_EQ(v.mCache.curveText, kWorkedExample);
    live = nullptr;
    EXPECT_FALSE(v.CheckCurveChange());
    v.SetCurve(kRamp, nullptr);
    EXPECT_EQ(v.mWatchedText, nullptr);
}

TEST(CurvedValTest, InterceptContinuesFromTheCurrentOutput) {
    CurvedVal ramp(kRamp, nullptr);
    ramp.mInVal = 0.4f;
    CurvedVal v;
    EXPECT_TRUE(v.Intercept(kRamp, &ramp, 0.01f, true));
    // The input is searched in steps of 0.01, so the match is approximate and the tolerance allows
    // for that.
    EXPECT_NEAR(v.mInVal, 0.4f, 0.02f);
    EXPECT_NEAR(v.GetOutVal(), ramp.GetOutVal(), 0.02f);

    CurvedVal same(kWorkedExample, nullptr);
    same.mInVal = 0.9f;
    float before = same.GetOutVal();
    same.Intercept(nullptr, 0.01f, true);  // on its own curve: the first input reaching that output
    // Input 0.9 lies on the fall that begins at 0.8511. The same height occurs earlier on the
    // rise, which ends at 0.1511, and the search meets that one first.
    EXPECT_LT(same.mInVal, 0.15f);
    EXPECT_NEAR(same.GetOutVal(), before, 0.05f);

    CurvedVal flat;
    flat.SetConstant(3);  // zero input range: one sample, no endless loop
    EXPECT_EQ(flat.FindClosestInToOutVal(3, 0.01f, 0, 1, false), 0);
    CurvedVal negative(kRamp, nullptr);
    // The ramp now spans inputs -1 to 1, so half the output lies at 0. The search must start from
    // the negative minimum to find it.
    negative.mInMin = -1;
    EXPECT_NEAR(negative.FindClosestInToOutVal(0.5f, 0.01f, 0, 1, false), 0, 0.03f);
}

class CurvedValAppTest : public hostkit::testing::HostTest {
protected:
    // The application object exists before a test body runs, so values built there find its update
    // counter.
    Vilo::ViloAppBase app;
};

TEST_F(CurvedValAppTest, ValuesTakeTheApplicationsUpdateCounter) {
    app.mUpdateCount = 40;
    CurvedVal v(kTimeDriven, nullptr);
    EXPECT_EQ(v.mUpdateCounter, &app.mUpdateCount);
    EXPECT_EQ(v.mStartUpdate, 40);
    // 50 updates after the start at 40, the input is 0.5, halfway to -100.
    app.mUpdateCount = 90;
    EXPECT_NEAR(v.GetOutVal(), -50, 1.0f);

    int own = 0;
    CurvedVal copy;
    // Assignment replaces this private counter with the application's instead of keeping it.
    copy.mUpdateCounter = &own;
    copy = v;
    EXPECT_EQ(copy.mUpdateCounter, &app.mUpdateCount);
}

TEST(CurvedValTest, AssignmentCopiesTheCurve) {
    int counter = 7;
    CurvedVal source(kWorkedExample, nullptr);
    source.mUpdateCounter = &counter;
    source.mInVal = 0.5f;
    CurvedVal copy;
    copy = source;
    EXPECT_EQ(copy.mCache.curveText, kWorkedExample);
    EXPECT_FLOAT_EQ(copy.GetOutVal(), 1);
    EXPECT_EQ(copy.mUpdateCounter, nullptr);  // taken afresh, and no application base exists
    CurvedVal constructed(source);
    EXPECT_FLOAT_EQ(constructed.GetOutVal(0.5f), 1);
}

TEST(ViloMathHermiteTest, PiecesInterpolateValuesAndSlopes) {
    Vilo::ViloMathHermite spline;
    EXPECT_EQ(spline.Evaluate(0.5f), 0);  // fewer than two points
    // Each point holds a position, a height and a slope; the slope of 2 at position 1 is shared by
    // the pieces on both sides.
    spline.points = {{0, 0, 0}, {1, 1, 2}, {3, 1, 0}};
    spline.Rebuild();
    EXPECT_FLOAT_EQ(spline.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(spline.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(spline.Evaluate(5), 1);  // past the last point
    const float h = 1e-3f;
    // Two samples close to the joint approximate the slope on its left, and the next line does the
    // same on its right. Both must come to 2 for the joint to be smooth.
    EXPECT_NEAR((spline.Evaluate(1 - h) - spline.Evaluate(1 - 2 * h)) / h, 2, 0.02f);
    EXPECT_NEAR((spline.Evaluate(1 + 2 * h) - spline.Evaluate(1 + h)) / h, 2, 0.02f);
    // Before the first point the first piece extrapolates: y = 0 + 0 d - 1 d^2 ... at d = -1.
    float c2 = (1.0f - 0) / 1;
    float c3 = (0 + 2 - 2 * 1.0f) / 1;
    float d0 = -1, d1 = -2;
    EXPECT_FLOAT_EQ(spline.Evaluate(-1), c2 * d0 * d0 + c3 * d0 * d0 * d1);
}
