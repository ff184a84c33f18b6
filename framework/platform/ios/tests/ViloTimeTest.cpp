/*
 * Checks ViloTime against the host's monotonic clock in milliseconds, first while the test moves
 * that clock by hand, then against a real sleep.
 */
#include "framework/platform/ios/ViloTime.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <thread>
#include <nlohmann/json.hpp>

namespace Vilo {
namespace {

class ViloTimeTest : public hostkit::testing::HostTest {};

TEST_F(ViloTimeTest, MillisecondsOfTheHostClockThroughItsTimebase) {
    EXPECT_EQ(ViloTime(), hostkit::clock::MonotonicMs());
    const uint64_t start = ViloTime();
    for (uint64_t step : {1ull, 16ull, 999ull, 7ull * 24 * 3600 * 1000}) {
        hostkit::clock::testing::Advance(step);
        EXPECT_EQ(ViloTime(), hostkit::clock::MonotonicMs());
    }
    // The steps add up to 604,801,016 ms, a week and 1016 ms, so a conversion that rounded or
    // wrapped would show here.
    EXPECT_EQ(ViloTime() - start, 1 + 16 + 999 + 7ull * 24 * 3600 * 1000);
}

TEST_F(ViloTimeTest, RealClockCountsRealMilliseconds) {
    hostkit::settings::Override("clock.virtual", false);
    hostkit::clock::testing::Redecide();
    const uint64_t start = ViloTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t elapsed = ViloTime() - start;
    EXPECT_GE(elapsed, 20u);
    // Kept loose, since sleep_for may overrun on a busy machine but does not wake early.
    EXPECT_LT(elapsed, 10000u);
}

} // namespace
} // namespace Vilo
