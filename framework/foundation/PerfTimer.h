#pragma once

#include <cstdint>
#include <string>

namespace Vilo {

// Statistics of one timing scope name.
struct PerfInfo {
    std::string mName;
    int64_t mStartTime = 0;       // start of the outermost open call
    int64_t mDuration = 0;        // total of the outermost spans
    double mLongestDuration = 0;  // longest single outermost span
    int mOpenDepth = 0;
    int mCallCount = 0;
};

// A development profiler: named, nestable timing scopes. Timing is off at
// start; then both calls return at once. When on, each start and stop is a
// time-stamped record, and when the outermost scope closes the pending
// records are collated into per-name statistics (names compared ignoring
// case; nested calls of one name count only the outermost span).
class ViloPerf {
public:
    static void StartTiming(const char* name);
    static void StopTiming(const char* name);

    static void SetTimingOn(bool on);
    static bool IsTimingOn();
    // The statistics of a name; false when it was never timed.
    static bool GetPerfInfo(const std::string& name, PerfInfo* info);
    // Total milliseconds spent collating.
    static int64_t GetCollateTime();
};

// Times a scope: starts on construction, stops on Stop or destruction.
class ViloAutoPerf {
public:
    explicit ViloAutoPerf(const char* name);
    ~ViloAutoPerf();
    ViloAutoPerf(const ViloAutoPerf&) = delete;
    ViloAutoPerf& operator=(const ViloAutoPerf&) = delete;
    void Stop();

private:
    const char* mName;
};

// The profiler's clock.
class PerfTimer {
public:
    // The speed of the profiler's clock, computed once; never 0 or less.
    static double GetCPUSpeed();
    // Stores the current time (ViloTime); true.
    static bool QueryCounters(long long* out);

private:
    static double CalcCPUSpeed();
};

} // namespace Vilo
