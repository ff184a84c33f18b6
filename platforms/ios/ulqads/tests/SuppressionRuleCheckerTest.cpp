#include <array>
#include <chrono>
#include <random>
#include <nlohmann/json.hpp>

#include "hostkit/script/Script.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/settings/SettingsJson.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertisingRouter.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSuppressionRuleChecker.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/tests/AdsTestKit.h"

namespace ulqads {
namespace {

using testing::AdsTest;

constexpr double kDay = 86400;

// A checker made as the module makes it: install and launch now (the
// clock's epoch), rules for interstitials and banners.
class CheckerTest : public AdsTest {
protected:
    CheckerTest() : epoch(UlqAds_currentEpochTime()) { hostkit::log::Capture(true); }
    ~CheckerTest() override { UlqAdsSuppressionRuleChecker::replaceEvaluatorForTesting(std::nullopt); }

    std::shared_ptr<UlqAdsSuppressionRuleChecker> Make(const Json& rules = Json(), bool disabled = false) {
        Json config = {{"csdk", {{"ulqAds", {{"disabled", {{"suppressionRules", disabled}}}}}}}};
        if (!rules.is_null()) config["csdk"]["ulqAds"]["suppressionRules"] = rules;
        auto checker = UlqAdsSuppressionRuleChecker::initWithConfig(
            config, static_cast<int64_t>(epoch), {"interstitial", "banner"});
        checker->setTimeAppLaunched(epoch);
        return checker;
    }
    // Runs a check to its end: whether it suppressed.
    bool Suppressed(UlqAdsSuppressionRuleChecker& checker, bool show, const std::string& type,
                    const Json& states = Json::object()) {
        int calls = 0;
        bool suppress = false;
        auto done = [&](bool s) {
            ++calls;
            suppress = s;
        };
        if (show)
            checker.shouldSuppressAdForShow(type, states, done);
        else
            checker.shouldSuppressAdForLoad(type, states, done);
        Settle();
        EXPECT_EQ(calls, 1);
        return suppress;
    }

    const double epoch;
};

TEST_F(CheckerTest, DefaultRulesOnTheVirtualClock) {
    auto checker = Make();
    AdvanceSeconds(599);
    EXPECT_TRUE(Suppressed(*checker, false, "interstitial"));
    AdvanceSeconds(2);
    EXPECT_FALSE(Suppressed(*checker, false, "interstitial"));
    EXPECT_FALSE(Suppressed(*checker, true, "interstitial"));

    checker->setTimeAppLaunched(UlqAds_currentEpochTime() - 41); // a later launch, 41 s ago
    EXPECT_TRUE(Suppressed(*checker, true, "interstitial"));
    AdvanceSeconds(20);
    EXPECT_FALSE(Suppressed(*checker, true, "interstitial"));

    hostkit::notify::Center::Default().Post(UlqAdsDidSuppressionRuleStateChangedNotification, nullptr,
                                            hostkit::Dict{{"timeLastAdShownKey", UlqAds_currentEpochTime()}});
    EXPECT_TRUE(Suppressed(*checker, true, "interstitial"));
    AdvanceSeconds(299);
    EXPECT_TRUE(Suppressed(*checker, true, "interstitial"));
    EXPECT_FALSE(Suppressed(*checker, false, "interstitial")); // loads do not wait for the last ad
    AdvanceSeconds(2);
    EXPECT_FALSE(Suppressed(*checker, true, "interstitial"));
}

TEST_F(CheckerTest, BannersAndPayers) {
    auto checker = Make();
    EXPECT_FALSE(Suppressed(*checker, false, "banner")); // at install: banner loads have no rules
    AdvanceSeconds(31 * kDay - 1);
    EXPECT_TRUE(Suppressed(*checker, true, "banner")); // 30 whole days
    AdvanceSeconds(1);
    EXPECT_FALSE(Suppressed(*checker, true, "banner"));
    EXPECT_TRUE(Suppressed(*checker, true, "banner", {{"userLtvInUsd", 0.99}}));

    const double nowMs = UlqAds_currentEpochTime() * 1000;
    const Json recentPayer = {{"userLtvInUsd", 0.99}, {"lastPurchaseTimeInMs", nowMs - 5 * kDay * 1000}};
    const Json oldPayer = {{"userLtvInUsd", 0.99}, {"lastPurchaseTimeInMs", nowMs - 31 * kDay * 1000}};
    EXPECT_TRUE(Suppressed(*checker, false, "interstitial", recentPayer));
    EXPECT_FALSE(Suppressed(*checker, false, "interstitial", oldPayer));
    EXPECT_TRUE(Suppressed(*checker, false, "interstitial", {{"tutorialComplete", false}}));
}

TEST_F(CheckerTest, LooseFalseThresholdsSwitchTheNewUserCheckOff) {
    AdvanceSeconds(10);
    for (const Json& off : {Json(-1), Json(0), Json(false), Json("0"), Json(""), Json("-1")}) {
        auto checker = Make({{"elapsedTimeSinceAppInstallInSecs", off}});
        EXPECT_FALSE(Suppressed(*checker, false, "interstitial")) << off.dump();
    }
    auto checker = Make({{"elapsedTimeSinceAppInstallInSecs", 5}});
    EXPECT_FALSE(Suppressed(*checker, false, "interstitial"));
    checker = Make({{"elapsedTimeSinceAppInstallInSecs", nullptr}}); // null takes the default
    EXPECT_TRUE(Suppressed(*checker, false, "interstitial"));
}

TEST_F(CheckerTest, AWronglyTypedStateFailsTheEvaluationAndDoesNotSuppress) {
    auto checker = Make();
    EXPECT_FALSE(Suppressed(*checker, false, "interstitial", {{"tutorialComplete", "yes"}}));
    EXPECT_EQ(LogLinesWith("JS log for Suppression rules, Exception: "),
              std::vector<std::string>{
                  "JS log for Suppression rules, Exception: Error: Invalid type of parameter is passed."});
}

TEST_F(CheckerTest, UncheckedTypesAndADisabledCheckerAnswerAtOnce) {
    for (auto [checker, type] : {std::pair{Make(), "rewardedInterstitial"}, std::pair{Make(Json(), true), "interstitial"}}) {
        int calls = 0;
        checker->shouldSuppressAdForLoad(type, Json::object(), [&](bool suppress) {
            ++calls;
            EXPECT_FALSE(suppress);
        });
        EXPECT_EQ(calls, 1) << type; // before the call returned
    }
    Make()->shouldSuppressAdForShow("interstitial", Json::object(), nullptr); // no completion: nothing
    Settle();
}

TEST_F(CheckerTest, OlderTimesNeverReplaceNewerOnes) {
    auto checker = Make();
    const double now = UlqAds_currentEpochTime();
    checker->setTimeLastAdShown(now + 100);
    checker->setTimeLastAdShown(now + 50);
    checker->setTimeLastAdShown(now + 100.9); // the same whole second
    checker->setTimeAppLaunched(now - 10);
    hostkit::notify::Center::Default().Post(UlqAdsDidSuppressionRuleStateChangedNotification, nullptr,
                                            hostkit::Dict{{"timeAppLaunchedKey", std::string("soon")}});
    EXPECT_EQ(checker->timeLastAdShown(), now + 100);
    EXPECT_EQ(checker->timeAppLaunched(), epoch);
}

TEST_F(CheckerTest, HostileRulesAndStatesAreEvaluatedAsData) {
    const Json rules = {{"x\"y\\", "\"); while(1){} //"}, {"elapsedTimeSinceAppInstallInSecs", 600}};
    auto checker = Make(rules);
    const Json states = {{"note", "\"); while(1){} //"}, {"q\\\"", "\\"}, {"userLtvInUsd", 0}};
    AdvanceSeconds(601);
    EXPECT_FALSE(Suppressed(*checker, false, "interstitial", states));
    EXPECT_TRUE(LogLinesWith("Exception").empty());
}

// Evaluators that misbehave: every check still completes in its budget as
// "not suppressed", the manager is asked, and no thread stays busy.
TEST_F(CheckerTest, MisbehavingEvaluatorsAreContained) {
    hostkit::settings::Override("script.budgetMs", 50);
    const char* evaluators[] = {
        "function canShowAd() { throw new Error('boom'); }",
        "function canShowAd() { while (true) {} }",
        "function canShowAd() { var a = []; for (;;) a.push(new Array(1000).join('x') + a.length); }",
        "function canShowAd() { return 'yes'; }",
        "function canShowAd() { return {}; }",
        "function canShowAd() { return undefined; }",
    };
    auto checker = Make(); // at install time: the real evaluator would suppress
    auto manager = std::make_shared<testing::RecordingManager>();
    auto router = UlqAdsAdvertisingRouter::initWithHandlers({{"interstitial", manager}}, {{"suppressionRule", checker}},
                                                            nullptr, {}, std::nullopt);
    for (const char* evaluator : evaluators) {
        UlqAdsSuppressionRuleChecker::replaceEvaluatorForTesting(std::string(evaluator));
        router->show("interstitial", "p", Json());
        Settle(); // the runaway scripts end at their budget: each logs its exception below
        EXPECT_EQ(manager->Calls().back(), "show interstitial p") << evaluator;
    }
    EXPECT_EQ(manager->Calls().size(), std::size(evaluators));
    EXPECT_EQ(LogLinesWith("JS log for Suppression rules, Exception: ").size(), std::size(evaluators));

    UlqAdsSuppressionRuleChecker::replaceEvaluatorForTesting(std::nullopt);
    EXPECT_TRUE(Suppressed(*checker, true, "interstitial"));
    AdvanceSeconds(601);
    EXPECT_FALSE(Suppressed(*checker, true, "interstitial"));
}

TEST_F(CheckerTest, RandomRulesAndStateTextsEitherAnswerOrFail) {
    hostkit::script::Engine engine(size_t(2) << 20);
    ASSERT_TRUE(engine.Load("rules", UlqAdsSuppressionRuleChecker::kEvaluatorSource));
    std::mt19937 random(104);
    const std::string samples[] = {R"({"minUserLtvInUsd": "0.5", "tutorialCheckEnabled": [], "x": {"y": null}})",
                                   R"({"tutorialComplete": false, "currentTimeInMs": 1e300, "userLtvInUsd": -1})"};
    for (int round = 0; round < 300; ++round) {
        std::array<std::string, 4> args = {round % 3 ? "interstitial" : "banner", samples[0], samples[1], "true"};
        for (int i = 1; i <= 2; ++i) {
            std::string& text = args[i];
            text.resize(random() % (text.size() + 1));
            for (int flips = random() % 3; flips > 0 && !text.empty(); --flips)
                text[random() % text.size()] = static_cast<char>(random() % 128);
        }
        const auto result = engine.Call(round % 2 ? "canLoadAd" : "canShowAd", args, std::chrono::seconds(5));
        EXPECT_TRUE(result.kind == hostkit::script::Kind::Boolean || result.kind == hostkit::script::Kind::Failed)
            << args[1] << " " << args[2];
        EXPECT_FALSE(result.timedOut);
    }
}

TEST_F(CheckerTest, DebugPrintsTheWorking) {
    Json config = {{"csdk", {{"ulqAds", {{"debug", {{"all", true}}}, {"suppressionRules", {{"tutorialCheckEnabled", false}}}}}}}};
    auto checker = UlqAdsSuppressionRuleChecker::initWithConfig(config, 0, {"interstitial"});
    Suppressed(*checker, false, "interstitial");
    const auto lines = LogLinesWith("JS log for Suppression rules ");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "JS log for Suppression rules tutorialCheckEnabled check is disabled");
    EXPECT_NE(lines[3].find("{\n    \"newUserCheck\": "), std::string::npos) << lines[3];
}

} // namespace
} // namespace ulqads
