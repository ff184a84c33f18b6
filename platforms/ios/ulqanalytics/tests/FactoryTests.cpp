/*
 * Checks how the module is put together: which device id is chosen and stored, what the runtime
 * defaults hold on a first and a later launch, and how configuration texts and bus answers shape
 * the module that createUlqAnalyticsIOS returns. The device id tests call the factory's static
 * functions directly, on overridden settings and a test clock. The others build a whole module and
 * look at its getters, at the records that reach the stream or at the calls noted under
 * "sim.analytics". Delivery is asynchronous, so those tests poll with waitFor or settle before
 * they assert.
 */
#include "platforms/ios/ulqanalytics/tests/ModuleFixture.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/record/Record.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsFactory.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsKeychainStorage.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsPrefs.h"
#include "hostkit/testing/BuildPath.h"

#include <nlohmann/json.hpp>
using hostkit::testing::BuildPath;


namespace ulqanalytics::testing {
namespace {

class DeviceIdTest : public hostkit::testing::HostTest {};

// A stored id wins unless it is all zeros. In the second row the zeros give way to the vendor id,
// which comes back upper-cased and prefixed as IDFV2-AB-CD. The advertising id is taken only in
// the 13.0 row that has tracking allowed and a non-zero value; on 14.0 it is passed over even with
// tracking true. The uuid is the last resort.
TEST_F(DeviceIdTest, ChoiceOfTheDeviceId) {
    struct Case {
        const char* system;
        Text stored, idfa;
        bool tracking;
        Text idfv, uuid, expected;
    };
    const std::string zeros = "00000000-0000-0000-0000-000000000000";
    const Case cases[] = {
        {"14.0", std::string("KEPT"), std::nullopt, false, std::string("v"), std::nullopt, std::string("KEPT")},
        {"14.0", zeros, std::nullopt, true, std::string("ab-cd"), std::nullopt, std::string("IDFV2-AB-CD")},
        {"14.0", std::nullopt, std::string("A1"), true, std::nullopt, std::string("u1"), std::string("UUID2-U1")},
        {"13.0", std::nullopt, std::string("a1"), true, std::string("v"), std::nullopt, std::string("A1")},
        {"13.0", std::nullopt, std::string("a1"), false, std::string("v"), std::nullopt, std::string("IDFV-V")},
        {"13.0", std::nullopt, zeros, true, std::nullopt, std::string("u"), std::string("UUID-U")},
        {"13.0", std::nullopt, zeros, true, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        hostkit::settings::Override("device.systemVersion", c.system);
        UlqAnalyticsKeychainStorage keychain("test");
        // A stored id takes precedence, so without this reset the id kept by one row could decide
        // the next.
        keychain.resetEntries();
        // The value comes first and the key second; "s" is also the key under which the chosen id
        // is looked up below.
        if (c.stored)
            keychain.putString(*c.stored, "s");
        EXPECT_EQ(UlqAnalyticsFactory::getDeviceIdFromStorage(keychain, c.idfa, c.tracking, c.idfv, c.uuid), c.expected)
            << c.system << " " << c.idfa.value_or("-");
        // A chosen id must also have been stored, so that the next lookup gives the same one. The
        // last row has no usable source and expects no id at all.
        if (c.expected) {
            EXPECT_EQ(keychain.stringForKey("s"), c.expected);
        }
    }
    // All zeros and an empty text both count as no id, while one other digit, as in 0-1, is enough
    // to make a real one.
    EXPECT_TRUE(UlqAnalyticsFactory::isEmptyId(zeros));
    EXPECT_TRUE(UlqAnalyticsFactory::isEmptyId(std::string()));
    EXPECT_FALSE(UlqAnalyticsFactory::isEmptyId(std::string("0-1")));
}

TEST_F(DeviceIdTest, RuntimeDefaultsAndLaunchTimes) {
    hostkit::clock::testing::SetWall(1000.0);
    hostkit::settings::Override("privacy.att", 3);
    hostkit::settings::Override("device.carrier", {{"name", "Carrier"}});
    // The call stores as well as reads: it keeps the install and launch times, so calling it again
    // in the same process acts as a second launch.
    Json first = UlqAnalyticsFactory::defaultRuntimeConfig();
    EXPECT_EQ(first["applicationFirstLaunch"], true);
    EXPECT_EQ(first["installTimestamp"], 1000);
    EXPECT_EQ(first["lastLaunchTimestamp"], 0);
    EXPECT_EQ(first["advertisingTrackingLimited"], 0);
    EXPECT_EQ(first["carrierName"], "Carrier");
    EXPECT_EQ(first["sdkVersion"], "7.0.4-20cd20d");
    EXPECT_FALSE(first.contains("memoryWarningCount"));
    // Advance takes milliseconds while the wall clock is in seconds, so 1000 plus 5000 ms gives
    // the launchTimestamp of 1005 below.
    hostkit::clock::testing::Advance(5000);
    // The value found under this key becomes memoryWarningCount, and the key is then removed, so
    // the same count is not reported again.
    prefs::setInteger("SessionIsActive", 2);
    Json second = UlqAnalyticsFactory::defaultRuntimeConfig();
    EXPECT_EQ(second["applicationFirstLaunch"], false);
    EXPECT_EQ(second["installTimestamp"], 1000);
    EXPECT_EQ(second["lastLaunchTimestamp"], 1000);
    EXPECT_EQ(second["launchTimestamp"], 1005);
    EXPECT_EQ(second["memoryWarningCount"], 2);
    EXPECT_FALSE(prefs::has("SessionIsActive"));
    EXPECT_EQ(second["analyticsDeviceIdentifier"], first["analyticsDeviceIdentifier"]);
}

class FactoryTest : public ModuleTest {};

TEST_F(FactoryTest, HostRuntimeValuesWinAndCommentsAreAllowed) {
    Json c = config();
    const std::string text = "// the game's configuration\n" + c.dump();
    // The host's sdkVersion replaces the default and shows up as kt_v in the record. The entry
    // with the empty key must not keep the module from starting.
    analytics = createUlqAnalyticsIOS(text, {{"sdkVersion", Value("9.9")}, {"", Value("skipped")}});
    ASSERT_TRUE(waitFor([&] { return !streams.Records("main").empty(); }));
    EXPECT_EQ(Json::parse(streams.Records("main")[0])["kt_v"], "9.9");
    EXPECT_EQ(analytics->getAnalyticsApplicationName(), "Qv3");
    EXPECT_EQ(analytics->getAnalyticsEnvironment(), "QA");
}

TEST_F(FactoryTest, FirebaseWaitsForTheBusConfigurationAndTakesOnlyTheFirst) {
    BusEvents bus;
    Json patch = Json::parse(R"({"csdk": {"ulqAnalytics": {"disabled": {"configUpdate": false, "eventBus": "true"},
                                                            "configUpdate": {"timeoutInSec": 0}}}})");
    start(patch);
    // Logged before any configuration has been answered, so the call has to be kept and passed on
    // later: it is expected as the first one after reconfigure.
    analytics->logCurrencySource(3, "gold", "", "", "", "", "", 0, 0, 0, {});
    ASSERT_TRUE(waitFor([&] {
        for (const auto& a : bus.actions())
            if (a == "configRequested")
                return true;
        return false;
    }));
    BusEvents::send("#csdk.ulqAnalytics", "reconfigure",
                    {{"jsonConfig", R"({"csdk": {"ulqAnalytics": {"disabled": {"firebase": false}}}})"},
                     {"source", "remote"}});
    ASSERT_TRUE(waitFor([&] { return !hostkit::record::Calls("sim.analytics").empty(); }));
    const auto calls = hostkit::record::Calls("sim.analytics");
    EXPECT_EQ(calls[0].args.Find("name")->AsText(), "earn_virtual_currency");
    // A later answer changes nothing.
    BusEvents::send("#csdk.ulqAnalytics", "reconfigure",
                    {{"jsonConfig", R"({"csdk": {"ulqAnalytics": {"disabled": {"firebase": true}}}})"}});
    // The second answer switches Firebase off, yet this call must still arrive, as number two;
    // that proves the answer was ignored.
    analytics->logCurrencySource(4, "gold", "", "", "", "", "", 0, 0, 0, {});
    EXPECT_TRUE(waitFor([&] { return hostkit::record::Calls("sim.analytics").size() == 2; }));
}

TEST_F(FactoryTest, TheBridgeIsSetUpOnceByAnswerOrTimeout) {
    Json patch = Json::parse(R"({"csdk": {"ulqAnalytics": {"disabled": {"configUpdate": false}}}})");
    start(patch);
    analytics->logCurrencySource(3, "gold", "", "", "", "", "", 0, 0, 0, {});
    settle();
    // Whichever comes first, the services' answer or the time-out, sets the
    // bridge up once.
    hostkit::runloop::testing::RunFor(3000);
    settle();
    // The call made before the set-up must come through exactly once; a count of 0 would mean it
    // was lost and 2 that it was replayed.
    EXPECT_EQ(hostkit::record::Calls("sim.analytics").size(), 1u);
}

TEST_F(FactoryTest, BadConfigurationTextsAndRuntimeValues) {
    for (const char* text : {"", "{", "[1,2]", "null", "{\"csdk\": 5}", "/* only a comment", "\"text\""}) {
        // Both runtime values have the wrong kind, a text for a boolean and a fraction for a
        // count, and must not stop the module from being built.
        analytics = createUlqAnalyticsIOS(text, {{"applicationFirstLaunch", Value("yes")}, {"memoryWarningCount", Value(2.5)}});
        EXPECT_EQ(analytics->getAnalyticsEnvironment(), "PROD") << text;
        // The old module goes and its pending work settles before the next text is tried, so two
        // modules do not overlap.
        analytics.reset();
        settle();
    }
}

} // namespace
} // namespace ulqanalytics::testing

namespace ulqanalytics::testing {
namespace {

TEST_F(FactoryTest, TheShippedConfigurationBuildsAProductionModule) {
    const std::optional<hostkit::fs::Bytes> bytes =
        hostkit::fs::ReadFile(BuildPath("ULQANALYTICS_CONTENT_DIR") + "/services/ulqanalytics.json");
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    // This parse does not accept comments, so one in the shipped file would throw and fail the
    // test here.
    const Json shipped = Json::parse(text);
    EXPECT_EQ(UlqAnalyticsConfigUtil::getString(shipped, "csdk.ulqAnalytics.ulqAnalytics.applicationName"), "Qv3");
    const std::optional<hostkit::fs::Bytes> host =
        hostkit::fs::ReadFile(BuildPath("ULQANALYTICS_CONTENT_DIR") + "/host/settings.json");
    ASSERT_TRUE(host);
    const Json settings = Json::parse(host->begin(), host->end());
    EXPECT_TRUE(settings["ulqanalytics"]["defaults"]["prod"].contains("streamName"));
    // No runtime values are handed over, so the device id checked below has to come from the
    // factory's own defaults.
    analytics = createUlqAnalyticsIOS(text, {});
    EXPECT_EQ(analytics->getAnalyticsEnvironment(), "PROD");
    EXPECT_EQ(analytics->getAnalyticsApplicationName(), "Qv3");
    EXPECT_FALSE(analytics->getAnalyticsDeviceID().empty());
}

} // namespace
} // namespace ulqanalytics::testing
