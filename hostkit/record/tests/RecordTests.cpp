#include "hostkit/record/Record.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace hostkit::record {
namespace {

class RecordTest : public ::testing::Test {
protected:
    RecordTest() { hostkit::testing::Reset(); }
};

TEST_F(RecordTest, CallsAreKeptInOrderPerServiceWithTimeAndThread) {
    Add("url", "Open", Value("https://a.example/"));
    clock::testing::Advance(25);
    Add("sim.push", "Register", Redacted());
    Add("url", "CanOpen", Value("qv3://"));

    std::vector<Call> url = Calls("url");
    ASSERT_EQ(url.size(), 2u);
    EXPECT_EQ(url[0].name, "Open");
    EXPECT_EQ(url[1].name, "CanOpen");
    EXPECT_EQ(url[1].atMs, url[0].atMs + 25);
    EXPECT_EQ(url[0].thread, std::this_thread::get_id());
    EXPECT_EQ(Calls("sim.push")[0].args.AsText(), "<redacted>");
    EXPECT_EQ(All().size(), 3u);
}

TEST_F(RecordTest, CallsFromManyThreadsAreAllKeptAndResetForgetsThem) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                Add("ui", "Tap", Value(int32_t{i}));
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(Calls("ui").size(), 400u);
    hostkit::testing::Reset();
    EXPECT_TRUE(All().empty());
}

// An exit handler registered before the recorder's first use runs after the
// static objects made later are destroyed; its calls are still kept. The
// child process runs this test alone, so the recorder is first used in it.
TEST(RecordAtExitTest, AnExitHandlerRegisteredBeforeTheFirstCallStillRecords) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] {
                Add("exit", "Late");
                std::_Exit(Calls("exit").size() == 2 ? 0 : 3);
            });
            Add("exit", "Early");
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace hostkit::record
