#include "hostkit/log/Log.h"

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

} // namespace
} // namespace hostkit::log
