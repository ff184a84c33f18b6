#include <random>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Overlay.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"

namespace ulqads {
namespace {

using testing::AdsTest;
using UtilTest = AdsTest;

Json J(const char* text) { return Json::parse(text); }

TEST_F(UtilTest, DottedLookupsReadTypesStrictlyAndTruthValuesAsNumbers) {
    struct Case {
        const char* dictionary;
        const char* path;
        bool def;
        bool expected;
    };
    const Case booleans[] = {
        {R"({"a": {"b": "true"}})", "a.b", true, false}, // a text never counts as a truth value
        {R"({"a": null})", "a", true, true},
        {R"({})", "a.b", true, true},
        {R"({"a": 1})", "a", false, true},
        {R"({"a": 0.0})", "a", true, false},
        {R"({"a": true})", "a", false, true},
        {R"({"a": {}})", "a", true, false},
        {R"({"A": true})", "a", false, false},
        {"null", "a", true, true},
    };
    for (const Case& c : booleans)
        EXPECT_EQ(UlqAdsConfigUtil::getBoolean(J(c.dictionary), c.path, c.def), c.expected) << c.dictionary << " " << c.path;
    EXPECT_TRUE(UlqAdsConfigUtil::getBooleanLowerCase(J(R"({"flag": 1})"), "FLAG", false));

    EXPECT_EQ(UlqAdsConfigUtil::getString(J(R"({"a": 5})"), "a", "x"), std::nullopt);
    EXPECT_EQ(UlqAdsConfigUtil::getString(J(R"({"a": null})"), "a", "x"), "x");
    EXPECT_EQ(UlqAdsConfigUtil::getString(J(R"({"a": {"b": "s"}})"), "a.b", "x"), "s");
    EXPECT_EQ(UlqAdsConfigUtil::getObject(J(R"({"a": "s"})"), "a.b", Json("d")), Json("d"));
    EXPECT_EQ(UlqAdsConfigUtil::getObject(J(R"({"a": {}})"), "a.b", Json("d")), std::nullopt); // last step missing
    EXPECT_EQ(UlqAdsConfigUtil::getNumber(J(R"({"a": true})"), "a", 7.0), 1.0);
    EXPECT_EQ(UlqAdsConfigUtil::getNumber(J(R"({"a": "1"})"), "a", 7.0), std::nullopt);
    EXPECT_EQ(UlqAdsConfigUtil::getNumberLowerCase(J(R"({"n": 2.5})"), "N", 7.0), 2.5);
    EXPECT_EQ(UlqAdsConfigUtil::getDictionary(J(R"({"a": []})"), "a", Json::object()), std::nullopt);
    EXPECT_EQ(UlqAdsConfigUtil::getArray(J(R"({"a": [1]})"), "a", std::nullopt), J("[1]"));
    EXPECT_EQ(UlqAdsConfigUtil::changeAllKeysToLowerCase(J(R"({"AbC": {"DeF": 1}})")), J(R"({"abc": {"DeF": 1}})"));
}

TEST_F(UtilTest, Base64OfTextsAndDictionaries) {
    EXPECT_EQ(UlqAdsRazeDataUtil::base64Encode(std::string("abc")), "YWJj");
    EXPECT_EQ(UlqAdsRazeDataUtil::base64Encode(std::string("ab")), "YWI=");
    EXPECT_EQ(UlqAdsRazeDataUtil::base64Encode(std::nullopt), std::nullopt);
    EXPECT_EQ(UlqAdsRazeDataUtil::base64EncodeMap(J(R"({"playerId":"p1"})")), "eyJwbGF5ZXJJZCI6InAxIn0=");
    EXPECT_EQ(UlqAdsRazeDataUtil::base64EncodeMap(Json()), std::nullopt);
}

TEST_F(UtilTest, MinifyKeepsStringsWholeAndDropsComments) {
    const std::pair<const char*, const char*> cases[] = {
        {"{ \"a\" : \"x // \\\" y\" , /* c */ \"b\" : 1 // t\n}", R"({"a":"x // \" y","b":1})"},
        {"[1, 2] /* never closed", "[1,2]"},
        {"\"open string ", "\"open string "},
        {"a / b\r\n\tc", "a/bc"},
        {"// only a comment", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(UlqAds_jsonMinify(std::string(text)), expected) << text;
    EXPECT_EQ(UlqAds_jsonMinify(std::nullopt), std::nullopt);
}

TEST_F(UtilTest, RandomAndTruncatedTextsNeitherCrashNorHang) {
    std::mt19937 random(26);
    const std::string sample = "{\"a\": [1, \"x\\\"//\", {\"b\": null}], /* c */ \"d\": 2.5e3 // e\n}";
    for (int round = 0; round < 2000; ++round) {
        std::string text = sample.substr(0, random() % (sample.size() + 1));
        for (int flips = random() % 4; flips > 0 && !text.empty(); --flips)
            text[random() % text.size()] = static_cast<char>(random() % 256);
        const std::optional<std::string> minified = UlqAds_jsonMinify(text);
        ASSERT_TRUE(minified);
        EXPECT_LE(minified->size(), text.size());
        UlqAds_parseJsonObject(*minified);
        UlqAds_parseJsonObjectFromNSData(std::vector<uint8_t>(text.begin(), text.end()));
    }
    EXPECT_EQ(UlqAds_parseJsonObject("{\"a\": 1"), std::nullopt);
    EXPECT_EQ(UlqAds_parseJsonObjectFromNSData(std::nullopt), std::nullopt);
    EXPECT_EQ(UlqAds_parseJsonObject("[1]"), J("[1]"));
}

TEST_F(UtilTest, ErrorsCarryTheModuleDomainAndDescription) {
    const UlqAdsError error = UlqAds_error(2, std::string("No handler"));
    EXPECT_EQ(error.domain, "csdk.ulqads");
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.localizedDescription(), "No handler");
    EXPECT_EQ(UlqAds_error(3, std::nullopt).localizedDescription(), "");
    EXPECT_EQ(UlqAds_errorWithInfo(4, J(R"({"errorCode": "204"})")).userInfo["errorCode"], "204");
    const UlqAdsError disabled = UlqAdsDisabledAdNetworkError("loadInterstitial");
    EXPECT_EQ(disabled.domain, "[ulqads]");
    EXPECT_EQ(disabled.code, 7);
    EXPECT_EQ(disabled.localizedDescription(), "Adnetwork disabled! Method loadInterstitial has not been invoked");
}

TEST_F(UtilTest, PlacementLookupFollowsMappingRewardAndHash) {
    const Json mapping = J(R"({"direct": "netDirect", "kestrum": {"reward": "gems", "amount": 4294967301},
                               "hashed": {"reward": "gems", "amount": 3, "hash": "h1"},
                               "gems|5": "netGems5"})");
    struct Case {
        const char* name;
        const char* extra;
        const char* separator;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"direct", "null", ",", "GIVEN", "netDirect"},      // a text entry keeps the given source
        {"free", R"({"reward": "coins", "amount": 50})", ",", "APP", "coins,50"},
        {"free", R"({"reward": "gems", "amount": 5})", "|", "APP", "netGems5"},
        {"kestrum", "null", ",", "SDK (kestrum)", "gems,5"}, // 4294967301 cut to 32 bits
        {"hashed", "null", ",", "SDK (kestrum)", "h1"},
        {"free", "{}", ",", "", "free"},
    };
    for (const Case& c : cases) {
        const PlacementInfo info = UlqAds_getPlacement(PlacementInfo::init("GIVEN", c.name), mapping, J(c.extra), c.separator);
        EXPECT_EQ(info.name, c.expected) << c.name << " " << c.extra;
        EXPECT_EQ(info.source, c.source) << c.name << " " << c.extra;
    }
}

TEST_F(UtilTest, RewardsAndReverseMaps) {
    const auto rewards = UlqAds_getRewardList(J(R"({"p": {"reward": "coins", "amount": 20}, "q": 5})"));
    ASSERT_EQ(rewards.size(), 2u);
    const UlqAdsReward& p = rewards.at("p");
    EXPECT_EQ(p.item, "coins");
    EXPECT_EQ(p.amount, 20);
    EXPECT_EQ(p.advertisementType, "rewardedInterstitial");
    EXPECT_EQ(p.identifier.size(), 36u);
    EXPECT_EQ(rewards.at("q").amount, 0);
    EXPECT_NE(UlqAds_uuid(), UlqAds_uuid());
    EXPECT_TRUE(UlqAds_getRewardList(Json()).empty());
    EXPECT_EQ(UlqAds_reverseMap(J(R"({"a": "x", "b": "y", "c": "x", "d": 1})")), J(R"({"x": "c", "y": "b"})"));
}

TEST_F(UtilTest, PreferenceDictionariesRoundTripAndDamageReadsEmpty) {
    UlqAds_saveDictionaryToFile("k", J(R"({"p": {"cap": 3}})"));
    hostkit::prefs::testing::Forget();
    EXPECT_EQ(UlqAds_loadDictionaryFromFile("k"), J(R"({"p": {"cap": 3}})"));
    EXPECT_EQ(UlqAds_loadDictionaryFromFile("absent"), Json::object());
    hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard");
    standard->Set("text", std::string("{}"));
    standard->Set("list", hostkit::prefs::Object{J("[1, 2]")});
    EXPECT_EQ(UlqAds_loadDictionaryFromFile("text"), Json::object());
    EXPECT_EQ(UlqAds_loadDictionaryFromFile("list"), Json::object());
}

TEST_F(UtilTest, PlatformQueriesComeFromHostSettings) {
    struct Case {
        const char* version;
        bool ios14;
        bool ios14_5;
    };
    for (const Case& c : {Case{"13.7", false, false}, Case{"14.0", true, false}, Case{"14.5", true, true},
                          Case{"16.4", true, true}}) {
        hostkit::settings::Override("device.systemVersion", c.version);
        EXPECT_EQ(UlqAds_iOSVersionGreaterThanOrEqualIOS14(), c.ios14) << c.version;
        EXPECT_EQ(UlqAds_iOSVersionGreaterThanOrEqualIOS14_5(), c.ios14_5) << c.version;
    }
    hostkit::settings::Override("privacy.att", 2);
    EXPECT_EQ(UlqAds_getAppTrackingAuthorizationStatus(), "Denied");
    hostkit::settings::Override("privacy.attPresent", false);
    EXPECT_EQ(UlqAds_getAppTrackingAuthorizationStatus(), "undefined");

    EXPECT_TRUE(UlqAds_isMAXTestPlacement("Vungle"));
    EXPECT_FALSE(UlqAds_isMAXTestPlacement("main_menu"));
    EXPECT_EQ(UlqAds_getMAXTestPlacement("applovin"), "");
    EXPECT_EQ(UlqAds_getMAXTestPlacement("GAM"), "GOOGLE_AD_MANAGER_NETWORK");
    EXPECT_EQ(UlqAds_getMAXTestPlacement("other"), "APPLOVIN_NETWORK");
}

TEST_F(UtilTest, TheLoadingIndicatorCoversTheControllerAndItsButtonCloses) {
    hostkit::ui::ViewController controller;
    controller.view()->frame = {0, 0, 1024, 768};
    int closes = 0;
    UlqAds_showActivityIndicator([&] { ++closes; }, &controller);
    EXPECT_TRUE(UlqAds_isActivityIndicatorVisible()); // at once, on the caller's thread
    UlqAds_showActivityIndicator([&] { closes += 10; }, &controller); // a second one changes nothing
    Settle();
    ASSERT_EQ(controller.view()->Children().size(), 1u);
    auto* overlay = dynamic_cast<hostkit::ui::Overlay*>(controller.view()->Children()[0]);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->Animating());
    EXPECT_EQ(overlay->CloseButton().frame, (hostkit::ui::Rect{974, 20, 30, 30}));
    EXPECT_TRUE(overlay->Touch(500, 400)); // swallowed
    EXPECT_EQ(closes, 0);
    overlay->Touch(980, 30);
    EXPECT_EQ(closes, 1);

    UlqAds_hideActivityIndicator();
    EXPECT_FALSE(UlqAds_isActivityIndicatorVisible());
    Settle();
    EXPECT_TRUE(controller.view()->Children().empty());
    UlqAds_hideActivityIndicator(); // nothing to hide
    Settle();
}

} // namespace
} // namespace ulqads
