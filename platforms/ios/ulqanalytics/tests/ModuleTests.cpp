/*
 * Checks the analytics module end to end: tests start it over the loopback server, drive it
 * through its interface, bus commands, app notifications and simulated time, then compare the
 * resulting records, preferences, keychain items and bus events. Stored preferences and device
 * settings that a test changes are put in place before start(). Two clocks are at work: RunFor
 * moves simulated time so that ticks and heartbeats fire, while waitFor polls in real time for
 * records that cross the network. Sending the app to the background also submits records, which
 * some tests use instead of waiting for a heartbeat.
 */
#include "platforms/ios/ulqanalytics/tests/ModuleFixture.h"

#include <set>
#include <nlohmann/json.hpp>

#include "hostkit/fs/Fs.h"
#include "hostkit/app/App.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/log/Log.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsPrefs.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsReal.h"

namespace ulqanalytics::testing {
namespace {

class AnalyticsModuleTest : public ModuleTest {
protected:
    // Sends the application to the background and waits until the session's
    // last record, its stop, reached the server.
    void stopAndDeliver() {
        // Going to the background ends the session and submits what is queued. SESSION_STOP is the
        // last record, so once it has arrived a test may also check that some earlier record is
        // missing.
        hostkit::notify::Center::Default().Post(hostkit::notify::kDidEnterBackground);
        settle();
        // Polls the server, because drained queues do not by themselves show that the records have
        // arrived.
        ASSERT_TRUE(waitFor([&] {
            for (const Json& r : records("main"))
                if (kind(r) == "SESSION_STOP")
                    return true;
            return false;
        }));
    }
    // Waits until the stream holds n records, submitting now and then.
    bool waitForRecords(const std::string& stream, size_t n) {
        return waitFor([&] { return streams.Records(stream).size() >= n; });
    }
};

TEST_F(AnalyticsModuleTest, AFreshInstallSendsItsLaunchRecordsAndAnnouncesItself) {
    BusEvents bus;
    start();
    EXPECT_EQ(analytics->getAnalyticsDeviceID(), "IDFV2-AB-CD");
    hostkit::keychain::Bytes stored;
    // The keychain holds the id as plain bytes, which are turned into text for the comparison.
    ASSERT_EQ(hostkit::keychain::Copy({"com.ulq.ulqanalytics", "s", "", "", {}}, stored), hostkit::keychain::kSuccess);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "IDFV2-AB-CD");
    // The revenue id joins the device id and the clock's seconds with an underscore; the fixture
    // fixes the clock at 1700000000, so the result can be compared exactly.
    EXPECT_EQ(prefs::getText("revid"), "IDFV2-AB-CD_1700000000");
    EXPECT_EQ(prefs::getText("revidSynced"), "false");
    EXPECT_EQ(analytics->getRevenueID(), "IDFV2-AB-CD_1700000000");
    // Fatal on failure, because begin() + 5 below would run past the end of a shorter list.
    ASSERT_TRUE(waitForRecords("main", 5));
    // The first submit's records (the central logic's own events may follow).
    const std::vector<std::string> all = kinds("main");
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5),
              (std::vector<std::string>{"apa", "cpu", "APP_START", "SESSION_START", "pgr"}));
    for (const Json& r : records("main")) {
        EXPECT_EQ(r["kt_v"], "7.0.4-20cd20d");
        EXPECT_EQ(r["env"], "QA");
        EXPECT_EQ(r["s"], "IDFV2-AB-CD");
        EXPECT_EQ(r["ts"], 1700000000);
        EXPECT_EQ(r["revid"], "IDFV2-AB-CD_1700000000");
    }
    // The module's own announcements, in order (answers to other modules' requests left out).
    const std::set<std::string> own = {"initialized",   "analyticsDeviceID", "revenueID",
                                       "advertisingID", "userIDChanged",     "recordAnalyticsRequest"};
    std::vector<BusEvents::Seen> announced;
    ASSERT_TRUE(waitFor([&] {
        // Started afresh on each poll; without the clear, events from earlier polls would be
        // counted again and six would be reached too soon.
        announced.clear();
        for (const auto& seen : bus.seen())
            if (own.count(seen.action))
                announced.push_back(seen);
        // More requests may follow the sixth announcement, so the test waits for at least six and
        // compares just the first six.
        return announced.size() >= 6;
    }));
    std::vector<std::string> first;
    for (size_t i = 0; i < 6; ++i)
        first.push_back(announced[i].action);
    EXPECT_EQ(first, (std::vector<std::string>{"initialized", "analyticsDeviceID", "revenueID", "advertisingID",
                                               "userIDChanged", "recordAnalyticsRequest"}));
    EXPECT_EQ(announced[5].data["fieldName"], "deviceMake"); // the first device value made while building
    EXPECT_EQ(announced[1].data["id"], "IDFV2-AB-CD");
}

TEST_F(AnalyticsModuleTest, SessionIdsAreCountedAndPublishedOnce) {
    BusEvents bus;
    start();
    auto published = [&] {
        int n = 0;
        for (const auto& seen : bus.seen())
            n += seen.action == "sessionID";
        return n;
    };
    // getInteger gives an empty optional until the count is written; that compares unequal to 1,
    // so the poll simply goes on.
    ASSERT_TRUE(waitFor([&] { return prefs::getInteger("ulqSessionCount") == 1; }));
    EXPECT_EQ(analytics->getSessionID(), "S1");
    // A count of 2 after this would mean that a repeated answer with the same id was taken for a
    // new session.
    hostkit::runloop::testing::RunFor(60000); // the next tick brings the same id
    settle();
    EXPECT_EQ(prefs::getInteger("ulqSessionCount"), 1);
    // An answer that came before the handler was attached is published with the next one.
    EXPECT_TRUE(waitFor([&] { return published() >= 1; }));
    // Logged once the session id is known, so that its record can carry sess_id S1.
    analytics->logEvent("A", "x", "", "", 1, 2, {});
    hostkit::runloop::testing::RunFor(30000); // the heartbeat submits
    settle();
    // The submitted records reach the server over the network in real time.
    EXPECT_TRUE(waitFor([&] {
        // value() with a default copes with records that lack n or sess_id; plain indexing needs
        // the key to exist in a const object.
        for (const Json& r : records("main"))
            if (r.value("n", "") == "A" && r.value("sess_id", "") == "S1")
                return true;
        return false;
    }));
}

TEST_F(AnalyticsModuleTest, BadSessionAnswersAreLoggedAndRetried) {
    hostkit::log::Capture(true);
    // Four ways to fail: a body that is not JSON, a status code of 500 inside an HTTP 200, an HTTP
    // 503, and an error message without a code. Each must leave the session id empty.
    const std::pair<std::string, int> answers[] = {{"not json", 200}, {R"({"status": {"code": 500}})", 200},
                                                   {"{}", 503}, {R"({"status": {"errorMessage": "no"}})", 200}};
    for (const auto& [body, status] : answers) {
        sessionReply(body, status);
        start();
        settle();
        EXPECT_EQ(analytics->getSessionID(), "");
        // A fresh module per answer matters for the count: a running module reports a run of
        // failures once, so it takes four starts to get four lines.
        analytics.reset();
        settle();
    }
    int errors = 0;
    // rfind at position 0 tests just the start of the line, and a match adds 1.
    for (const hostkit::log::Line& line : hostkit::log::Take())
        errors += line.text.rfind("[UA] Session ID Error", 0) == 0;
    EXPECT_EQ(errors, 4);
    // The good answer comes last, to show that the failures before it leave nothing behind that
    // blocks a new id.
    sessionReply(R"({"status": {"code": 2000}, "data": {"sessionId": "S2"}})");
    start();
    ASSERT_TRUE(waitFor([&] { return analytics->getSessionID() == "S2"; }));
}

// A session service that keeps failing, over several requests, is reported
// once; once it answered, a new failure is reported again.
TEST_F(AnalyticsModuleTest, ASessionServiceThatKeepsFailingIsReportedOnceUntilItAnswers) {
    hostkit::log::Capture(true);
    // Relies on Take handing out just the lines logged since the last call: the second count below
    // is 1 again, not 2.
    const auto errors = [] {
        int n = 0;
        for (const hostkit::log::Line& line : hostkit::log::Take())
            n += line.text.rfind("[UA] Session ID Error", 0) == 0;
        return n;
    };
    // Coming to the foreground makes the module ask for a session id again; settle() lets that
    // answer be handled before the test changes the route.
    const auto foreground = [] {
        hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
        settle();
    };
    sessionReply("{}", 503);
    start();
    settle();
    // Together with the request from start() this makes four 503 answers. The error inside a 200
    // that follows is a different failure but belongs to the same run, so one line is expected for
    // all five.
    for (int i = 0; i < 3; ++i) foreground();
    sessionReply(R"({"status": {"errorMessage": "no"}})");
    foreground();
    EXPECT_EQ(errors(), 1);
    sessionReply(R"({"status": {"code": 2000}, "data": {"sessionId": "S2"}})");
    foreground();
    // The good answer must be applied before the route is broken again, since it is what ends the
    // first run of failures.
    ASSERT_TRUE(waitFor([&] { return analytics->getSessionID() == "S2"; }));
    sessionReply("{}", 503);
    foreground();
    foreground();
    EXPECT_EQ(errors(), 1);
}

TEST_F(AnalyticsModuleTest, BackgroundStopsTheSessionAndACrashIsReportedNextTime) {
    start();
    settle();
    hostkit::notify::Center::Default().Post(hostkit::notify::kDidEnterBackground);
    settle();
    EXPECT_EQ(analytics->getSessionID(), "");
    ASSERT_TRUE(waitFor([&] {
        const std::vector<std::string> all = kinds("main");
        return std::find(all.begin(), all.end(), "SESSION_STOP") != all.end();
    }));
    // An orderly stop removes this marker; one that is still present at the next start is what
    // counts as a crash.
    EXPECT_FALSE(prefs::has("SessionIsActive"));
    hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
    // One warning in this session; the crash record sent at the next start has to report it as
    // mem_warnings 1.
    hostkit::notify::Center::Default().Post(kUlqMemoryWarningNotification);
    EXPECT_EQ(prefs::getInteger("SessionIsActive"), 1);
    // The process ends here without a background transition.
    hostkit::prefs::testing::Forget();
    // No background notice comes before this, so the marker stays in the preferences for the next
    // start() to find.
    analytics.reset();
    settle();
    start();
    // The first APP_CRASH record decides a poll, and its whole json_data must match, so an extra
    // member would fail the test as well.
    ASSERT_TRUE(waitFor([&] {
        for (const Json& r : records("main"))
            if (kind(r) == "APP_CRASH")
                return r["json_data"] == Json{{"mem_warnings", 1}};
        return false;
    }));
    // The marker is gone once the crash is reported, so the same crash is not reported twice.
    EXPECT_FALSE(prefs::has("SessionIsActive"));
}

TEST_F(AnalyticsModuleTest, RevenueAndTypedEvents) {
    start();
    // The price is recorded in cents: 0.99 dollars gives v = 99, both in IAP_SUCCESS and in mtu.
    analytics->logInAppPurchaseInUSD(0.99, "pack", "", "", "", 1, 2, 3, {{"ft", Value(0)}});
    // The step number is padded to three digits and joined to the name: 7 and "intro" give
    // 007_intro.
    analytics->logTutorialStepCompleted("intro", 7, 10, {});
    // The currency picks the record: "raze" becomes TC_SINK with cur set to raze, while "hc"
    // becomes HC_SINK without a cur member.
    analytics->logCurrencySink(5, "raze", "", "", "", "", "", 0, 0, 0, {});
    analytics->logCurrencySink(5, "hc", "", "", "", "", "", 0, 0, 0, {});
    stopAndDeliver();
    // Keeps the last record of each kind. A kind that did not arrive reads as null, which fails
    // the comparisons with 99.
    std::map<std::string, Json> byKind;
    for (const Json& r : records("main"))
        byKind[kind(r)] = r;
    EXPECT_EQ(byKind["IAP_SUCCESS"]["v"], 99);
    EXPECT_EQ(byKind["mtu"]["v"], 99);
    EXPECT_FALSE(byKind["mtu"]["json_data"].contains("game_id"));
    EXPECT_EQ(byKind["TUTORIAL_STEP_COMPLETED"]["json_data"]["tid"], "007_intro");
    EXPECT_EQ(byKind["TC_SINK"]["json_data"]["cur"], "raze");
    EXPECT_FALSE(byKind["HC_SINK"]["json_data"].contains("cur"));
    // The pps stream gets an mtu copy with a game_id, which the record on the main stream must not
    // have. The event_type test comes first so that the other members are read just from mtu
    // records, as indexing a const Json needs an existing key.
    bool copy = false;
    for (const Json& r : records("pps"))
        copy |= r.value("event_type", "") == "mtu" && r["json_data"]["game_id"] == "Qv3" && r["v"] == 99;
    EXPECT_TRUE(copy);
    const auto firebase = hostkit::record::Calls("sim.analytics");
    // Both sinks end as the same Firebase event, hence two calls. The LogEvent test comes before
    // Find, whose result is used unchecked.
    int spend = 0;
    for (const auto& call : firebase)
        spend += call.name == "LogEvent" && call.args.Find("name")->AsText() == "spend_virtual_currency";
    EXPECT_EQ(spend, 2);
}

TEST_F(AnalyticsModuleTest, UsageSharingOffPassesOnlyCriticalCustomEvents) {
    start();
    analytics->setCustomProperties({{"usageSharing", Value("false")}}); // a text reads false
    // A is listed in the configuration's criticalEvents and B is not, so A alone may pass while
    // usage sharing is off.
    analytics->logEvent("A", "", "", "", 0, 0, {});
    analytics->logEvent("B", "", "", "", 0, 0, {});
    stopAndDeliver();
    std::vector<std::string> names;
    // Records without n are skipped before the index below, which needs the key to exist.
    for (const Json& r : records("main"))
        if (r["event_type"] == "evt" && r.contains("n"))
            names.push_back(r["n"]);
    EXPECT_EQ(names, std::vector<std::string>{"A"});
    EXPECT_EQ(prefs::getText("usageSharing"), "false");
}

TEST_F(AnalyticsModuleTest, CustomPropertiesAndTargetedAds) {
    BusEvents bus;
    start();
    ValueMap props = analytics->getCustomProperties();
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props["usageSharing"]->type(), 2);
    EXPECT_TRUE(props["internalTargetedAds"]->boolValue());
    // Off and on in one go, with no settle() between them: listeners must hear the on state and no
    // off.
    analytics->setCustomProperties({{"internalTargetedAds", Value(false)}});
    analytics->setCustomProperties({{"internalTargetedAds", Value(true)}});
    settle();
    ASSERT_TRUE(waitFor([&] {
        for (const auto& a : bus.actions())
            if (a == "internalTargetedAdsOn")
                return true;
        return false;
    }));
    // Counted after the on event has been seen, so an off published before it would already be in
    // the list.
    int off = 0;
    for (const auto& a : bus.actions())
        off += a == "internalTargetedAdsOff";
    EXPECT_EQ(off, 0);
}

TEST_F(AnalyticsModuleTest, GeoAnswerFillsTheGeoLocation) {
    start();
    // The location object is there before the answer comes, and its members are filled later; that
    // is why the poll can read countryCode without a null check.
    ASSERT_TRUE(waitFor([&] { return analytics->getGeoLocation()->countryCode == "DE"; }));
    EXPECT_EQ(analytics->getGeoLocation()->ipAddress, "1.2.3.4");
    // The last matching request is kept. If none was sent, target stays empty and both checks
    // fail.
    std::string target;
    for (const auto& request : server.Requests())
        if (request.target.rfind("/geoservice/", 0) == 0)
            target = request.target;
    EXPECT_NE(target.find("s=IDFV2-AB-CD"), std::string::npos);
    EXPECT_NE(target.find("gameId=Qv3"), std::string::npos);
}

TEST_F(AnalyticsModuleTest, OutsideValuesCannotAddParametersOrSegments) {
    // The device id is built from this at start-up, so it must be set first. a/b&c=d? is
    // upper-cased to A/B&C=D?, then / becomes %2F, & becomes %26, = becomes %3D and ? becomes %3F,
    // which keeps the value within one path segment.
    hostkit::settings::Override("device.idfv", "a/b&c=d?");
    start();
    settle();
    bool escaped = false;
    for (const auto& request : server.Requests()) {
        escaped |= request.target.rfind("/v1/sessions/games/Qv3/devices/IDFV2-A%2FB%26C%3DD%3F", 0) == 0;
        EXPECT_EQ(request.target.find("&c="), std::string::npos);
    }
    EXPECT_TRUE(escaped);
}

TEST_F(AnalyticsModuleTest, AnInertModuleTouchesNothing) {
    // This switch sits under csdk.disabled and turns the whole module off; the disabled object
    // inside csdk.ulqAnalytics turns off single features.
    start(Json::parse(R"({"csdk": {"disabled": {"ulqAnalytics": true}}})"));
    EXPECT_EQ(analytics->getAnalyticsDeviceID(), "");
    EXPECT_EQ(analytics->getRevenueID(), "");
    EXPECT_TRUE(analytics->getCustomProperties().empty());
    EXPECT_EQ(analytics->getGeoLocation(), nullptr);
    EXPECT_FALSE(analytics->perfSampleAction("APP_PERFORMANCE", PerfAction::Pause));
    // An inert module reports -1 in these values, which tells it apart from an active module
    // without a sampler, where they are 0.
    const UlqPerfMeasure values = analytics->perfGetValues();
    for (double v : {values.latestFPS, values.averageFPS, values.minFPS, values.maxFPS, values.elapsedMs,
                     values.startMemory, values.maxMemory, values.currentMemory})
        EXPECT_EQ(v, -1);
    // Logging must have no effect either: the checks below find no install mark in the preferences
    // and no keychain item.
    analytics->logEvent("A", "", "", "", 0, 0, {});
    EXPECT_FALSE(prefs::has("APP_INSTALLED"));
    EXPECT_TRUE(hostkit::keychain::List({"com.ulq.ulqanalytics", "", "", "", {}}).empty());
}

TEST_F(AnalyticsModuleTest, DeviceValueRequestIdsAndIdentities) {
    // Pins the id for one fixed set of inputs, so a change in how they are joined or hashed shows
    // up here. The function is static and needs no running module.
    EXPECT_EQ(UlqAnalyticsReal::buildRequestIdHash("Qv3", "", "deviceModel", "string", "iPhone12,1", "D1"),
              "95f2df685405492ad0ee0f1c48bc15bb");
    start();
    BusEvents bus;
    // An empty idKey adds nothing: x must not appear in the identity record compared below.
    BusEvents::send("#csdk.ulqAnalytics", "addIdentity", Json{{"idKey", ""}, {"idValue", "x"}});
    BusEvents::send("#csdk.ulqAnalytics.pinpoint", "setPushToken", Json{{"val", "T"}});
    // The stream must hold a record before the [0] below is valid.
    ASSERT_TRUE(waitFor([&] { return !records("ids").empty(); }));
    const Json identity = records("ids")[0]["json_data"];
    EXPECT_EQ(identity, Json::parse(R"({"idfa": "00000000-0000-0000-0000-000000000000", "idfv": "AB-CD",
                                        "att_status": "NotDetermined", "opt_out": "1"})"));
    ASSERT_TRUE(waitFor([&] {
        for (const Json& r : records("pps"))
            if (r.value("st1", "") == "MKT")
                return true;
        return false;
    }));
    // The MKT record reaches the pps stream, but an MKT value must not be announced to other
    // modules as a recordAnalyticsRequest.
    for (const auto& seen : bus.seen()) {
        if (seen.action == "recordAnalyticsRequest") {
            EXPECT_NE(seen.data["association"], "MKT");
        }
    }
}

} // namespace
} // namespace ulqanalytics::testing

namespace ulqanalytics::testing {
namespace {

// The services core's routing logic turns the ads module's "advertisementShown"
// into the analytics command that records the impression.
TEST_F(ModuleTest, AnAdShownOnTheAdsChannelEndsAsAnImpressionRecord) {
    start();
    // Where the values end up: placement in n, adType in st3, and extra.item in reward_item.
    BusEvents::send("#csdk.ulqAds.evt", "advertisementShown",
                    {{"placement", "boost"},
                     {"adType", "rewardedInterstitial"},
                     {"network", "max"},
                     {"extra", {{"publisher_revenue", 0.0123}, {"item", "coins"}, {"amount", 5}}}});
    hostkit::runloop::testing::RunFor(30000); // the heartbeat submits
    ASSERT_TRUE(waitFor([&] {
        for (const Json& r : records("main"))
            if (kind(r) == "AD_IMPRESSION")
                return true;
        // The command may be handled after a heartbeat has passed, so a failed poll moves
        // simulated time by another 30 seconds and gives the next heartbeat a chance to submit the
        // record.
        hostkit::runloop::testing::RunFor(30000);
        return false;
    }));
    for (const Json& r : records("main"))
        if (kind(r) == "AD_IMPRESSION") {
            EXPECT_EQ(r["n"], "boost");
            EXPECT_EQ(r["st3"], "rewardedInterstitial");
            // 0.0123 times 100. Comparing the printed text also catches rounding leftovers such as
            // 1.2300000000000002.
            EXPECT_EQ(r["v"].dump(), "1.23");
            EXPECT_EQ(r["json_data"]["network"], "max");
            EXPECT_EQ(r["json_data"]["reward_item"], "coins");
        }
}

} // namespace
} // namespace ulqanalytics::testing

namespace ulqanalytics::testing {
namespace {

TEST_F(ModuleTest, WithoutASamplerThePerformanceValuesAreZeros) {
    // Merging keeps the fixture's other disabled flags, so the module itself is active and lacks
    // just its sampler.
    start(Json::parse(R"({"csdk": {"ulqAnalytics": {"disabled": {"performance": true}}}})"));
    const UlqPerfMeasure values = analytics->perfGetValues();
    for (double v : {values.latestFPS, values.averageFPS, values.minFPS, values.maxFPS, values.elapsedMs,
                     values.startMemory, values.maxMemory, values.currentMemory})
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(analytics->perfSampleAction("APP_PERFORMANCE", PerfAction::Pause));
}

} // namespace
} // namespace ulqanalytics::testing

namespace ulqanalytics::testing {
namespace {

TEST_F(ModuleTest, WronglyTypedPreferencesDamagedKeychainAndBadRepliesNeverCrash) {
    hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard");
    // The keys are the module's own but the types are wrong: revid is normally text and
    // ulqSessionCount a number, and here it is the other way round.
    standard->Set("revid", int32_t(5));
    standard->Set("revidSynced", true);
    standard->Set("ulqSessionCount", std::string("many"));
    standard->Set("usageSharing", int32_t(0));
    standard->Set("SessionIsActive", std::string("x"));
    standard->Set("AppLaunchSampleTick", std::string("y"));
    standard->Set("INSTALL_TIMESTAMP", std::vector<uint8_t>{1, 2});
    // The folder has to exist before the keychain file can be written into it.
    hostkit::fs::MakeFolders(roots.Data() + "/Library");
    const std::string garbage = "\x01{\"items\": [tr";
    // Fatal on failure, because without the damaged file in place the rest would not cover a
    // damaged keychain.
    ASSERT_TRUE(hostkit::fs::WriteFileAtomic(hostkit::keychain::FilePath(),
                                             {reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size()})
                    .ok());
    // Cut off in the middle of a key, so the body arrives but does not parse as JSON.
    hostkit::testing::Reply truncated;
    truncated.body = R"({"ipaddress": "1.2.3.4", "isoc)";
    server.Route("GET", "/geoservice/v2/publishdetailed", truncated);
    sessionReply("\x7f\x45\x4c\x46 random");
    start();
    settle();
    // With no readable keychain item, the id is built again from the idfv.
    EXPECT_EQ(analytics->getAnalyticsDeviceID(), "IDFV2-AB-CD");
    EXPECT_EQ(analytics->getSessionID(), "");
    // Checks just that some id exists, whatever became of the stored 5.
    EXPECT_FALSE(analytics->getRevenueID().empty());
    ASSERT_TRUE(waitFor([&] { return !records("main").empty(); }));
}

} // namespace
} // namespace ulqanalytics::testing

namespace ulqanalytics::testing {
namespace {

TEST_F(ModuleTest, AnAnswerAfterTheBackgroundIsNotApplied) {
    hostkit::testing::Reply held;
    // The server keeps the reply back until Release(), which lets the test put the background
    // change between the request and its answer.
    held.hold = true;
    held.body = R"({"status": {"code": 2000}, "data": {"sessionId": "LATE"}})";
    server.Route("GET", kSessionPath, held);
    start();
    // The request must be in flight before the app goes to the background, or there would be no
    // late answer to test.
    ASSERT_TRUE(waitFor([&] { return server.Held() >= 1; }));
    hostkit::notify::Center::Default().Post(hostkit::notify::kDidEnterBackground);
    // Requests made from here on get their answer at once instead of being held as well.
    sessionReply(R"({"status": {"code": 2000}, "data": {"sessionId": "LATE"}})");
    server.Release();
    settle();
    EXPECT_EQ(analytics->getSessionID(), "");
    // An empty optional, not 0: the late answer must not have written a count at all.
    EXPECT_FALSE(prefs::getInteger("ulqSessionCount").has_value());
    EXPECT_EQ(hostkit::app::sim::BackgroundTasks(), 0u); // the stop's submit is over
}

} // namespace
} // namespace ulqanalytics::testing
