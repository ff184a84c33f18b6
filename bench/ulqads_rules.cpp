// One suppression check for an interstitial show: the player state built, the
// rules and state turned into JSON texts, the evaluator script run by the
// script engine and its answer read; against the same rule computed in C++
// from the same two texts parsed with nlohmann.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "hostkit/script/Script.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSuppressionRuleChecker.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

namespace {

using Json = nlohmann::json;

// Only two rules are given; the others take their fallbacks in NativeCanShow. With these values
// and kProperties every check must answer true, which both cases verify.
const Json kRules = {{"elapsedTimeSinceAppInstallInSecs", 600}, {"minUserLtvInUsd", 0.99}};
const Json kProperties = {{"tutorialComplete", true}, {"userLtvInUsd", 0.5}, {"level", 12}};

// The state a check builds: its clocks, then the custom properties.
Json PlayerState(double nowSeconds) {
    // All clocks are in milliseconds. The 64-bit factor keeps the product from overflowing int. At
    // 1700100001 seconds the install lies 100001 seconds back, the launch 3600 and the last ad
    // 900.
    Json state = {{"appInstallTimeInMs", int64_t(1700000000) * 1000},
                  {"currentTimeInMs", nowSeconds * 1000.0},
                  {"currentLaunchTimeInMs", (nowSeconds - 3600) * 1000.0},
                  {"lastAdDismissedTimeInMs", (nowSeconds - 900) * 1000.0}};
    // Properties are written last, so one named like a clock would replace it.
    for (const auto& [key, value] : kProperties.items()) state[key] = value;
    return state;
}

void BM_ScriptShowCheck(benchmark::State& run) {
    // Engine and script are set up once outside the loop; only the per-check work is timed.
    hostkit::script::Engine engine(size_t(2) << 20);
    engine.Load("rules", ulqads::UlqAdsSuppressionRuleChecker::kEvaluatorSource);
    double now = 1700100000;
    for (auto _ : run) {
        // The clock moves on one second per iteration, so each check gets a new state text.
        const std::array<std::string, 4> args = {"interstitial", ulqads::UlqAds_stringFromJsonDictionary(kRules),
                                                 ulqads::UlqAds_stringFromJsonDictionary(PlayerState(now += 1)),
                                                 "false"};
        const hostkit::script::Result result = engine.Call("canShowAd", args, std::chrono::seconds(1));
        benchmark::DoNotOptimize(result.boolean);
        if (result.kind != hostkit::script::Kind::Boolean || !result.boolean) run.SkipWithError("unexpected answer");
    }
}
BENCHMARK(BM_ScriptShowCheck);

// Loose "switched off": -1, 0, false, "" or "0".
bool SwitchedOff(const Json& v) {
    // Beyond the values listed above, the text "-1" counts as off too. Null, arrays and objects do
    // not.
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number()) return v.get<double>() == 0 || v.get<double>() == -1;
    if (v.is_string()) return v == "" || v == "0" || v == "-1";
    return false;
}

// NaN stands for a rule that is switched off: 600 gives 600, 0 gives NaN, and a missing, null or
// non-numeric value such as true gives the fallback. Callers must test with isnan first, since any
// comparison with NaN is false and would suppress the ad.
double Rule(const Json& rules, const char* key, double fallback) {
    const auto found = rules.find(key);
    if (found == rules.end() || found->is_null()) return fallback;
    if (SwitchedOff(*found)) return NAN;
    return found->is_number() ? found->get<double>() : fallback;
}

bool NativeCanShow(const Json& rules, const Json& state) {
    const double now = state.value("currentTimeInMs", 0.0);
    // A missing time counts as 0, so the event seems to lie decades back.
    const auto since = [&](const char* key) { return (now - state.value(key, 0.0)) / 1000; };
    const bool tutorial = !std::isnan(Rule(rules, "tutorialCheckEnabled", 1)) ? state.value("tutorialComplete", true) : true;
    const double install = Rule(rules, "elapsedTimeSinceAppInstallInSecs", 600);
    const double minLtv = Rule(rules, "minUserLtvInUsd", 0.99);
    const double purchase = Rule(rules, "elapsedTimeSinceLastPurchaseInSecs", 2592000);
    const double launch = Rule(rules, "elapsedTimeSinceCurrentLaunchInSecs", 60);
    const double lastAd = Rule(rules, "elapsedTimeSinceLastAdShownInSecs", 300);
    // A player at or above the minimum is a payer, but only while the last purchase is recent, if
    // that rule is on. Here 50 is below 99, so the purchase rule is not reached.
    bool payer = !std::isnan(minLtv) && state.value("userLtvInUsd", 0.0) * 100 >= minLtv * 100;
    if (payer && !std::isnan(purchase)) payer = since("lastPurchaseTimeInMs") < purchase;
    // The comparisons are strict: exactly 300 seconds after the last ad, the show is still
    // suppressed.
    return tutorial && (std::isnan(install) || since("appInstallTimeInMs") > install) && !payer &&
           (std::isnan(launch) || since("currentLaunchTimeInMs") > launch) &&
           (std::isnan(lastAd) || since("lastAdDismissedTimeInMs") > lastAd);
}

void BM_NativeShowCheck(benchmark::State& run) {
    double now = 1700100000;
    for (auto _ : run) {
        const std::string rulesText = ulqads::UlqAds_stringFromJsonDictionary(kRules);
        const std::string stateText = ulqads::UlqAds_stringFromJsonDictionary(PlayerState(now += 1));
        // Both texts are parsed again on each pass, as the script case also starts from text.
        const bool allowed = NativeCanShow(Json::parse(rulesText), Json::parse(stateText));
        benchmark::DoNotOptimize(allowed);
        if (!allowed) run.SkipWithError("unexpected answer");
    }
}
BENCHMARK(BM_NativeShowCheck);

} // namespace
