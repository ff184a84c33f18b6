/*
 * Checks the parts of the network code that need no server: building and parsing URLs, naming
 * statuses, reading the proxy setting and turning reachability flags into a route. Most of it
 * calls static functions on tables of cases, with a trace that names the failing row. The last
 * test follows a live reachability object through simulated host changes, where the notification
 * and the stored status are updated in separate steps.
 */
#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/network/TarvelNetworkReachability.h"

#include "sdk/publisher/iOS/Base/tests/TarvelTestSupport.h"

#include "hostkit/net/Net.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using hostkit::Value;

class TarvelNetworkUrlTest : public SdkTest {};

TEST_F(TarvelNetworkUrlTest, ParameterStrings) {
    struct Case {
        const char* name;
        hostkit::Dict parameters;
        // No value and an empty string differ: an empty dictionary gives no query at all, while
        // one whose entries are all skipped gives "".
        std::optional<std::string> query;
    };
    // An array repeats its key once per element, and parameters come out ordered by key, so n and
    // f become "f=1.5&n=7". Names and values are both percent-encoded, which keeps an "&" or "="
    // inside a value from starting a new parameter. Entries with an empty name or a null value are
    // skipped.
    for (const Case& c : {Case{"array", {{"a", Value(hostkit::Array{Value("x"), Value("y z")})}}, "a=x&a=y%20z"},
                          Case{"empty", {}, std::nullopt},
                          Case{"numbers", {{"n", Value::Int(7)}, {"f", Value::Float(1.5)}}, "f=1.5&n=7"},
                          Case{"no injection", {{"v", Value("1&admin=true+/")}, {"k=", Value("x")}},
                               "k%3D=x&v=1%26admin%3Dtrue%2B%2F"},
                          Case{"skipped", {{"", Value("x")}, {"n", Value()}}, ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TarvelNetwork::generateParameterString(c.parameters), c.query);
    }
    EXPECT_EQ(TarvelNetwork::generateURL("http://h/p", {{"a", Value("1")}}), "http://h/p?a=1");
    EXPECT_EQ(TarvelNetwork::generateURL("http://h/p", {}), "http://h/p");
    EXPECT_TRUE(Contains(Lines(), "Generated URL with only base url = http://h/p"));
    // Without a base URL there is no result, even when parameters are given.
    EXPECT_EQ(TarvelNetwork::generateURL("", {{"a", Value("1")}}), std::nullopt);
}

TEST_F(TarvelNetworkUrlTest, ParsingUrls) {
    std::optional<hostkit::Dict> parsed = TarvelNetwork::parseURL("http://h/p?a=1&b#top");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*(*parsed)["base_url"].Text(), "http://h/p");
    EXPECT_EQ(*(*parsed)["anchor"].Text(), "top");
    EXPECT_EQ(*(*parsed)["url"].Text(), "http://h/p?a=1&b#top");
    // This refers into parsed, which is assigned anew below, so params must not be used after that
    // point.
    const hostkit::Dict& params = *(*parsed)["params"].Map();
    EXPECT_EQ(*params.at("a").Text(), "1");
    // A name without "=" is kept with an empty value.
    EXPECT_EQ(*params.at("b").Text(), "");
    // A "#" before the "?" and odd queries do not break the parser.
    parsed = TarvelNetwork::parseURL("http://h/p#frag?x=1");
    ASSERT_TRUE(parsed);
    // Here the "?" belongs to the fragment, so the URL is not split and the whole text stays in
    // base_url, with no params entry.
    EXPECT_EQ(*(*parsed)["base_url"].Text(), "http://h/p#frag?x=1");
    EXPECT_FALSE(parsed->count("params"));
    EXPECT_FALSE(TarvelNetwork::parseURL(""));
    struct Case {
        const char* query;
        std::map<std::string, std::string> params;
    };
    // The last of several equal names wins, and pieces that are empty or lack a name are dropped.
    // Values are encoded, not decoded: in "%41 c" the "%" becomes "%25" and the space "%20",
    // giving "%2541%20c". A second "=" leaves the value empty, as "k==v" shows.
    for (const Case& c : {Case{"a=1&a=2", {{"a", "2"}}}, Case{"=x&&b=%41 c", {{"b", "%2541%20c"}}},
                          Case{"k==v", {{"k", ""}}}, Case{"", {}}, Case{"&&&", {}}}) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(TarvelNetwork::parseParameterString(c.query), c.params);
    }
}

TEST_F(TarvelNetworkUrlTest, StatusNamesAndProxy) {
    EXPECT_EQ(TarvelNetwork::stringFromTarvelNetworkStatus(2), "TARVEL_NETWORK_DEAD");
    // Values past either end of the enum give the placeholder text instead of reading outside the
    // names.
    EXPECT_EQ(TarvelNetwork::stringFromTarvelNetworkStatus(4), "<unknown enum value>");
    EXPECT_EQ(TarvelNetwork::stringFromTarvelNetworkStatus(-1), "<unknown enum value>");
    EXPECT_EQ(TarvelNetwork::systemHttpProxy(), std::nullopt);
    // The overrides add up, so the order of the steps counts: no host gives no proxy, a host alone
    // is given without a port, and the port is appended once it is set.
    hostkit::settings::Override("net.proxy.host", "proxy.lan");
    EXPECT_EQ(TarvelNetwork::systemHttpProxy(), "proxy.lan");
    hostkit::settings::Override("net.proxy.port", 3128);
    EXPECT_EQ(TarvelNetwork::systemHttpProxy(), "proxy.lan:3128");
}

TEST_F(TarvelNetworkUrlTest, ReachabilityFlagsGiveRouteStatus) {
    using R = TarvelNetworkReachability;
    struct Case {
        uint32_t flags;
        TarvelNetworkRouteStatus status;
    };
    // Without REACHABLE there is no route, whatever else is set. A required connection rules out
    // Wi-Fi unless it can come up on demand or on traffic without the user stepping in. IS_WWAN
    // together with REACHABLE gives WWAN even when a connection is required.
    for (const Case& c : {Case{0, TARVEL_ROUTE_NONE}, Case{R::REACHABLE, TARVEL_ROUTE_WIFI},
                          Case{R::REACHABLE | R::CONNECTION_REQUIRED, TARVEL_ROUTE_NONE},
                          Case{R::REACHABLE | R::CONNECTION_REQUIRED | R::CONNECTION_ON_DEMAND, TARVEL_ROUTE_WIFI},
                          Case{R::REACHABLE | R::CONNECTION_REQUIRED | R::CONNECTION_ON_TRAFFIC, TARVEL_ROUTE_WIFI},
                          Case{R::REACHABLE | R::CONNECTION_REQUIRED | R::CONNECTION_ON_DEMAND | R::INTERVENTION_REQUIRED,
                               TARVEL_ROUTE_NONE},
                          Case{R::REACHABLE | R::IS_WWAN, TARVEL_ROUTE_WWAN},
                          Case{R::REACHABLE | R::IS_WWAN | R::CONNECTION_REQUIRED, TARVEL_ROUTE_WWAN},
                          Case{R::IS_WWAN, TARVEL_ROUTE_NONE}}) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(R::statusForFlags(c.flags), c.status);
    }
}

TEST_F(TarvelNetworkUrlTest, ReachabilityObjectReadsAndWatchesTheHost) {
    // These three factories give null here, even for a well-formed address; the one for the
    // internet connection is the one that yields an object.
    EXPECT_FALSE(TarvelNetworkReachability::reachabilityWithHostName(""));
    EXPECT_FALSE(TarvelNetworkReachability::reachabilityWithAddress("10.0.0.1"));
    EXPECT_FALSE(TarvelNetworkReachability::reachabilityForLocalWiFi());
    auto reachability = TarvelNetworkReachability::reachabilityForInternetConnection();
    ASSERT_TRUE(reachability);
    hostkit::net::sim::SetReachability(TarvelNetworkReachability::REACHABLE | TarvelNetworkReachability::IS_WWAN);
    // The simulated flags changed after the object was made, and check is what brings them into
    // its status.
    reachability->check();
    EXPECT_EQ(reachability->status(), TARVEL_ROUTE_WWAN);
    EXPECT_TRUE(Contains(Lines(), "Reachability Flag Status: WR -------"));
    int changes = 0;
    // Observing with this object as the sender keeps posts by other reachability objects out of
    // the count.
    auto token = hostkit::notify::Center::Default().Observe(TARVEL_NOTIFICATION_NETWORK_REACHABILITY_CHANGED,
                                                            reachability.get(), [&](const auto&) { ++changes; });
    reachability->startNotifier();
    hostkit::net::sim::SetReachability(0);
    // The change is delivered through the main run loop, so nothing is counted until the loop has
    // run.
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reachability->status(), TARVEL_ROUTE_WWAN); // listeners call check
    reachability->check();
    EXPECT_EQ(reachability->status(), TARVEL_ROUTE_NONE);
    reachability->stopNotifier();
    hostkit::net::sim::SetReachability(TarvelNetworkReachability::REACHABLE);
    hostkit::runloop::testing::RunUntilIdle();
    // The host changed again after stopNotifier, so a count still at 1 shows that watching has
    // ended.
    EXPECT_EQ(changes, 1);
    hostkit::notify::Center::Default().Remove(token);
}

} // namespace
