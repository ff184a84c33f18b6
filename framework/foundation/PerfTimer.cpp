#include "framework/foundation/PerfTimer.h"

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/ViloTime.h"

#include <strings.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace Vilo {
namespace {

struct PerfRecord {
    const char* mName; // outlives the record
    int64_t mTime;
    bool mStart;
};

struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// The profiler's state. Timing is meant for the main thread, but the
// resource loads it times also run on the loading thread, so the state is
// locked while timing is on; when off, only the flag is read.
struct PerfState {
    std::atomic<bool> timingOn{false};
    std::mutex mutex;
    int startCount = 0;
    std::vector<PerfRecord> pending;
    std::map<std::string, PerfInfo, NameLess> stats;
    int64_t collateTime = 0;
    PerfJournal* journal = nullptr;
};

PerfState& State() {
    static PerfState state;
    return state;
}

int64_t Now() {
    long long t = 0;
    PerfTimer::QueryCounters(&t);
    return t;
}

void InsertPerfRecord(PerfState& s, const PerfRecord& r) {
    if (r.mStart) {
        PerfInfo& info = s.stats[r.mName];
        if (info.mName.empty())
            info.mName = r.mName;
        ++info.mCallCount;
        if (info.mOpenDepth++ == 0)
            info.mStartTime = r.mTime;
        return;
    }
    auto it = s.stats.find(r.mName);
    if (it == s.stats.end())
        return;
    PerfInfo& info = it->second;
    if (--info.mOpenDepth == 0) {
        const int64_t duration = r.mTime - info.mStartTime;
        info.mDuration += duration;
        if (static_cast<double>(duration) > info.mLongestDuration)
            info.mLongestDuration = static_cast<double>(duration);
    }
}

void Push(PerfState& s, const PerfRecord& r) {
    s.pending.push_back(r);
    if (s.journal != nullptr) s.journal->AddItem(r.mName, r.mTime, r.mStart);
}

void CollatePerfRecords(PerfState& s) {
    const int64_t start = Now();
    for (const PerfRecord& r : s.pending)
        InsertPerfRecord(s, r);
    s.pending.clear();
    s.collateTime += Now() - start;
}

} // namespace

void ViloPerf::StartTiming(const char* name) {
    PerfState& s = State();
    if (!s.timingOn.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(s.mutex);
    ++s.startCount;
    Push(s, {name, Now(), true});
}

void ViloPerf::StopTiming(const char* name) {
    PerfState& s = State();
    if (!s.timingOn.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(s.mutex);
    if (s.startCount == 0)
        return; // started while timing was off
    Push(s, {name, Now(), false});
    if (--s.startCount == 0)
        CollatePerfRecords(s);
}

void ViloPerf::SetTimingOn(bool on) {
    State().timingOn = on;
}

bool ViloPerf::IsTimingOn() {
    return State().timingOn;
}

bool ViloPerf::GetPerfInfo(const std::string& name, PerfInfo* info) {
    PerfState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.stats.find(name);
    if (it == s.stats.end())
        return false;
    *info = it->second;
    return true;
}

int64_t ViloPerf::GetCollateTime() {
    PerfState& s = State();
    std::lock_guard lock(s.mutex);
    return s.collateTime;
}

void ViloPerf::SetJournal(PerfJournal* journal) {
    PerfState& s = State();
    std::lock_guard lock(s.mutex);
    s.journal = journal;
}

bool PerfJournal::OnOtherThread() const { return gViloAppBase != nullptr && !gViloAppBase->IsMainThread(); }

void PerfJournal::AddFrameMarker() {
    if (!OnOtherThread()) mItems.push_back({nullptr, 0, false});
}

void PerfJournal::AddItem(const char* name, int64_t time, bool start) {
    if (OnOtherThread()) return;
    mItems.push_back({name, time - mBaseTime, start});
    mDepth += start ? 1 : -1;
    if (mDepth == 0 && mFlushPending) {
        mFlushPending = false;
        Flush();
        AddFrameMarker();
    }
}

int PerfJournal::GetScopeIndex(const char* name) {
    for (size_t i = 0; i < mScopes.size(); ++i)
        if (strcasecmp(mScopes[i].mName.c_str(), name) == 0) return static_cast<int>(i);
    mScopes.push_back(Scope{name});
    return static_cast<int>(mScopes.size()) - 1;
}

void PerfJournal::Flush() {
    const double scale = 1000.0 / PerfTimer::GetCPUSpeed();
    for (const MemItem& item : mItems) {
        if (item.mName == nullptr) {
            mFrames.emplace_back();
            mNodeLookup.clear();
            continue;
        }
        if (mFrames.empty()) mFrames.emplace_back();
        Frame& frame = mFrames.back();
        const double time = static_cast<double>(item.mTime) * scale;
        if (item.mStart) {
            const int scope = GetScopeIndex(item.mName);
            const int parent = mStack.back().mNode;
            auto [entry, created] = mNodeLookup.try_emplace({parent, scope}, static_cast<int>(frame.mNodes.size()));
            if (created) frame.mNodes.push_back(Node{parent, scope});
            ++mScopes[static_cast<size_t>(scope)].mCallCount;
            ++frame.mNodes[static_cast<size_t>(entry->second)].mCallCount;
            mStack.push_back({entry->second, time});
        } else if (mStack.size() > 1) {
            const DiskStackItem open = mStack.back();
            mStack.pop_back();
            Node& node = frame.mNodes[static_cast<size_t>(open.mNode)];
            Scope& scope = mScopes[static_cast<size_t>(node.mScope)];
            const double elapsed = time - open.mStartTime;
            node.mTime += elapsed;
            scope.mTotalTime += elapsed;
            if (elapsed > scope.mLongestDuration) scope.mLongestDuration = elapsed;
            if (mStack.size() == 1) frame.mTotalTime += elapsed;
        }
    }
    mItems.clear();
}

ViloAutoPerf::ViloAutoPerf(const char* name) : mName(name) {
    ViloPerf::StartTiming(mName);
}

ViloAutoPerf::~ViloAutoPerf() {
    Stop();
}

void ViloAutoPerf::Stop() {
    if (mName) {
        ViloPerf::StopTiming(mName);
        mName = nullptr;
    }
}

double PerfTimer::GetCPUSpeed() {
    static const double speed = [] {
        const double s = CalcCPUSpeed();
        return s <= 0 ? 1.0 : s;
    }();
    return speed;
}

bool PerfTimer::QueryCounters(long long* out) {
    *out = static_cast<long long>(ViloTime());
    return true;
}

// ViloTime counts milliseconds.
double PerfTimer::CalcCPUSpeed() {
    return 1000.0;
}

} // namespace Vilo
