/*
 * Follows one toast from showing to removal by moving the virtual clock and draining the main
 * queue after each step.
 */
#include "hostkit/toast/Toast.h"

#include <gtest/gtest.h>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::toast {
namespace {

class ToastTest : public hostkit::testing::HostTest {};

TEST_F(ToastTest, ShownThenRemovedOnTheClock) {
    Show("");
    Show("Saved");
    ASSERT_TRUE(dispatch::testing::Drain());
    auto calls = record::Calls("ui");
    // A single record shows that the empty text above was ignored.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "Toast");
    EXPECT_EQ(calls[0].args.Find("text")->AsText(), "Saved");
    EXPECT_EQ(Visible(), 1);
    // The default hold of 3000 ms and fade of 2000 ms end at 5000, so 4999 is the last moment
    // before removal.
    clock::testing::Advance(4999);
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(Visible(), 1);
    clock::testing::Advance(1);
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(Visible(), 0);
    EXPECT_EQ(record::Calls("ui").back().name, "ToastRemoved");
}

} // namespace
} // namespace hostkit::toast
