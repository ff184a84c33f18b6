#include "hostkit/record/Record.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace hostkit::record
