/*
 * Makes calls on the analytics simulator and reads them back from the record by service name,
 * checking their order and arguments.
 */
#include "hostkit/analytics/Analytics.h"

#include "hostkit/record/Record.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::analytics {
namespace {

class AnalyticsTest : public hostkit::testing::HostTest {};

TEST_F(AnalyticsTest, CallsAreRecordedAndTheKeyNever) {
    EXPECT_FALSE(IsConfigured());
    Configure();
    SetMessagingDelegate(true);
    SetCustomKey("level", "12");
    StartAttribution("123", "0123456789abcdef0123456789abcdef");
    TrackInstall();
    EXPECT_TRUE(IsConfigured());
    EXPECT_TRUE(HasMessagingDelegate());
    const std::vector<record::Call> calls = record::Calls("sim.analytics");
    // Attribution calls are kept apart, so only three appear here, and index 2 is the custom key.
    // The ASSERT stops the test before a short list could be indexed out of range.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].args.Find("value")->AsText(), "12");
    const std::vector<record::Call> attribution = record::Calls("sim.attribution");
    ASSERT_EQ(attribution.size(), 2u);
    EXPECT_EQ(attribution[0].args.Find("advertiserId")->AsText(), "123");
    // Only the marker may be recorded in place of the key passed above.
    EXPECT_EQ(attribution[0].args.Find("key")->AsText(), record::kRedacted);
    EXPECT_EQ(attribution[1].name, "TrackInstall");
}

TEST_F(AnalyticsTest, EventsPropertiesAndUserIdAreRecordedInOrder) {
    LogEvent("earn", Value(Dict{{"value", Value(int64_t(5))}}));
    // The value comes first, then the property's name.
    SetUserProperty("YES", "allow_personalized_ads");
    SetUserID("R1");
    const std::vector<record::Call> calls = record::Calls("sim.analytics");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args.Find("name")->AsText(), "earn");
    // The event's parameters stay a nested dictionary under their own key.
    EXPECT_EQ(calls[0].args.Find("parameters")->Find("value")->AsInt(), 5);
    EXPECT_EQ(calls[1].args.Find("value")->AsText(), "YES");
    // The user id is recorded as a bare value, not in a dictionary, so it is read directly.
    EXPECT_EQ(calls[2].args.AsText(), "R1");
    EXPECT_EQ(DefaultAppName(), "__FIRAPP_DEFAULT");
}

} // namespace
} // namespace hostkit::analytics
