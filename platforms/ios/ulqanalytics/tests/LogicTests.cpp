/*
 * Exercises the logic that turns calls with explicit timestamps into records. Most tests run it
 * against an output double that notes the records, their texts and the other calls in order, and
 * then read them by position. The heartbeat test puts the real outputs and recorder in the
 * double's place and lets a simulated run loop drive the timer. Sessions are counted in the logic
 * object, so the order of start and stop calls decides what a test sees.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "platforms/ios/ulqanalytics/UlqAWSKinesis.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLogic.h"
#include "platforms/ios/ulqanalytics/tests/RecordingOutputs.h"

namespace ulqanalytics {
namespace {

class LogicTest : public hostkit::testing::HostTest {
protected:
    LogicTest() {
        hostkit::settings::Override("clock.epoch", 1700000000.0);
        hostkit::settings::Override("device.systemVersion", "14.2");
    }
    std::shared_ptr<UlqAnalyticsLogic> make(Json runtime = Json::object(),
                                            Json config = Json::parse(R"({"build":{"development":true},
                                              "csdk":{"ulqAnalytics":{"ulqAnalytics":{"applicationName":"Qv3"}}}})")) {
        // An empty runtime asks for these defaults, a first launch on device D1, so a test cannot
        // get a truly empty runtime through this method.
        if (runtime.empty())
            runtime = Json{{"sdkVersion", "7.0.4-20cd20d"}, {"analyticsDeviceIdentifier", "D1"},
                           {"applicationFirstLaunch", true}, {"osVersion", "14.2"}, {"idfv", "V"}};
        return std::make_shared<UlqAnalyticsLogic>(config, runtime, out);
    }
    std::shared_ptr<RecordingOutputs> out = std::make_shared<RecordingOutputs>();
};

TEST_F(LogicTest, AFreshInstallStartsWithTheLaunchRecords) {
    auto logic = make();
    logic->startWithTimestamp(100);
    EXPECT_EQ(out->kinds(), (std::vector<std::string>{"apa", "cpu", "APP_START", "SESSION_START", "pgr"}));
    EXPECT_EQ(out->calls.back(), "flush");
    // The heartbeat timer is set before the flush, which makes it the last call but one.
    EXPECT_EQ(out->calls[out->calls.size() - 2], "timer 30 pgr");
    for (const Json& r : out->records) {
        EXPECT_EQ(r["kt_v"], "7.0.4-20cd20d");
        EXPECT_EQ(r["env"], "QA");
        EXPECT_EQ(r["s"], "D1");
        EXPECT_EQ(r["ts"], 100);
        EXPECT_EQ(r["i"], "SDK_STANDARD");
        EXPECT_EQ(r["game_name"], "Qv3");
    }
    EXPECT_EQ(out->records[1]["os"], "14.2");
    EXPECT_EQ(out->records[1]["json_data"]["idfv"], "V");
    const Json& session = out->records[3]["json_data"];
    EXPECT_EQ(session["encrypted"], "1");
    EXPECT_EQ(session["opt_out"], "1");
    EXPECT_EQ(session["att_status"], "NotDetermined");
    // A record with nothing to add must lack the key altogether, not carry an empty object.
    EXPECT_FALSE(out->records[0].contains("json_data"));
}

TEST_F(LogicTest, SessionsCountStartsAndStops) {
    auto logic = make();
    logic->startWithTimestamp(1);
    logic->startWithTimestamp(2);
    out->records.clear();
    out->calls.clear();
    // Starts are counted, so after two of them the first stop must do nothing at all. The second
    // one logs SESSION_STOP, saves it, sets the timer to 0 and only then flushes synchronously, so
    // the stop record is part of that flush.
    logic->stopWithTimestamp(3, false);
    EXPECT_TRUE(out->calls.empty());
    logic->stopWithTimestamp(4, false);
    EXPECT_EQ(out->kinds(), std::vector<std::string>{"SESSION_STOP"});
    EXPECT_EQ(out->calls, (std::vector<std::string>{"save", "timer 0 pgr", "syncFlush"}));
    out->calls.clear();
    // With no session running, a stop gives one error and nothing else: no save, timer or flush.
    logic->stopWithTimestamp(5, false);
    ASSERT_EQ(out->calls.size(), 1u);
    EXPECT_EQ(out->calls[0], "error 3 40 {\"m\":\"stopped-too-many-times\"}");
    // Nested starts, one forced stop.
    for (int i = 0; i < 3; ++i)
        logic->startWithTimestamp(6);
    out->records.clear();
    // The flag ends all three starts at once: one SESSION_STOP is logged and the count goes
    // straight to 0.
    logic->stopWithTimestamp(7, true);
    EXPECT_EQ(out->kinds(), std::vector<std::string>{"SESSION_STOP"});
    EXPECT_EQ(logic->startCount(), 0);
    logic->timerWithTimestamp(8, "pgr");
    // Only "pgr" is known as a timer id here; another one is answered with an error that names it.
    logic->timerWithTimestamp(8, "other");
    EXPECT_EQ(out->calls.back(), "error 2 30 {\"id\":\"other\"}");
}

TEST_F(LogicTest, EventsPerformanceAndUserIds) {
    auto logic = make();
    const Json data = {{"ulqCentralServicesUserID", "U"}, {"empty", ""}};
    // The empty st2 is left out of the record like an absent one, but an l of 0 is a real value
    // and stays. The user id in the data becomes uid here, though not in the perf record that
    // follows.
    logic->logEventWithTimestamp(1, "name", "A", "", std::nullopt, 5LL, 0LL, "SDK_CUSTOM", data);
    logic->perfEventWithTimestamp(1, "p", "PERFORMANCE", "7", std::nullopt, "SDK_STANDARD", data);
    // 123 with two decimals has to print as 1.23. The check goes through the dump, so a binary
    // rounding tail would show.
    logic->logEventWithTimestamp(1, std::nullopt, "A", std::nullopt, std::nullopt, UlqDecimal(123, 2), std::nullopt,
                                 "SDK_STANDARD", Json::object());
    ASSERT_EQ(out->records.size(), 3u);
    EXPECT_EQ(out->records[0]["uid"], "U");
    EXPECT_EQ(out->records[0]["v"], 5);
    EXPECT_EQ(out->records[0]["l"], 0);
    EXPECT_FALSE(out->records[0].contains("st2"));
    EXPECT_EQ(out->records[0]["i"], "SDK_CUSTOM");
    EXPECT_FALSE(out->records[1].contains("uid"));
    EXPECT_EQ(out->records[1]["event_type"], "perf");
    EXPECT_EQ(out->records[2]["v"].dump(), "1.23");
    EXPECT_FALSE(out->records[2].contains("json_data"));
    // These values go into records logged from now on. The user id set here wins over the one in
    // the data, so uid becomes P although data still says U.
    logic->setUserIdentifier("P");
    logic->setRevID("R");
    logic->setSessionID("S1");
    logic->logEventWithTimestamp(1, "n", std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, "SDK_CUSTOM", data);
    EXPECT_EQ(out->records[3]["uid"], "P");
    EXPECT_EQ(out->records[3]["revid"], "R");
    EXPECT_EQ(out->records[3]["sess_id"], "S1");
}

// The text of a record is what peers and stored files read: nlohmann's
// compact dump of the sanitised record, keys in order, own fields last.
TEST_F(LogicTest, RecordTextIsTheCompactDumpOfTheSanitisedRecord) {
    auto logic = make();
    logic->setRevID("R");
    // At the top level e, n, z and o vanish, being an empty text, a null, an empty array and an
    // object left empty once cleaned. Booleans become 1 or 0 at any depth shown. Array entries
    // keep their places, so [true, null, {}, []] becomes [1,null,{},[]]. The value of u is the
    // largest unsigned 64-bit number and must not turn negative or into a fraction.
    const Json data = Json::parse(R"({"b": true, "e": "", "n": null, "z": [], "o": {"x": ""}, "deep": {"y": false,
        "a": [true, null, {}, []], "s": "\u00e9\"q"}, "f": 95.5, "i": -3, "u": 18446744073709551615})");
    logic->logEventWithTimestamp(7, "LEVEL_END", "", "S\u00e92", std::nullopt, 12LL, 3LL, "SDK_CUSTOM", data);
    ASSERT_EQ(out->texts.size(), 1u);
    EXPECT_EQ(out->texts[0],
              R"({"env":"QA","event_type":"evt","game_name":"Qv3","i":"SDK_CUSTOM","json_data":{"b":1,"deep":{"a":[1,)"
              R"(null,{},[]],"s":"\u00e9\"q","y":0},"f":95.5,"i":-3,"u":18446744073709551615},"kt_v":"7.0.4-20cd20d",)"
              R"("l":3,"n":"LEVEL_END","revid":"R","s":"D1","st2":"S\u00e92","ts":7,"v":12})"_json.dump());

    // A record returned to the caller is the one whose text was saved.
    const Json revenue = logic->trackRevenueWithTimestamp(8, 1.5, Json{{"ft", false}, {"cc", "DE"}, {"x", nullptr}});
    EXPECT_EQ(out->texts.back(), revenue.dump());
}

TEST_F(LogicTest, RevenueInCentsUnlessFirstTime) {
    auto logic = make();
    // Amounts are rounded to whole cents: 1.995 gives 200. The double for 1.005 lies just below
    // that number, so it gives 100 and not 101. An amount that rounds to 0 still gets its v.
    const std::pair<double, int64_t> cents[] = {{4.99, 499}, {1.995, 200}, {1.005, 100}, {0.0049, 0}};
    for (auto [usd, expected] : cents)
        EXPECT_EQ(logic->trackRevenueWithTimestamp(1, usd, std::nullopt)["v"], expected) << usd;
    // ft drops the value only as the number 1 or as true. With 0 or the text "1" the 99 cents are
    // written.
    EXPECT_FALSE(logic->trackRevenueWithTimestamp(1, 0.99, Json{{"ft", 1}}).contains("v"));
    EXPECT_FALSE(logic->trackRevenueWithTimestamp(1, 0.99, Json{{"ft", true}}).contains("v"));
    EXPECT_EQ(logic->trackRevenueWithTimestamp(1, 0.99, Json{{"ft", 0}})["v"], 99);
    EXPECT_EQ(logic->trackRevenueWithTimestamp(1, 0.99, Json{{"ft", "1"}})["v"], 99);
    EXPECT_EQ(out->calls.back(), "flush");
    logic->logStoreLookupGeoEventWithTimestamp(1, "DE");
    EXPECT_EQ(out->records.back()["json_data"]["cc"], "DE");
    EXPECT_EQ(out->records.back()["st1"], "STORE_LOOKUP");
}

TEST_F(LogicTest, TheHeartbeatSavesEveryThirtySecondsWhileASessionRuns) {
    auto kinesis = UlqAWSKinesis::create(std::make_unique<UlqAnalyticsAlwaysReachable>());
    auto outputs = std::make_shared<UlqAnalyticsOutputsImpl>(kinesis, "main");
    auto logic = std::make_shared<UlqAnalyticsLogic>(Json::object(), Json::object(), outputs);
    // The logic needs the outputs when it is made, so the way back from the outputs to the logic
    // can only be set afterwards.
    outputs->setLogic(logic);
    logic->startWithTimestamp(1);
    // Records are stored asynchronously, so the last write has to finish before the count is read.
    kinesis->lastEvent()->wait();
    const size_t atStart = kinesis->recorder()->store().count("main");
    // 61 seconds hold the ticks at 30 and 60 and end clear of both, which gives two more records.
    hostkit::runloop::testing::RunFor(61000);
    kinesis->lastEvent()->wait();
    EXPECT_EQ(kinesis->recorder()->store().count("main"), atStart + 2);
    logic->stopWithTimestamp(2, false);
    // The same span after the stop must add nothing. The total of three is the two heartbeats and
    // the one SESSION_STOP.
    hostkit::runloop::testing::RunFor(61000);
    kinesis->lastEvent()->wait();
    EXPECT_EQ(kinesis->recorder()->store().count("main"), atStart + 3); // only the stop
    ASSERT_TRUE(hostkit::dispatch::testing::Drain());
}

} // namespace
} // namespace ulqanalytics
