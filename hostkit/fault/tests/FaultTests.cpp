/*
 * Arms named fault points with a spec, passes them with Hit and checks which passes fail, what a
 * failing pass carries and how many were counted. The passes expected to kill run in child
 * processes, so the test runner survives them.
 */
#include "hostkit/fault/Fault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace hostkit::fault {
namespace {

class FaultTest : public ::testing::Test {
protected:
    // A point armed with kForever would otherwise still fail in the next test.
    ~FaultTest() override { DisarmAll(); }

    // Which of n passes fail.
    static std::vector<bool> Passes(std::string_view point, int n) {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Hit(point).has_value());
        return out;
    }
};

TEST_F(FaultTest, SkipAndTimesSelectTheFailingPasses) {
    struct Case {
        int skip, times;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {0, 1, {true, false, false, false}},
        {2, 1, {false, false, true, false}},
        {1, 2, {false, true, true, false}},
        {1, kForever, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        // The cases share one point, so each relies on Arm starting the count afresh. Skip 1 with
        // times 2 lets pass 0 through, fails passes 1 and 2, and lets pass 3 through.
        Arm("p", {.skip = c.skip, .times = c.times});
        EXPECT_EQ(Passes("p", 4), c.expected) << "skip " << c.skip << " times " << c.times;
    }
}

TEST_F(FaultTest, HitCarriesTheArmedSpecAndCountsFailures) {
    Arm("fs.write", {.code = ENOSPC, .times = 2, .partialBytes = 10});
    std::optional<Spec> s = Hit("fs.write");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->code, ENOSPC);
    EXPECT_EQ(s->partialBytes, 10);
    Hit("fs.write");
    // The third pass is beyond times = 2, so Fired stays at 2.
    Hit("fs.write");
    EXPECT_EQ(Fired("fs.write"), 2);
}

TEST_F(FaultTest, UnarmedAndDisarmedPointsNeverFail) {
    EXPECT_FALSE(Hit("never"));
    Arm("a", {.times = kForever});
    Arm("b", {.times = kForever});
    Disarm("a");
    EXPECT_FALSE(Hit("a"));
    EXPECT_TRUE(Hit("b"));
    DisarmAll();
    EXPECT_FALSE(Hit("b"));
    // b failed once above, so zero shows that disarming drops the count too.
    EXPECT_EQ(Fired("b"), 0);
}

TEST_F(FaultTest, AKillingPointEndsTheProcessAtTheArmedPass) {
    EXPECT_EXIT(
        {
            Spec spec;
            spec.skip = 1;
            spec.kill = true;
            Arm("kill.here", spec);
            EXPECT_FALSE(Hit("kill.here"));
            Hit("kill.here");
            std::exit(0); // not reached
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // With partial bytes the owner moves them first and then asks.
    Spec partial;
    partial.partialBytes = 3;
    partial.kill = true;
    Arm("kill.partial", partial);
    // Hit returns here despite kill, because the partial bytes are still to be moved.
    const std::optional<Spec> spec = Hit("kill.partial");
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->partialBytes, 3);
    EXPECT_EXIT(KillIfAsked(*spec), ::testing::KilledBySignal(SIGKILL), "");
}

} // namespace
} // namespace hostkit::fault
