/*
 * Exercises the notification centre against the real request store, with the wall clock and the
 * authorisation setting scripted by the tests. Requests go in through Add, each call is checked
 * against the recorded ones, and moving the clock decides which of them DeliverDue hands to the
 * delegate. The centre's state outlives a test, so the fixture resets it on the way out.
 */
#include "hostkit/usernotif/UserNotif.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace hostkit::usernotif {
namespace {

class UserNotifTest : public hostkit::testing::HostTest {
protected:
    ~UserNotifTest() override { testing::Reset(); }
};

// Keeps the identifiers in the order of delivery, so a test can check which requests arrived and
// not just how many.
struct Presented : Delegate {
    std::vector<std::string> ids;
    void WillPresent(const Request& r) override { ids.push_back(r.identifier); }
};

TEST_F(UserNotifTest, RequestsAreKeptReplacedRemovedAndDeliveredWhenDue) {
    const double now = clock::WallSeconds();
    Request a{"a", {"T", "B", "default", Value(Dict{{"k", Value("v")}})}, TriggerAt(now + 60)};
    Request b{"b", {"T2", "B2", "default", Value()}, TriggerAt(now + 120)};
    int completions = 0;
    // Adds 1 only when the error is null. The later Add calls pass no completion, so the count
    // stays at 1.
    Add(a, [&](const Value& error) { completions += error.IsNull(); });
    Add(b);
    a.content.title = "T'";
    Add(a); // same id: replaces
    ASSERT_EQ(Pending().size(), 2u);
    // The replacement moves to the end: after a, b, a the pending list is b, a.
    EXPECT_EQ(Pending()[1].content.title, "T'");
    EXPECT_EQ(completions, 1);
    std::vector<record::Call> calls = record::Calls("usernotif");
    // The replacing Add is recorded like the others, which makes three calls for two pending
    // requests.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args.Find("userInfo")->Find("k")->AsText(), "v");
    EXPECT_EQ(calls[0].args.Find("trigger")->Find("minute")->AsInt(), a.trigger->minute);

    Presented presented;
    SetDelegate(&presented);
    EXPECT_EQ(sim::DeliverDue(), 0);
    // One second past a's trigger and 59 before b's, so exactly one request is due.
    clock::testing::SetWall(now + 61);
    EXPECT_EQ(sim::DeliverDue(), 1);
    EXPECT_EQ(presented.ids, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Pending().size(), 1u);
    RemovePending({"b", "nothing"});
    EXPECT_TRUE(Pending().empty());
    Add(b);
    RemoveAll();
    EXPECT_TRUE(Pending().empty());
}

TEST_F(UserNotifTest, AuthorisationIsAskedOnceThenKeptAndBadge) {
    std::optional<bool> granted;
    const auto answer = [&](bool g, const Value&) { granted = g; };
    // The first request prompts; the scripted answer taps its button.
    RequestAuthorization(kBadge | kSound | kAlert, answer);
    EXPECT_EQ(granted, std::nullopt) << "the prompt shows first";
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(granted, true);
    // Changing the setting must not alter a decision already made; the next request still answers
    // true, and without a Drain.
    settings::Override("sim.usernotif.granted", false);
    granted.reset();
    RequestAuthorization(7, answer);
    EXPECT_EQ(granted, true) << "the decision made stands";
    // Forgets the decision, so the next request prompts again and reads the setting, now false.
    testing::Reset();
    granted.reset();
    RequestAuthorization(7, answer);
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(granted, false);
    EXPECT_EQ(record::Calls("usernotif")[1].args.AsInt(), 7);
    SetBadge(12);
    EXPECT_EQ(Badge(), 12);
}

} // namespace
} // namespace hostkit::usernotif
