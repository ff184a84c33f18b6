#include "hostkit/process/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace hostkit::process {
namespace {

// No temporary roots: a death test's child that ends at once (Terminate)
// runs no exit handler that could remove them.
class ProcessTest : public ::testing::Test {};

TEST_F(ProcessTest, HookTakesBothKindsAndTheCallReturns) {
    std::vector<std::pair<Kind, int>> calls;
    testing::SetHook([&](Kind k, int s) { calls.emplace_back(k, s); });
    Exit(3);
    Terminate(0);
    testing::SetHook(nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(Kind::Exit, 3));
    EXPECT_EQ(calls[1], std::make_pair(Kind::Terminate, 0));
}

TEST_F(ProcessTest, WithoutAHookTheProcessEndsWithTheStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Exit(7), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(
        {
            std::fputs("flushed before the end", stderr);
            Terminate(0);
        },
        ::testing::ExitedWithCode(0), "flushed before the end");
}

} // namespace
} // namespace hostkit::process
