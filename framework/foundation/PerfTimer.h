#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

class PerfJournal;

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
    // The journal that also receives every record (null: none; not owned).
    static void SetJournal(PerfJournal* journal);
};

// A per-frame call tree of the timing scopes, for the main thread: records
// are kept as items and, when a flush was asked for, turned into frames of
// nodes (one per scope under its parent node) with call counts and times
// once the outermost scope closes.
class PerfJournal {
public:
    // One kept record; no name marks the start of a frame.
    struct MemItem {
        const char* mName;
        int64_t mTime; // from the journal's base time
        bool mStart;
    };
    // An open scope while flushing: its node and start time.
    struct DiskStackItem {
        int mNode;
        double mStartTime;
    };
    struct Scope {
        std::string mName;
        int mCallCount = 0;
        double mTotalTime = 0;
        double mLongestDuration = 0;
    };
    struct Node {
        int mParent; // -1: the frame's top level
        int mScope;
        int mCallCount = 0;
        double mTime = 0;
    };
    struct Frame {
        std::vector<Node> mNodes;
        double mTotalTime = 0; // of the top-level scopes
    };

    explicit PerfJournal(int64_t baseTime) : mBaseTime(baseTime) {}

    // A record (start or stop of a scope at a time); records from threads
    // other than the main thread are ignored.
    void AddItem(const char* name, int64_t time, bool start);
    // A frame marker.
    void AddFrameMarker();
    // Asks for a flush once the outermost open scope has closed.
    void RequestFlush() { mFlushPending = true; }
    // Turns the kept items into frames and forgets them.
    void Flush();
    // The scope of a name, added with zero counts when new.
    int GetScopeIndex(const char* name);

    int64_t mBaseTime;
    std::vector<MemItem> mItems;
    int mDepth = 0;
    bool mFlushPending = false;
    std::vector<Scope> mScopes;
    std::vector<Frame> mFrames;

private:
    bool OnOtherThread() const;

    std::vector<DiskStackItem> mStack{DiskStackItem{-1, 0}};
    std::map<std::pair<int, int>, int> mNodeLookup;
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
