/*
 * Turns an input number into an animated output along a built-in shape or a curve parsed from
 * text. SetCurve runs ParseDataString, which fills the flags, the ranges and mCache, or takes them
 * from a per-thread store when the same text was parsed lately. Reading goes through GetInVal,
 * which finds the input from a driver, the update counter or mInVal, and then GetOutVal, which
 * maps it onto the output range. IncInVal and SetInVal move the stored input and let CheckClamping
 * keep it in range. A read can also reparse a watched text, so even GetOutVal may change the
 * object.
 */
#include "framework/foundation/CurvedVal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/BSpline.h"
#include "framework/foundation/Common.h"

namespace Vilo {

namespace {

// The five-decimal pi of the built-in shapes.
constexpr float kShapePi = 3.14159f;

// The application's update counter, the time base of time-driven values;
// null while no application base exists.
const int* AppUpdateCounter() { return gViloAppBase ? &gViloAppBase->mUpdateCount : nullptr; }

// Truncation toward zero that stays defined for values no int holds: NaN
// gives 0, the rest saturate.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The table index of a normalised position; positions outside 0..1 (from
// damaged texts) land on the first or last entry.
int TableIndex(float position, int size) {
    // Rounds to the nearest entry: position 0.5 in a table of 64 gives 31.5 + 0.5, so entry 32.
    return std::clamp(TruncToInt(position * static_cast<float>(size - 1) + 0.5f), 0, size - 1);
}

// '#' .. '[' give 0 .. 56, ']' .. '~' give 57 .. 90; a backslash reads as '['.
int CVCharToInt(char c) {
    // The cast makes bytes above 127 negative whether plain char is signed or not, so the result
    // does not depend on the platform.
    int code = static_cast<signed char>(c);
    if (code >= 92) --code;
    return code - 35;
}

// Maps '#' to 0, 'P' (45 of 90) to 0.5 and '~' to 1.
float CVCharToFloat(char c) { return static_cast<float>(CVCharToInt(c)) / 90; }

// Three base-90 digits, most significant first, as degrees of a full turn.
float CVStrToAngle(const char* s) {
    // 729000 is 90 cubed, so the digits form a fraction of a turn: "P##" is 45 * 8100 = 364500,
    // which is 180 degrees.
    int turns = (CVCharToInt(s[0]) * 90 + CVCharToInt(s[1])) * 90 + CVCharToInt(s[2]);
    return static_cast<float>(turns) * 360 / 729000;
}

// A reader over the curve text that never reads past its end.
class CurveTextReader {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit CurveTextReader(const std::string& text) : mText(text) {}

    bool AtEnd() const { return mPos >= mText.size(); }
    size_t Left() const { return mText.size() - mPos; }
    // Peek, Next and Take do not test the position themselves; the caller has to ask AtEnd or Left
    // first.
    char Peek() const { return mText[mPos]; }
    char Next() { return mText[mPos++]; }
    const char* Take(size_t count) {
        const char* at = mText.data() + mPos;
        mPos += count;
        return at;
    }
    // The number up to the next comma, which is consumed; false without one.
    bool NextNumber(float* out) {
        size_t comma = mText.find(',', mPos);
        if (comma == std::string::npos) return false;
        double value = 0;
        StringToDouble(mText.substr(mPos, comma - mPos), &value);
        *out = static_cast<float>(value);
        mPos = comma + 1;
        return true;
    }

private:
    const std::string& mText;
    size_t mPos = 0;
};

// What a whole curve text sets (its flags, numbers, table and spline).
// Saved games and effects set the same few texts over and over, so each
// thread keeps the parses of the texts it met lately.
struct ParsedCurve {
    bool noClip, singleTrigger, outputDrives, hermite, timeDriven;
    float outMin, outMax, inIncrement, inMax;
    bool readsInMax; // only the versioned form holds inMax
    CurvedVal::CurveCacheRecord cache;
};

constexpr size_t kRecentParses = 256;

std::unordered_map<std::string, ParsedCurve>& RecentParses() {
    // One map per thread, so lookups and inserts need no lock.
    thread_local std::unordered_map<std::string, ParsedCurve> parses;
    return parses;
}

} // namespace

// A fresh value maps input 0..1 straight onto output 0..1, because CurveUnset is evaluated as a
// linear ramp.
CurvedVal::CurvedVal()
    : mMode(Clamp), mCurveType(CurveUnset), mInIncrement(0), mOutMin(0), mOutMax(1), mWatchedText(nullptr),
      mLastWatchedText(nullptr), mStartUpdate(0), mUpdateCounter(AppUpdateCounter()), mFastDriver(nullptr),
      mDriver(nullptr), mLastOut(0), mOutBeforeStep(0), mInMin(0), mInMax(1), mNoClip(false), mSingleTrigger(false),
      mOutputDrives(false), mTriggered(false), mHermite(false), mTimeDriven(false), mPrevIn(0), mInVal(0) {}

CurvedVal::CurvedVal(const std::string& curve, CurvedVal* driver) : CurvedVal() { SetCurve(curve, driver); }

CurvedVal::CurvedVal(const CurvedVal& other) : CurvedVal() { *this = other; }

// Both driver pointers are shared with the source, not cloned, so the driver must outlive the copy
// as well. The start update is copied too, which keeps a time-driven copy in step with its source.
CurvedVal& CurvedVal::operator=(const CurvedVal& other) {
    if (this == &other) return *this;
    mMode = other.mMode;
    mCurveType = other.mCurveType;
    mInIncrement = other.mInIncrement;
    mOutMin = other.mOutMin;
    mOutMax = other.mOutMax;
    mWatchedText = other.mWatchedText;
    mLastWatchedText = other.mLastWatchedText;
    mStartUpdate = other.mStartUpdate;
    mUpdateCounter = AppUpdateCounter();
    mFastDriver = other.mFastDriver;
    mDriver = other.mDriver;
    mCache = other.mCache;
    mLastOut = other.mLastOut;
    mOutBeforeStep = other.mOutBeforeStep;
    mInMin = other.mInMin;
    mInMax = other.mInMax;
    mNoClip = other.mNoClip;
    mSingleTrigger = other.mSingleTrigger;
    mOutputDrives = other.mOutputDrives;
    mTriggered = other.mTriggered;
    mHermite = other.mHermite;
    mTimeDriven = other.mTimeDriven;
    mPrevIn = other.mPrevIn;
    mInVal = other.mInVal;
    return *this;
}

// The mode and mInMin survive from the earlier use, and so does mInMax unless the text is of
// version b and holds its own.
void CurvedVal::SetCurve(const std::string& curve, CurvedVal* driver) {
    mWatchedText = nullptr;
    mLastWatchedText = nullptr;
    if (mUpdateCounter) mStartUpdate = *mUpdateCounter;
    mTriggered = false;
    mDriver = driver;
    mFastDriver = nullptr;
    mCurveType = CurveData;
    ParseDataString(curve);
    mInVal = mInMin;
}

// The empty input range is what makes the value constant: GetOutVal(in) then returns mOutMin for
// whatever input it is given.
void CurvedVal::SetConstant(float value) {
    mInVal = 0;
    mTriggered = false;
    mDriver = nullptr;
    mCurveType = CurveConstant;
    mInMin = mInMax = 0;
    mOutMin = mOutMax = value;
}

// Only complete parses are stored, as an early return below skips the insert. A hit therefore
// restores the same state as a full parse, leaving mInMax alone where the text did not set it.
void CurvedVal::ParseDataString(const std::string& curve) {
    std::unordered_map<std::string, ParsedCurve>& recent = RecentParses();
    if (const auto found = recent.find(curve); found != recent.end()) {
        const ParsedCurve& parse = found->second;
        mNoClip = parse.noClip;
        mSingleTrigger = parse.singleTrigger;
        mOutputDrives = parse.outputDrives;
        mHermite = parse.hermite;
        mTimeDriven = parse.timeDriven;
        mOutMin = parse.outMin;
        mOutMax = parse.outMax;
        mInIncrement = parse.inIncrement;
        if (parse.readsInMax) mInMax = parse.inMax;
        mCache = parse.cache;
        return;
    }
    mInIncrement = 0;
    mOutMin = 0;
    mOutMax = 1;
    mNoClip = mSingleTrigger = mOutputDrives = mHermite = mTimeDriven = false;

    CurveTextReader reader(curve);
    // Any first character other than 'b' reads as version a. An empty text also gives version 0
    // and then stops at the first number.
    int version = !reader.AtEnd() && reader.Next() == 'b' ? 1 : 0;
    if (version == 1 && !reader.AtEnd()) {
        // The character's value is a bit set: ';' is 59 - 35 = 24, which is FlagHermite plus
        // FlagTimeDriven.
        int flags = CVCharToInt(reader.Next());
        mNoClip = flags & FlagNoClip;
        mSingleTrigger = flags & FlagSingleTrigger;
        mOutputDrives = flags & FlagOutputDrives;
        mHermite = flags & FlagHermite;
        mTimeDriven = flags & FlagTimeDriven;
    }
    // Such a text stops at its first number below, yet it still switches evaluation to the spline
    // already in the cache.
    if (curve.find(',') == std::string::npos) mHermite = true;

    // A missing comma ends the parse: what was read stays, the rest (inMax
    // and the cache included) keeps its value.
    float* numbers[] = {&mOutMin, &mOutMax, &mInIncrement, &mInMax};
    // Version a reads three numbers, version b also inMax as the fourth.
    for (int i = 0; i < 3 + version; ++i)
        if (!reader.NextNumber(numbers[i])) return;

    std::vector<DataPoint> points;
    // Positions add up from point to point: two spaces and then 'P' move on by 0.2 + 0.5 * 0.1 =
    // 0.25.
    float position = 0;
    while (!reader.AtEnd() && points.size() < kMaxCurvePoints) {
        DataPoint point{position, CVCharToFloat(reader.Next()), 0};
        if (mHermite) {
            if (reader.Left() < 3) break;  // a cut-off angle ends the body
            point.angle = CVStrToAngle(reader.Take(3));
        }
        points.push_back(point);
        while (!reader.AtEnd() && reader.Peek() == ' ') {
            reader.Next();
            position += 0.1f;
        }
        if (reader.AtEnd()) break;  // a step at the very end has no point after it
        position += CVCharToFloat(reader.Next()) * 0.1f;
        // Points past the end pile up at 1, so several may share that position; in the table the
        // last of them wins.
        if (position >= 1) position = 1;
    }

    // Table and Hermite spline are both built whatever the flag says; mHermite only picks which
    // one GetCurveDataOutVal reads.
    GenerateTable(&points, mCache.table, kTableSize);
    mCache.curveText = curve;
    mCache.spline.points.clear();
    // The spline takes slopes, not angles: 45 degrees becomes a slope of 1.
    for (const DataPoint& p : points)
        mCache.spline.points.emplace_back(p.x, p.y, std::tan(ViloMath::DegToRad(p.angle)));
    mCache.spline.Rebuild();

    // Emptying the whole store bounds its memory without tracking which texts were used last; a
    // dropped text is simply parsed again.
    if (recent.size() >= kRecentParses) recent.clear();
    recent.emplace(curve, ParsedCurve{mNoClip, mSingleTrigger, mOutputDrives, mHermite, mTimeDriven, mOutMin, mOutMax,
                                      mInIncrement, mInMax, version == 1, mCache});
}

// Walks the spline segment by segment, about one sample per table entry, and writes each sample at
// the entry its x falls on. Since x need not advance evenly, entries that were jumped over are
// filled by straight lines between neighbouring samples.
void CurvedVal::GenerateTable(std::vector<DataPoint>* points, float* table, int size) {
    if (size <= 0) return;
    // Entries no sample reaches (points that do not span 0..1) read as 0.
    std::fill(table, table + size, 0.0f);
    const std::vector<DataPoint>& pts = *points;
    BSpline spline(pts.size());
    for (const DataPoint& p : pts) spline.AddPoint(p.x, p.y);
    spline.CalculateSpline(false);

    auto store = [&](int index, float y) {
        // The spline can overshoot between points, so its heights are cut to 0..1 unless the curve
        // asked for no clipping.
        table[index] = mNoClip ? y : std::clamp(y, 0.0f, 1.0f);
    };
    bool first = true;
    int lastIndex = 0;
    float lastY = 0;
    for (size_t j = 1; j < pts.size(); ++j) {
        int a = TableIndex(pts[j - 1].x, size);
        int b = TableIndex(pts[j].x, size);
        if (b <= a) continue;  // a segment within one entry has no samples of its own
        for (int k = a; k <= b; ++k) {
            // The parameter counts points: within segment j it runs from j - 1 at entry a to j at
            // entry b.
            float u = static_cast<float>(j - 1) + static_cast<float>(k - a) / static_cast<float>(b - a);
            float y = spline.GetYPoint(u);
            int index = TableIndex(spline.GetXPoint(u), size);
            // Samples that run backwards or beyond the segment's end are dropped, which keeps
            // lastIndex from ever decreasing.
            if (index < lastIndex || index > b) continue;
            if (!first) {
                if (index > lastIndex + 1) {
                    // From entry 10 with height 0.2 to entry 14 with height 0.6, entry 12 gets f =
                    // 0.5 and so 0.4.
                    for (int l = lastIndex; l <= index; ++l) {
                        float f = static_cast<float>(l - lastIndex) / static_cast<float>(index - lastIndex);
                        store(l, f * y + (1 - f) * lastY);
                    }
                } else {
                    store(index, y);
                }
            }
            lastIndex = index;
            lastY = y;
            first = false;
        }
    }
    // Written last so that the table holds the points' exact heights over any sampled ones. It
    // also covers the very first sample, which the loop above only remembers. Where points share
    // an entry, the later one stays.
    for (const DataPoint& p : pts) table[TableIndex(p.x, size)] = p.y;
}

// Remembers the result in mLastOut; the overload with an explicit input leaves that field alone.
float CurvedVal::GetOutVal() {
    mLastOut = GetOutVal(GetInVal());
    return mLastOut;
}

float CurvedVal::GetCurveDataOutVal(float t) {
    float span = mOutMax - mOutMin;
    if (mHermite) {
        float v = mOutMin + mCache.spline.Evaluate(t) * span;
        // The bounds are sorted first because outMin may lie above outMax on a falling curve, and
        // std::clamp needs them in order.
        return mNoClip ? v : std::clamp(v, std::min(mOutMin, mOutMax), std::max(mOutMin, mOutMax));
    }
    // The table has no entry below 0: inputs before the range read entry 0.
    float p = std::isnan(t) ? 0 : std::max(t, 0.0f) * (kTableSize - 1);
    // With t = 0.25, p is 15.75: entry 15 counts a quarter and entry 16 three quarters.
    int i = static_cast<int>(p);
    if (i >= kTableSize - 1) return mOutMin + mCache.table[kTableSize - 1] * span;
    float f = p - static_cast<float>(i);
    return mOutMin + (mCache.table[i] * (1 - f) + mCache.table[i + 1] * f) * span;
}

float CurvedVal::GetOutVal(float in) {
    float range = mInMax - mInMin;
    float t = (in - mInMin) / range;
    float span = mOutMax - mOutMin;
    float bounce = mMode == Bounce ? 2.0f : 1.0f;
    switch (mCurveType) {
    case CurveUnset:
    case CurveConstant:
        if (mInMin == mInMax) return mOutMin;
        // Bounce runs up over the first half and back over the second: with input 0..1 and output
        // 0..10, an input of 0.75 gives 2 * 0.25 * 10 = 5.
        if (mMode == Bounce) return mOutMin + 2 * (in - mInMin > range / 2 ? 1 - t : t) * span;
        return mOutMin + t * span;
    case CurveEaseIn: {
        // Bounce doubles the angle, and the part beyond a quarter turn is mirrored back. The sine
        // of CurveEaseOut and the full cosine of CurveEaseInOut are symmetric already and need no
        // fold.
        float a = t * kShapePi / 2 * bounce;
        if (a > kShapePi / 2) a = kShapePi - a;
        return mOutMin + (1 - std::cos(a)) * span;
    }
    case CurveEaseOut:
        return mOutMin + std::sin(t * kShapePi / 2 * bounce) * span;
    case CurveEaseInOut:
        return mOutMin + (1 - std::cos(t * kShapePi * bounce)) / 2 * span;
    // Two quarter sines joined at half height: fast, slow in the middle, fast again. At t = 0.5
    // both branches give 0.5.
    case CurveEaseOutIn: {
        float a = t * kShapePi * bounce;
        if (a > kShapePi) a = 2 * kShapePi - a;
        if (a < kShapePi / 2) return mOutMin + std::sin(a) / 2 * span;
        return mOutMin + (2 - std::sin(a)) / 2 * span;
    }
    case CurveData:
        // A reparse may change mInMax, so the range is taken again afterwards, and t is computed
        // from the new one.
        CheckCurveChange();
        range = mInMax - mInMin;
        if (range == 0) return 0;
        t = std::min((in - mInMin) / range, 1.0f);
        if (mMode == Bounce) t = t > 0.5f ? 2 * (1 - t) : 2 * t;
        return GetCurveDataOutVal(t);
    default:
        return mOutMin;
    }
}

float CurvedVal::WrapIntoRange(float value) const {
    float range = mInMax - mInMin;
    // fmod keeps the sign of its first argument, hence the correction: in a range of 0..10, -3
    // leaves -3 and becomes 7. The range must not be 0, as fmod would give NaN.
    float offset = std::fmod(value - mInMin, range);
    if (offset < 0) offset += range;
    return mInMin + offset;
}

// mDriver takes precedence over mFastDriver, and both over the value's own input. Following
// mDriver recurses, so drivers must not form a loop. The driver's number is used as it comes,
// without being clamped or wrapped to this value's range first.
float CurvedVal::GetInVal() {
    float input;
    if (mDriver) {
        input = mDriver->mOutputDrives ? mDriver->GetOutVal() : mDriver->GetInVal();
    } else if (mFastDriver) {
        input = mFastDriver->outputDrives ? mFastDriver->GetOutVal() : mFastDriver->GetInVal();
    } else {
        input = mInVal;
        if (mTimeDriven) {
            if (mUpdateCounter)
                input = mInMin + static_cast<float>(int64_t{*mUpdateCounter} - mStartUpdate) * mInIncrement;
            // The clock runs on without end, so it is wrapped for the repeating modes and stops at
            // inMax otherwise.
            input = mMode == Wrap || mMode == Bounce ? WrapIntoRange(input) : std::min(input, mInMax);
        }
    }
    if (mMode == Bounce) {
        float range = mInMax - mInMin;
        float c = (input - mInMin) / range;
        input = mInMin + 2 * (c > 0.5f ? 1 - c : c) * range;
    }
    return input;
}

bool CurvedVal::CheckCurveChange() {
    // Pointers are compared, not characters, so text edited in place goes unnoticed. Unlike
    // SetCurve, a reparse leaves the input and the start time where they were.
    if (!mWatchedText || *mWatchedText == mLastWatchedText) return false;
    mLastWatchedText = *mWatchedText;
    if (!mLastWatchedText) return false;
    ParseDataString(mLastWatchedText);
    return true;
}

// Looks for a new text first, because that may move mInMax. In the repeating modes an input
// exactly at inMax stays there; only one beyond the range is wrapped.
bool CurvedVal::CheckClamping() {
    CheckCurveChange();
    switch (mMode) {
    case Clamp:
        if (mInVal < mInMin) {
            mInVal = mInMin;
            return false;
        }
        if (mInVal > mInMax) {
            mInVal = mInMax;
            return false;
        }
        return true;
    case Wrap:
    case Bounce:
        if (mInVal > mInMax || mInVal < mInMin) mInVal = WrapIntoRange(mInVal);
        return true;
    default:
        return true;
    }
}

bool CurvedVal::IncInVal(float delta) {
    mOutBeforeStep = GetOutVal();
    mPrevIn = mInVal;
    mInVal += delta;
    if (CheckClamping()) return true;
    // The first stop at an end reports false. Later ones report true when mSingleTrigger is set,
    // so the caller sees the end just once.
    if (mTriggered) return mSingleTrigger;
    mTriggered = true;
    return false;
}

bool CurvedVal::SetInVal(float in, bool realignClock) {
    mOutBeforeStep = GetOutVal();
    mTriggered = false;
    // With the previous input equal to the new one, a jump within the range crosses no threshold
    // in CheckInThreshold.
    mPrevIn = in;
    // The clock is realigned at 100 update steps per unit of input.
    // Summed in 64 bits and held in the int range: with a wide input range
    // each realignment moves the start by up to an int's range.
    if (mTimeDriven && realignClock)
        mStartUpdate = static_cast<int>(std::clamp<int64_t>(int64_t{mStartUpdate} - TruncToInt((in - mInVal) * 100.0),
                                                            std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    mInVal = in;
    if (CheckClamping()) return true;
    mTriggered = true;
    return false;
}

bool CurvedVal::HasBeenTriggered() {
    // The exact comparison works because GetInVal holds a finished Clamp value at mInMax itself.
    if (mTimeDriven) mTriggered = GetInVal() == mInMax;
    return mTriggered;
}

bool CurvedVal::CheckInThreshold(float x) {
    float previous = mPrevIn;
    float current = mInVal;
    if (mTimeDriven) {
        current = GetInVal();
        // No previous input is stored for a running clock, so it is estimated at one and a half
        // steps back. With an increment of 1, a threshold of 10 is reported at 10 and again at 11.
        previous = current - 1.5f * mInIncrement;
    }
    // The open lower end keeps a threshold from counting twice: stepping 0.2, 0.3, 0.4 passes 0.3
    // on the first step only.
    return previous < x && x <= current;
}

int CurvedVal::GetLengthInUpdates() {
    if (mInIncrement == 0) return -1;
    // A partial last step counts as a whole one: a range of 1 with an increment of 0.3 takes 4
    // updates.
    return TruncToInt(std::ceil((mInMax - mInMin) / mInIncrement));
}

// step and both fractions are parts of the input range: a step of 0.25 over 0..1 samples 0, 0.25,
// 0.5, 0.75 and 1. Ties keep the earlier input, and with stopAtFirstRise the first sample that is
// not closer ends the search.
float CurvedVal::FindClosestInToOutVal(float targetOut, float step, float fromFraction, float toFraction,
                                       bool stopAtFirstRise) {
    float range = mInMax - mInMin;
    float end = mInMin + range * toFraction;
    float increment = range * step;
    bool found = false;
    float best = -1;
    float bestDistance = 0;
    for (float x = mInMin + range * fromFraction; x <= end;) {
        float d = std::fabs(targetOut - GetOutVal(x));
        if (!found || d < bestDistance) {
            found = true;
            bestDistance = d;
            best = x;
        } else if (stopAtFirstRise) {
            return best;
        }
        // A step that does not move the input (0, negative, or lost in
        // rounding) ends the search instead of looping for ever.
        float next = x + increment;
        if (!(next > x)) break;
        x = next;
    }
    return best;
}

bool CurvedVal::Intercept(const std::string& curve, CurvedVal* reference, float step, bool stopAtFirstRise) {
    // Must be read before SetCurve, which would replace the curve when the reference is this value
    // itself.
    float out = (reference ? reference : this)->GetOutVal();
    SetCurve(curve, nullptr);
    return SetInVal(FindClosestInToOutVal(out, step, 0, 1, stopAtFirstRise), true);
}

bool CurvedVal::Intercept(CurvedVal* reference, float step, bool stopAtFirstRise) {
    float out = (reference ? reference : this)->GetOutVal();
    return SetInVal(FindClosestInToOutVal(out, step, 0, 1, stopAtFirstRise), true);
}

} // namespace Vilo
