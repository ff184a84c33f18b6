// The services wrapper hears the framework's metrics reports while it exists.

#include <gtest/gtest.h>

#include "framework/online/MetricsAnalytics.h"
#include "game/services/WendrelWrapper.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

namespace gametest {
namespace {

using WendrelWrapperEventsTest = hostkit::testing::HostTest;

TEST_F(WendrelWrapperEventsTest, ReportsReachTheWrapperOnlyWhileItExists) {
    Vilo::StructuredData report;
    report.BeginObject();
    report.AddString("MetricsType", "SessionStart");
    report.AddInteger("Level", 3);
    report.EndObject();
    hostkit::log::Capture(true);
    // The same report is forwarded three times, before, during and after the wrapper's life, and
    // only the middle one may leave a line in the log.
    Vilo::ForwardMetricsEvent(report.Root()); // no wrapper yet
    Ostrel::WendrelWrapper::CreateInstance();
    Vilo::ForwardMetricsEvent(report.Root());
    Ostrel::WendrelWrapper::DestroyInstance();
    Vilo::ForwardMetricsEvent(report.Root());
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    hostkit::log::Capture(false);
    ASSERT_EQ(lines.size(), 1u);
    // The count of 2 matches the report's two fields, MetricsType and Level, so the type is
    // counted although it also gives the event its name.
    EXPECT_EQ(lines[0].text, "[WendrelWrapper]: LogEvent SessionStart (2 parameters)\n");
}

} // namespace
} // namespace gametest
