/*
 * Checks the helper functions and small stores of the analytics module, mostly as tables of input
 * and expected result. The first tests are pure: they read configs by dotted path, convert money,
 * and minify, clean and write JSON. Those on DeviceFactsTest run on the simulated host, where
 * settings overrides supply the device facts and the keychain and string store keep state between
 * calls. Much of what is pinned down is behaviour on null, missing, mistyped or malformed input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "hostkit/keychain/Keychain.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsKeychainStorage.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsStringStore.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace ulqanalytics {
namespace {

using Util = UlqAnalyticsConfigUtil;

TEST(ConfigUtilTest, PathsDefaultsAndWrongKinds) {
    const Json config = Json::parse(R"({"csdk": {"ulqAnalytics": {"disabled": {"eventBus": "true", "x": 1, "n": null},
        "name": "Qv3", "size": 5.7, "list": [1], "dict": {"k": 2}}}, "a": "text"})");
    EXPECT_FALSE(Util::getBoolean(config, "csdk.ulqAnalytics.disabled.eventBus", true)); // a text never reads true
    EXPECT_TRUE(Util::getBoolean(config, "csdk.ulqAnalytics.disabled.x", false));
    EXPECT_TRUE(Util::getBoolean(config, "csdk.ulqAnalytics.disabled.n", true)); // null: the default
    EXPECT_TRUE(Util::getBoolean(config, "csdk.ulqAnalytics.disabled.missing", true));
    EXPECT_EQ(Util::getString(config, "a.b", "d"), "d"); // through a text: the default
    EXPECT_EQ(Util::getString(config, "csdk.ulqAnalytics.name"), "Qv3");
    // A value of the wrong kind gives no result at all; the default is for missing or null values
    // and paths that cannot be followed.
    EXPECT_EQ(Util::getString(config, "csdk.ulqAnalytics.size", "d"), std::nullopt);
    // The fraction is cut off, so 5.7 gives 5. A text reads as 0 below, not as the default of 9.
    EXPECT_EQ(Util::getLongLong(config, "csdk.ulqAnalytics.size", 9), 5);
    EXPECT_EQ(Util::getLongLong(config, "csdk.ulqAnalytics.name", 9), 0);
    EXPECT_DOUBLE_EQ(Util::getDouble(config, "csdk.ulqAnalytics.size", 0), 5.7);
    EXPECT_EQ(Util::getArray(config, "csdk.ulqAnalytics.list"), Json::array({1}));
    EXPECT_EQ(Util::getArray(config, "csdk.ulqAnalytics.dict"), std::nullopt);
    EXPECT_EQ(Util::getDictionary(config, "csdk.ulqAnalytics.dict")->at("k"), 2);
    // A null config acts like a missing path and gives the default.
    EXPECT_EQ(Util::getBoolean(nullptr, "a", true), true);
}

TEST(ConfigUtilTest, DecimalNumbersAreExact) {
    const Json config = Json::parse(R"({"a": 0.1, "b": "0.1", "c": 1.0049, "d": 1234.5})");
    const std::optional<UlqDecimal> tenth = Util::getDecimalNumber(&config, "a");
    ASSERT_TRUE(tenth);
    // The arguments are the digits and the number of decimal places: (1, 1) is 0.1 and (-5, 2) is
    // -0.05.
    EXPECT_EQ(*tenth, UlqDecimal(1, 1));
    EXPECT_EQ(tenth->toString(), "0.1");
    // Text is not converted, even when it looks like a number.
    EXPECT_FALSE(Util::getDecimalNumber(&config, "b"));
    EXPECT_EQ(Util::getDecimalNumber(&config, "c")->toString(), "1.0049");
    EXPECT_EQ(Util::getDecimalNumber(&config, "d")->toString(), "1234.5");
    // The decimal form keeps parts of a cent: 0.0123 dollars are 1.23 cents.
    EXPECT_EQ(UlqAnalytics_usdToCents_inDecimal(UlqDecimal::fromDouble(0.0123))->toString(), "1.23");
    EXPECT_EQ(UlqDecimal(-5, 2).toString(), "-0.05");
}

TEST(UtilTest, CentsTruncateAfterAddingAHalf) {
    // The result is usd * 100 + 0.5 cut towards zero. -0.25 becomes -24.5 and so -24. 1.005 * 100
    // falls just below 100.5 in binary, so it gives 100, while 1.995 reaches 200.
    const std::pair<double, int64_t> cases[] = {{4.99, 499}, {1.995, 200}, {1.005, 100}, {0.0049, 0},
                                                {0.5, 50},   {-0.25, -24}, {0.99, 99}};
    for (auto [usd, cents] : cases)
        EXPECT_EQ(UlqAnalytics_usdToCents(usd), cents) << usd;
    // Neither value fits an integer: NaN gives 0 and a huge amount stops at the largest int64_t.
    EXPECT_EQ(UlqAnalytics_usdToCents(std::nan("")), 0);
    EXPECT_EQ(UlqAnalytics_usdToCents(1e300), INT64_MAX);
}

TEST(UtilTest, MinifyDropsCommentsAndSpaceOutsideStrings) {
    // The string holds both a comment mark and an escaped quote. The quote must not end the
    // string, or the text after it would be taken for a comment.
    const std::string text = "{ \"a b\" : \"x // \\\" y\" , // line\n /* block */ \"c\" : 1 }";
    EXPECT_EQ(UlqAnalytics_jsonMinify(text), "{\"a b\":\"x // \\\" y\",\"c\":1}");
    // An unclosed block comment swallows the rest of the input.
    EXPECT_EQ(UlqAnalytics_jsonMinify("{\"a\":1} /* open"), "{\"a\":1}");
    // The input ends right after a backslash within an open string, so there is no escaped
    // character left to read.
    EXPECT_EQ(UlqAnalytics_jsonMinify("\"unterminated \\"), "\"unterminated \\");
    EXPECT_EQ(UlqAnalytics_jsonMinify("a/b"), "a/b");
    EXPECT_EQ(UlqAnalytics_jsonMinify(std::nullopt), std::nullopt);
}

TEST(UtilTest, SanitiseKeepsOnlyContent) {
    const Json dirty = Json::parse(R"({"s": "", "d": {"n": null}, "a": [], "t": true, "f": 2.5, "l": [{}],
        "nested": {"x": "", "y": false, "z": [null, true]}, "n": null})");
    const Json clean = UlqAnalytics_sanitizeDictionary(dirty);
    // "d" goes as well, since it is empty once its null is removed. Arrays keep their items, so
    // [{}] and the null in "z" survive; only booleans inside them turn into 1 or 0.
    EXPECT_EQ(clean, Json::parse(R"({"t": 1, "f": 2.5, "l": [{}], "nested": {"y": 0, "z": [null, 1]}})"));
}

TEST(UtilTest, JsonHelpersNeverThrow) {
    // Valid JSON, but a bare number is neither an object nor an array. Arrays are accepted, as
    // "[1]" shows.
    EXPECT_FALSE(UlqAnalytics_parseJsonObject("12"));
    EXPECT_FALSE(UlqAnalytics_parseJsonObject("{\"a\":"));
    EXPECT_TRUE(UlqAnalytics_parseJsonObject("[1]"));
    // The byte FF is never valid in UTF-8 and is written as the replacement character U+FFFD.
    EXPECT_EQ(UlqAnalytics_toJsonString(Json{{"k", std::string("\xff")}}), "{\"k\":\"\xEF\xBF\xBD\"}");
    EXPECT_EQ(UlqAnalytics_awsRegionToInt("eu-west-2"), 0);
    EXPECT_NE(UlqAnalytics_awsRegionToInt("ap-southeast-2"), 0);
}

// Records are written without nlohmann's serialiser but must read exactly as
// its compact dump with invalid UTF-8 replaced: peers and stored files rely on
// that text.
TEST(UtilTest, JsonStringIsNlohmannsDump) {
    // Picks the places where a hand-written serialiser can differ: negative zero, exponents, the
    // ends of the 64-bit ranges, control characters, and broken UTF-8 in both values and keys. NaN
    // and infinity come out as null in nlohmann's dump.
    const Json values[] = {
        Json::parse(R"({"z": 1, "a": [true, false, null, -0.0, 1e300, 2.5, 1e-7, 100.0, [], {}],
            "m": {"k": "v", "e": ""}, "big": 18446744073709551615, "min": -9223372036854775808})"),
        Json{{"quote\"back\\slash", "tab\tnew\nline\x01\x7f"}, {"utf", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}},
        Json{{"bad", std::string("a\xff\xc3" "b\xe2\x82")}, {std::string("k\x80"), 1}},
        Json{{"d", 0.1}, {"n", std::nan("")}, {"i", std::numeric_limits<double>::infinity()}, {"f", 95.5}},
        Json::array(), Json::object(), Json("plain"), Json(12), Json(nullptr),
    };
    // On failure the expected text is printed with non-ASCII characters escaped, so that
    // differences can be seen.
    for (const Json& value : values)
        EXPECT_EQ(UlqAnalytics_toJsonString(value), value.dump(-1, ' ', false, Json::error_handler_t::replace))
            << value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

class DeviceFactsTest : public hostkit::testing::HostTest {};

TEST_F(DeviceFactsTest, FactsAndTrackingStatus) {
    // 3 GiB divided by 1048576 is 3072. The LL suffix is needed because 3 << 30 does not fit a
    // 32-bit int.
    hostkit::settings::Override("device.memory", 3LL << 30);
    EXPECT_EQ(UlqAnalytics_physicalMemoryString(), "3072");
    EXPECT_EQ(UlqAnalytics_screenString(), "2048x1536");
    hostkit::settings::Override("device.gpu", nullptr);
    EXPECT_TRUE(UlqAnalytics_gpuData().empty());
    hostkit::settings::Override("device.systemVersion", "14.2");
    hostkit::settings::Override("privacy.att", 3);
    EXPECT_EQ(UlqAnalytics_getAppTrackingAuthorizationStatus(), "Authorized");
    EXPECT_TRUE(UlqAnalytics_isAppTrackingAuthorized());
    // The status is still 3 here, yet with tracking support absent it is no longer consulted.
    hostkit::settings::Override("privacy.attPresent", false);
    EXPECT_EQ(UlqAnalytics_getAppTrackingAuthorizationStatus(), "undefined");
    EXPECT_FALSE(UlqAnalytics_isAppTrackingAuthorized());
    EXPECT_EQ(UlqAnalytics_configGetAnalyticsEnvironment(Json{{"build", {{"development", true}}}}), "QA");
    EXPECT_EQ(UlqAnalytics_configGetAnalyticsEnvironment(Json::object()), "PROD");
}

TEST_F(DeviceFactsTest, KeychainUpdatesADuplicateInPlace) {
    UlqAnalyticsKeychainStorage storage("com.ulq.ulqanalytics");
    // The value comes first and the key second. Four puts leave two items, because "B" replaces
    // "A" under the key "s".
    storage.putString("A", "s");
    storage.putString("A", "s");
    storage.putString("B", "s");
    storage.putString("C", "t");
    EXPECT_EQ(hostkit::keychain::List({"com.ulq.ulqanalytics", "", "", "", {}}).size(), 2u);
    EXPECT_EQ(storage.stringForKey("s"), "B");
    EXPECT_EQ(storage.allEntries(), (std::map<std::string, std::string>{{"s", "B"}, {"t", "C"}}));
    // Entries belong to a service name, so a storage with another name does not find them.
    EXPECT_EQ(UlqAnalyticsKeychainStorage("other").stringForKey("s"), std::nullopt);
    storage.resetEntries();
    EXPECT_TRUE(storage.allEntries().empty());
}

TEST_F(DeviceFactsTest, StringStoreNamesAndBadKeys) {
    hostkit::log::Capture(true);
    // The store is static, so this test opens it and destroys it again at the end.
    UlqAnalyticsStringStore::init();
    UlqAnalyticsStringStore::set(UlqAnalyticsStringStore::RevID, "R1");
    EXPECT_EQ(UlqAnalyticsStringStore::getWithString("RevID"), "R1");
    // A valid key with no value returns the given default; the invalid key 7 returns nothing and
    // leaves a log line.
    EXPECT_EQ(UlqAnalyticsStringStore::get(UlqAnalyticsStringStore::SessionID, "none"), "none");
    EXPECT_EQ(UlqAnalyticsStringStore::get(7), std::nullopt);
    bool logged = false;
    for (const hostkit::log::Line& line : hostkit::log::Take())
        logged |= line.text == "StringStore: Invalid Key: 7";
    EXPECT_TRUE(logged);
    UlqAnalyticsStringStore::destroy();
}

} // namespace
} // namespace ulqanalytics
