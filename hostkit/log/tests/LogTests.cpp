#include "hostkit/log/Log.h"
#include "hostkit/log/Redacted.h"

#include <gtest/gtest.h>

#include <thread>

namespace hostkit::log {
namespace {

class LogTest : public ::testing::Test {
protected:
    LogTest() { Capture(true); }
    ~LogTest() override {
        Capture(false);
        Take();
    }
};

TEST_F(LogTest, CapturedLinesKeepTheirStreamAndOrder) {
    Write(Stream::Out, "first");
    Write(Stream::System, "second");
    Write(Stream::Err, "third");
    std::vector<Line> expected = {{Stream::Out, "first"}, {Stream::System, "second"}, {Stream::Err, "third"}};
    EXPECT_EQ(Take(), expected);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LogTest, LinesWrittenWhileNotCapturingAreNotKept) {
    Capture(false);
    ::testing::internal::CaptureStdout();
    Write(Stream::Out, "printed");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "printed\n");
    Capture(true);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LogTest, OnlyLinesAtTheThresholdOrAbovePrintButCapturingKeepsEvery) {
    Capture(false);
    SetLevel(Level::Warning);
    ::testing::internal::CaptureStderr();
    Write(Stream::Err, "working", Level::Info);
    Write(Stream::Err, "unmarked");
    Write(Stream::Err, "failed", Level::Error);
    SetLevel(Level::Debug);
    Write(Stream::System, "detail", Level::Debug);
    SetLevel(Level::Warning);
    Write(Stream::System, "hidden again", Level::Debug);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unmarked\nfailed\ndetail\n");
    Capture(true);
    Write(Stream::Out, "kept", Level::Debug);
    const std::vector<Line> expected = {{Stream::Out, "kept"}};
    EXPECT_EQ(Take(), expected);
}

TEST_F(LogTest, LinesFromManyThreadsAreAllKeptWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                Write(Stream::Err, "line from a thread");
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<Line> lines = Take();
    ASSERT_EQ(lines.size(), 400u);
    for (const Line& l : lines)
        EXPECT_EQ(l.text, "line from a thread");
}

TEST(RedactedTest, AnAddressKeepsItsPathAndLosesItsQuery) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://host/a/b/?uuid=abc&x=1", "https://host/a/b/?<redacted, 12 characters>"},
        {"https://host/a/b/", "https://host/a/b/"},
        {"https://host/?", "https://host/?<redacted, 0 characters>"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(RedactedQuery(url), shown) << url;
}

} // namespace
} // namespace hostkit::log
