// The component's log: levels, level names, the 3999-character cut, and the
// default throttle's warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/pellin/PellinLog.h"
#include "game/services/pellin/PellinThrottle.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

namespace pellintest {
namespace {

using namespace Tandrel::ServicePlatform;

class PellinLogTest : public hostkit::testing::HostTest {
protected:
    PellinLogTest() { hostkit::log::Capture(true); }
    ~PellinLogTest() override { PellinLog::SetLogLevel(kLogWarn); }

    std::vector<std::string> Lines() {
        std::vector<std::string> texts;
        for (const hostkit::log::Line& line : hostkit::log::Take()) {
            EXPECT_EQ(line.stream, hostkit::log::Stream::System);
            texts.push_back(line.text);
        }
        return texts;
    }
};

TEST_F(PellinLogTest, LinesAtOrBelowTheLevelAreWrittenWithTheirNames) {
    EXPECT_EQ(gCurrentLogLevel, kLogWarn); // the level at start
    struct Case {
        int level;
        const char* line; // nullptr: dropped at WARN
    };
    const Case cases[] = {{0, "FATAL: n=0"}, {1, "ERROR: n=1"}, {2, "WARN: n=2"},    {3, nullptr},
                          {4, nullptr},      {-1, "UNKNOWN: n=-1"}, {9, nullptr}};
    for (const Case& c : cases) {
        PellinLog().Log(static_cast<ELogLevel>(c.level), "n=%d", c.level);
        EXPECT_EQ(Lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.level;
    }
    PellinLog::SetLogLevel(kLogDebug);
    PellinLog().Log(kLogDebug, "%s", "now");
    EXPECT_EQ(Lines(), std::vector<std::string>{"DEBUG: now"});
}

TEST_F(PellinLogTest, ALongLineIsCutTo3999Characters) {
    const std::string body(5000, 'x');
    PellinLog().Log(kLogError, "%s", body.c_str());
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 3999u);
    EXPECT_EQ(lines[0], "ERROR: " + body.substr(0, 3999 - 7));
}

TEST_F(PellinLogTest, TheDefaultThrottleNeverThrottlesAndWarnsOnce) {
    DefaultMarketingThrottle throttle;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(throttle.CanMakePellinRequests());
    const std::string warning = "WARN: Using Default Marketing Throttle implementation. Pellin will always be unthrottled!";
    EXPECT_EQ(Lines(), (std::vector<std::string>{warning}));
}

} // namespace
} // namespace pellintest
