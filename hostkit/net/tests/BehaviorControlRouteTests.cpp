#include "hostkit/net/Net.h"
#include "hostkit/testing/BehaviorControl.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hostkit::net {
namespace {

using BehaviorControlRouteTest = hostkit::testing::HostTest;

TEST_F(BehaviorControlRouteTest, TheSampleDocumentHoldsEveryThrottleUntilATestRoutesItsOwn) {
    hostkit::testing::LoopbackServer server;
    hostkit::testing::behaviorcontrol::Route(server);
    Request request;
    request.url = server.Url(hostkit::testing::behaviorcontrol::kPath);
    FetchResult result = FetchSync(request);
    ASSERT_EQ(result.status, 200);
    const nlohmann::json document = nlohmann::json::parse(result.body.begin(), result.body.end(), nullptr, false);
    ASSERT_TRUE(document.is_object());
    const nlohmann::json& throttles = document["Throttles"];
    for (const char* feature : {"interstitial_refresh_timer", "age_gate", "pns", "ima", "non_mon", "dm_continues",
                                "continues", "sales", "pelvane", "boost"})
        EXPECT_TRUE(throttles.contains(feature)) << feature;
    EXPECT_EQ(throttles["boost"]["conditions"]["powergem"], 0.33);
    EXPECT_EQ(throttles["age_gate"]["conditions"]["us"], "0.13");

    hostkit::testing::Reply failure;
    failure.status = 500;
    failure.body = "{}";
    server.Route("GET", hostkit::testing::behaviorcontrol::kPath, failure);
    EXPECT_EQ(FetchSync(request).status, 500);
}

} // namespace
} // namespace hostkit::net
