/*
 * Tests three services on their own, without the analytics module: the cache service that posts a
 * user's ids, the lookup of the connection type, and the forwarding of calls to Firebase. The
 * cache service posts to a loopback server, a simulated clock drives its periodic turns, and
 * captured log lines show what it reported. The other two run on simulated system state:
 * reachability flags and the carrier setting go in on one side, and calls recorded under
 * sim.analytics come out on the other.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hostkit/analytics/Analytics.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/net/Net.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsCacheService.h"
#include "platforms/ios/ulqanalytics/UlqFirebase.h"
#include "platforms/ios/ulqanalytics/network/UlqReachability.h"

namespace ulqanalytics {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

// Counts the lines that start with prefix. It relies on Take handing out a line once, so a second
// call counts just what was logged since the first.
int countLines(const std::string& prefix) {
    int n = 0;
    for (const hostkit::log::Line& line : hostkit::log::Take())
        n += line.text.rfind(prefix, 0) == 0;
    return n;
}

class CacheServiceTest : public hostkit::testing::HostTest {
protected:
    // Capturing starts here so that it is on before a test creates its service.
    CacheServiceTest() { hostkit::log::Capture(true); }
    ~CacheServiceTest() override { hostkit::dispatch::testing::Drain(); }

    // The service runs only when disabled.cacheService is explicitly false; an endpoint alone is
    // not enough, as OffByDefault shows by erasing the flag.
    Json enabled(const std::string& url) const {
        return Json{{"csdk", {{"ulqAnalytics", {{"disabled", {{"cacheService", false}}},
                                                {"endpoint", {{"cacheService", url}}}}}}}};
    }
    int posts() const { return static_cast<int>(server.Requests().size()); }
    static void settle() { ASSERT_TRUE(hostkit::dispatch::testing::Drain()); }
    // Moves simulated time by one period and lets the work of that turn finish, so posts() can be
    // read straight away.
    static void tick() {
        hostkit::clock::testing::Advance(UlqAnalyticsCacheService::kPeriodMs);
        settle();
    }

    LoopbackServer server;
};

TEST_F(CacheServiceTest, OffByDefault) {
    server.Route("POST", "/api/v1/putData", Reply{});
    Json config = enabled(server.Url("/api/v1/putData"));
    config["csdk"]["ulqAnalytics"]["disabled"].erase("cacheService");
    auto service = UlqAnalyticsCacheService::create(config);
    service->putData("S", "G", "U", "R", "X", "");
    settle();
    tick();
    EXPECT_EQ(posts(), 0);
}

TEST_F(CacheServiceTest, PostsOncePerPeriodUnlessAValueChanges) {
    Reply answer;
    answer.status = 500; // any status counts as sent
    answer.body = "{ \"ok\" : false }";
    server.Route("POST", "/api/v1/putData", answer);
    auto service = UlqAnalyticsCacheService::create(enabled(server.Url("/api/v1/putData")));
    // Two identical calls lead to one post. The last argument, the address, does not appear in the
    // expected body.
    service->putData("S", "G", "U", "R", "X", "1.2.3.4");
    service->putData("S", "G", "U", "R", "X", "1.2.3.4");
    settle();
    ASSERT_EQ(posts(), 1);
    const hostkit::testing::LoggedRequest first = server.Requests()[0];
    EXPECT_EQ(first.Header("Content-Type"), "application/json");
    // Compared as exact text, so the order of the members counts too.
    EXPECT_EQ(first.body, "{\"s\":\"S\",\"game_name\":\"G\",\"uid\":\"U\",\"rev_id\":\"R\",\"sess_id\":\"X\","
                          "\"bundle_id\":\"" + hostkit::bundle::Identifier() + "\"}");
    // The log line holds the answer without its spaces, so a change that logged the raw body would
    // fail here.
    EXPECT_EQ(countLines("[UA] CacheService SendRequest: 500, {\"ok\":false}"), 1);
    tick(); // the periodic turn finds nothing expired
    EXPECT_EQ(posts(), 1);
    // A changed session id, Y instead of X, is posted without waiting for the next period.
    service->putData("S", "G", "U", "R", "Y", "");
    settle();
    EXPECT_EQ(posts(), 2);
    service->putData("S", "G", "", "R", "Z", ""); // an empty member: nothing, values kept
    settle();
    EXPECT_EQ(posts(), 2);
    // 1,500,000 ms is 25 minutes, long enough for the last values to expire, so a third post
    // follows without a new putData call.
    hostkit::clock::testing::Advance(1500 * 1000);
    settle();
    EXPECT_EQ(posts(), 3);
    // Finding Y and not Z shows that the incomplete call did not replace the kept values.
    EXPECT_EQ(server.Requests()[2].body.find("\"sess_id\":\"Y\"") != std::string::npos, true);
    // Two periods pass after destroy, so a timer that was still armed would fire within the test.
    service->destroy();
    tick();
    tick();
}

TEST_F(CacheServiceTest, ARefusedConnectionIsRetriedAtTheNextTurn) {
    auto service = UlqAnalyticsCacheService::create(
        enabled("http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/api/v1/putData"));
    // An HTTP 500 counts as sent, but a connection that is never made does not. The same data is
    // therefore tried again one period later, which logs a second line.
    service->putData("S", "G", "U", "R", "X", "");
    settle();
    EXPECT_EQ(countLines("[UA] CacheService Data: "), 1);
    tick();
    EXPECT_EQ(countLines("[UA] CacheService Data: "), 1);
    service->destroy();
}

class ReachabilityTest : public hostkit::testing::HostTest {};

TEST_F(ReachabilityTest, ConnectionTypes) {
    struct Case {
        uint32_t flags;
        const char* radio;
        const char* type;
    };
    // 0x2 alone gives Wifi. With 0x40000 added, the radio technology decides: LTE gives 4G, WCDMA
    // 3G, eHRPD 2G, and no radio value gives Mobile.
    const Case cases[] = {{0x2, nullptr, "Wifi"},
                          {0x40002, "CTRadioAccessTechnologyLTE", "4G"},
                          {0x40002, "CTRadioAccessTechnologyWCDMA", "3G"},
                          {0x40002, "CTRadioAccessTechnologyeHRPD", "2G"},
                          {0x40002, nullptr, "Mobile"},
                          {0x0, nullptr, "Unknown"},
                          {0x2 | 0x4, nullptr, "Unknown"},      // a connection must be made first
                          {0x2 | 0x4 | 0x20, nullptr, "Wifi"}}; // ... on demand
    auto reachability = UlqReachability::reachabilityForInternetConnection();
    ASSERT_TRUE(reachability);
    // One object serves the whole table, so the type has to be worked out afresh on each call.
    for (const Case& c : cases) {
        hostkit::net::sim::SetReachability(c.flags);
        // A case without a radio overrides the setting with null; otherwise the value of the case
        // before would still apply.
        if (c.radio)
            hostkit::settings::Override("device.carrier", {{"radioTech", c.radio}});
        else
            hostkit::settings::Override("device.carrier", nullptr);
        EXPECT_EQ(reachability->currentNetowrkType(), c.type) << c.flags << " " << (c.radio ? c.radio : "");
    }
    // 0x6 is 0x2 | 0x4, the combination that gives Unknown in the table.
    hostkit::net::sim::SetReachability(0x6);
    EXPECT_TRUE(reachability->connectionRequired());
}

class FirebaseTest : public hostkit::testing::HostTest {
protected:
    static std::vector<hostkit::record::Call> calls() { return hostkit::record::Calls("sim.analytics"); }
    static Json config(bool disabled, bool sendRevID = true) {
        return Json{{"csdk", {{"ulqAnalytics", {{"disabled", {{"firebase", disabled}}},
                                                {"firebase", {{"sendRevID", sendRevID}}}}}}}};
    }
};

TEST_F(FirebaseTest, DeferredCallsReplayInOrder) {
    auto firebase = UlqFirebase::create();
    // Nothing is sent before initialize. The three calls are kept and replayed in the order they
    // were made, with the consent change between the two events.
    firebase->logEventWithName("first", Json{{"eventName", "x"}, {"a", 1}});
    firebase->setAdsConsentStatus(false);
    firebase->logEventWithName("second", std::nullopt);
    EXPECT_TRUE(calls().empty());
    firebase->initialize(config(false));
    const auto made = calls();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].args.Find("name")->AsText(), "first");
    // eventName is left out of the parameters, since the name is passed on its own; a stays.
    EXPECT_EQ(made[0].args.Find("parameters")->ToPlainJson(), Json({{"a", 1}}));
    // A consent of false is passed on as the text NO.
    EXPECT_EQ(made[1].args.Find("value")->AsText(), "NO");
    EXPECT_EQ(made[2].args.Find("name")->AsText(), "second");
    // After initialize, a call is forwarded at once.
    firebase->setUserID("R1");
    EXPECT_EQ(calls().back().args.AsText(), "R1");
}

TEST_F(FirebaseTest, DisabledUnderAgeAndNoRevenueId) {
    auto disabled = UlqFirebase::create();
    // Kept until initialize, which then drops it because the configuration disables Firebase; the
    // later setUserID is ignored too.
    disabled->logEventWithName("dropped", std::nullopt);
    disabled->initialize(config(true));
    disabled->setUserID("R1");
    EXPECT_TRUE(calls().empty());

    auto firebase = UlqFirebase::create();
    firebase->setUnderAgeUserStatus(true); // applies to replayed events too
    firebase->logEventWithName("young", std::nullopt);
    firebase->initialize(config(false, false));
    // Lifting the restriction does not bring "young" back, because the replay in initialize has
    // already dropped it.
    firebase->setUnderAgeUserStatus(false);
    firebase->setUserID("R1"); // sendRevID off
    EXPECT_TRUE(calls().empty());
    firebase->logEventWithName("grown", std::nullopt);
    // One call in total: "grown". Neither "young" nor the user id was sent.
    ASSERT_EQ(calls().size(), 1u);

    auto debug = UlqFirebase::create();
    // Checks that the debug option leaves its key in the standard preferences, whatever the value.
    debug->initialize(Json::parse(R"({"csdk":{"ulqAnalytics":{"debug":{"firebase":true}}}})"));
    EXPECT_TRUE(hostkit::prefs::Open("standard")->Get("/google/firebase/debug_mode").has_value());
}

} // namespace
} // namespace ulqanalytics
