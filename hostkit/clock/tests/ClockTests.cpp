#include "hostkit/clock/Clock.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>

namespace hostkit::clock {
namespace {

class ClockTest : public hostkit::testing::HostTest {};

uint64_t TicksToMs(uint64_t ticks) {
    Timebase tb = TicksTimebase();
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * tb.numer / tb.denom / 1000000u);
}

TEST_F(ClockTest, VirtualTimeMovesOnlyWhenAdvanced) {
    ASSERT_TRUE(IsVirtual());
    const uint64_t start = MonotonicMs();
    const double wall = WallSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(MonotonicMs(), start);
    testing::Advance(1500);
    EXPECT_EQ(MonotonicMs(), start + 1500);
    EXPECT_DOUBLE_EQ(WallSeconds(), wall + 1.5);
    testing::Advance(3ull * 24 * 3600 * 1000); // three days, at once
    EXPECT_EQ(MonotonicMs(), start + 1500 + 3ull * 24 * 3600 * 1000);
}

TEST_F(ClockTest, TicksThroughTheTimebaseGiveMilliseconds) {
    Timebase tb = TicksTimebase();
    EXPECT_NE(tb.numer, tb.denom); // a real conversion, not an identity
    for (uint64_t step : {0ull, 1ull, 999ull, 86400000ull}) {
        testing::Advance(step);
        EXPECT_EQ(TicksToMs(Ticks()), MonotonicMs()) << step;
    }
}

TEST_F(ClockTest, WallStartsAtTheEpochSettingAndCanBeSet) {
    settings::Override("clock.epoch", 1600000000.0);
    testing::Reset();
    EXPECT_DOUBLE_EQ(WallSeconds(), 1600000000.0);
    testing::Advance(250);
    testing::SetWall(42.0);
    const uint64_t mono = MonotonicMs();
    EXPECT_DOUBLE_EQ(WallSeconds(), 42.0);
    EXPECT_EQ(MonotonicMs(), mono); // setting the wall clock leaves monotonic time alone
    testing::Advance(1000);
    EXPECT_DOUBLE_EQ(WallSeconds(), 43.0);
}

TEST_F(ClockTest, SleepOnTheMainThreadAdvancesTime) {
    const uint64_t start = MonotonicMs();
    SleepMs(60000);
    EXPECT_EQ(MonotonicMs(), start + 60000);
}

TEST_F(ClockTest, SleepOnAnotherThreadWaitsForVirtualTime) {
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        SleepMs(1000);
        woke = true;
    });
    while (testing::Sleepers() == 0)
        std::this_thread::yield();
    testing::Advance(999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    EXPECT_EQ(testing::Sleepers(), 1);
    testing::Advance(1);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(testing::Sleepers(), 0);
}

TEST_F(ClockTest, ModeFollowsTheSettingThenTheHost) {
    settings::Override("clock.virtual", false);
    testing::Redecide();
    EXPECT_FALSE(IsVirtual());
    settings::Override("clock.virtual", true);
    testing::Redecide();
    EXPECT_TRUE(IsVirtual());
    settings::Override("clock", nlohmann::json::object());
    settings::Override("host.mode", "headless");
    testing::Redecide();
    EXPECT_TRUE(IsVirtual());
}

TEST_F(ClockTest, RealClockFollowsTheSystem) {
    settings::Override("clock.virtual", false);
    testing::Redecide();
    ASSERT_FALSE(IsVirtual());
    // The system's time read on either side: however late the thread runs
    // between the reads, the host's wall time falls between them.
    const auto SystemSeconds = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const double before = SystemSeconds();
    const double wall = WallSeconds();
    const double after = SystemSeconds();
    EXPECT_GE(wall, before - 1e-6);
    EXPECT_LE(wall, after + 1e-6);
    const uint64_t start = MonotonicMs();
    const uint64_t ticks = Ticks();
    SleepMs(30);
    EXPECT_GE(MonotonicMs() - start, 30u);
    EXPECT_GE(TicksToMs(Ticks()) - TicksToMs(ticks), 29u);
}

} // namespace
} // namespace hostkit::clock
