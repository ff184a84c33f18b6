/*
 * Checks scope timing with a clock that the tests advance by hand, which makes each expected
 * duration an exact sum. Starts and stops are paired by name, ignoring case, and the figures can
 * be read once the outermost open scope has closed. The timing switch and the journal pointer are
 * static state, so they have to be reset for the next test.
 */
#include "framework/foundation/PerfTimer.h"

#include "framework/platform/ios/ViloTime.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace Vilo {
namespace {

class PerfTimerTest : public hostkit::testing::HostTest {
protected:
    // Left on, the switch would break the test that expects nothing to be recorded.
    ~PerfTimerTest() override { ViloPerf::SetTimingOn(false); }
    static void Advance(uint64_t ms) { hostkit::clock::testing::Advance(ms); }
};

TEST_F(PerfTimerTest, NothingIsRecordedWhileTimingIsOff) {
    ViloPerf::StartTiming("perf.off");
    Advance(10);
    ViloPerf::StopTiming("perf.off");
    PerfInfo info;
    EXPECT_FALSE(ViloPerf::GetPerfInfo("perf.off", &info));
}

TEST_F(PerfTimerTest, NestedCallsOfOneNameCountTheOutermostSpan) {
    ViloPerf::SetTimingOn(true);
    ViloPerf::StartTiming("perf.load");
    Advance(5);
    ViloPerf::StartTiming("PERF.LOAD"); // the same name, other case
    Advance(20);
    ViloPerf::StopTiming("perf.load");
    ViloPerf::StartTiming("perf.inner");
    Advance(7);
    ViloPerf::StopTiming("perf.inner");
    ViloPerf::StopTiming("perf.load");

    PerfInfo info;
    ASSERT_TRUE(ViloPerf::GetPerfInfo("Perf.Load", &info));
    EXPECT_EQ(info.mName, "perf.load");
    EXPECT_EQ(info.mCallCount, 2);
    // The outer span is 5 + 20 + 7 = 32. The nested call raises the call count, but its 20 are not
    // added again, and perf.inner's 7 count for both names.
    EXPECT_EQ(info.mDuration, 32);
    EXPECT_EQ(info.mLongestDuration, 32.0);
    EXPECT_EQ(info.mOpenDepth, 0);
    ASSERT_TRUE(ViloPerf::GetPerfInfo("perf.inner", &info));
    EXPECT_EQ(info.mDuration, 7);

    // A second outermost span adds up; the longest stays the larger one.
    {
        ViloAutoPerf scope("perf.load");
        Advance(3);
        // The scope closes here after 3, which brings the total to 35. Its destructor must then do
        // nothing, or the next 100 would count.
        scope.Stop();
        Advance(100); // after Stop: not counted, and no second stop
    }
    ASSERT_TRUE(ViloPerf::GetPerfInfo("perf.load", &info));
    EXPECT_EQ(info.mCallCount, 3);
    EXPECT_EQ(info.mDuration, 35);
    EXPECT_EQ(info.mLongestDuration, 32.0);
}

TEST_F(PerfTimerTest, StatisticsWaitForTheOutermostScope) {
    ViloPerf::SetTimingOn(true);
    ViloPerf::StartTiming("perf.frame");
    ViloPerf::StartTiming("perf.part");
    Advance(4);
    ViloPerf::StopTiming("perf.part");
    PerfInfo info;
    EXPECT_FALSE(ViloPerf::GetPerfInfo("perf.part", &info)); // still pending
    ViloPerf::StopTiming("perf.frame");
    ASSERT_TRUE(ViloPerf::GetPerfInfo("perf.part", &info));
    EXPECT_EQ(info.mDuration, 4);
}

TEST_F(PerfTimerTest, StopsWithoutAStartAreIgnored) {
    ViloPerf::StartTiming("perf.early"); // while off
    ViloPerf::SetTimingOn(true);
    // The start left nothing open because timing was off, so this stop finds no partner and must
    // not disturb the pair that follows.
    ViloPerf::StopTiming("perf.early");
    ViloPerf::StartTiming("perf.after");
    Advance(2);
    ViloPerf::StopTiming("perf.after");
    PerfInfo info;
    EXPECT_FALSE(ViloPerf::GetPerfInfo("perf.early", &info));
    ASSERT_TRUE(ViloPerf::GetPerfInfo("perf.after", &info));
    EXPECT_EQ(info.mDuration, 2);
}

TEST_F(PerfTimerTest, ClockIsViloTime) {
    EXPECT_EQ(PerfTimer::GetCPUSpeed(), 1000.0);
    long long t = 0;
    ASSERT_TRUE(PerfTimer::QueryCounters(&t));
    // The two readings can be compared for equality because the clock stands still between calls
    // to Advance.
    EXPECT_EQ(static_cast<uint64_t>(t), ViloTime());
}

TEST_F(PerfTimerTest, TheJournalBuildsACallTreePerFrameOnceTheOutermostScopeCloses) {
    PerfJournal journal(ViloTime());
    ViloPerf::SetJournal(&journal);
    ViloPerf::SetTimingOn(true);
    journal.AddFrameMarker();
    // The request waits for the outermost scope to close and is used up by that one flush, so the
    // second call's records stay in mItems.
    journal.RequestFlush();
    for (int call = 0; call < 2; ++call) {
        ViloPerf::StartTiming("draw");
        Advance(3);
        ViloPerf::StartTiming("text");
        Advance(4);
        ViloPerf::StopTiming("text");
        if (call == 0) {
            EXPECT_FALSE(journal.mItems.empty()); // "draw" still open: nothing flushed
        }
        ViloPerf::StopTiming("draw");
    }
    // The journal is a local object, so the static pointer is cleared before a failing ASSERT can
    // leave the function.
    ViloPerf::SetJournal(nullptr);

    // The first outermost close flushed one frame; the second call stays kept.
    ASSERT_EQ(journal.mFrames.size(), 1u);
    const PerfJournal::Frame& frame = journal.mFrames[0];
    ASSERT_EQ(frame.mNodes.size(), 2u);
    EXPECT_EQ(frame.mNodes[0].mParent, -1);
    EXPECT_EQ(frame.mNodes[1].mParent, 0);
    // A node's time includes its children: 3 + 4 = 7 for draw. The frame total takes the root
    // alone, so it is 7 and not 11.
    EXPECT_EQ(frame.mNodes[0].mTime, 7);
    EXPECT_EQ(frame.mNodes[1].mTime, 4);
    EXPECT_EQ(frame.mTotalTime, 7);
    // Scope figures grow only at a flush, so the second call of text is not counted yet.
    EXPECT_EQ(journal.mScopes[static_cast<size_t>(journal.GetScopeIndex("TEXT"))].mCallCount, 1);
    // After the flush a frame marker and the second call's four records.
    EXPECT_EQ(journal.mItems.size(), 5u);
    // With no scope open, a direct flush turns the remaining records into the second frame, and
    // the scope figures add up across both.
    journal.Flush();
    ASSERT_EQ(journal.mFrames.size(), 2u);
    EXPECT_EQ(journal.mFrames[1].mTotalTime, 7);
    EXPECT_EQ(journal.mScopes[static_cast<size_t>(journal.GetScopeIndex("draw"))].mCallCount, 2);
    EXPECT_EQ(journal.mScopes[static_cast<size_t>(journal.GetScopeIndex("draw"))].mLongestDuration, 7);
    EXPECT_TRUE(journal.mItems.empty());
}

} // namespace
} // namespace Vilo
