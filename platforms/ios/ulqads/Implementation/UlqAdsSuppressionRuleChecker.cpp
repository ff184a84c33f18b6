/*
 * Answers whether an ad should be held back by asking a script, with failures counting as "do not
 * suppress". A check gathers the rules and the player's state on a background queue, calls the
 * process-wide engine and sends the inverted answer to the main queue. The launch and last-ad
 * times it needs arrive through setters or a notification, and are guarded by a queue on which
 * reads are synchronous and writes are barriers. The engine is shared by all checkers, while
 * rules, times and settings belong to each one.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsSuppressionRuleChecker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/script/Script.h"
#include "hostkit/settings/SettingsJson.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

namespace ulqads {

// Both times are in seconds and stay empty until a first value is accepted. The struct lives
// behind a shared_ptr so that a queued write can outlast the checker.
struct UlqAdsSuppressionRuleChecker::Times {
    std::optional<double> appLaunched;
    std::optional<double> lastAdShown;
};

namespace {

constexpr char kEvaluatorName[] = "suppressionRules";
// The evaluator needs a few hundred kilobytes; a small cap also keeps the
// engine's collections short, so a run that hoards memory ends quickly.
constexpr size_t kEvaluatorMemoryBytes = size_t(2) << 20;

// The one engine of the module, made at the first check with the evaluator
// loaded and console.log bound to the module's log.
struct EvaluatorEngine {
    std::mutex mutex;
    std::unique_ptr<hostkit::script::Engine> engine;
    std::string loadError;

    // The mutex covers creation and loading, not the calls later made on the returned engine. If
    // loading fails, the error is logged and the engine stays, so the next get() does not try
    // again.
    hostkit::script::Engine& get() {
        std::lock_guard lock(mutex);
        if (!engine) {
            engine = std::make_unique<hostkit::script::Engine>(kEvaluatorMemoryBytes);
            engine->SetConsoleSink([](const std::string& line) { UlqAds_logLine("JS log for Suppression rules " + line); });
            load(UlqAdsSuppressionRuleChecker::kEvaluatorSource);
        }
        return *engine;
    }
    // Needs an existing engine and the mutex held by the caller, as it rewrites loadError without
    // locking.
    void load(const std::string& source) {
        loadError.clear();
        if (!engine->Load(kEvaluatorName, source, &loadError))
            UlqAds_logLine("JS log for Suppression rules, Exception: " + loadError);
    }
};

// The holder is never deleted, so a check still running on a background queue while the process
// exits does not meet a destroyed engine.
EvaluatorEngine& evaluatorEngine() {
    static EvaluatorEngine* holder = new EvaluatorEngine;
    return *holder;
}

// Whole seconds of a stored time; none counts as 0.
int64_t wholeSeconds(const std::optional<double>& seconds) {
    return seconds && std::isfinite(*seconds) ? static_cast<int64_t>(*seconds) : 0;
}

// Comparison is by whole seconds, but the full value is stored: with 100.2 stored, 100.9 is
// dropped and 101.0 replaces it. Since an empty time counts as 0, a first value below 1 is dropped
// too, as are NaN and infinities. Comparing and storing sit in one barrier block so that two
// writers cannot both pass the test against the same old value. The setter returns without waiting
// for the block.
void storeIfNewer(const std::shared_ptr<hostkit::dispatch::Queue>& queue,
                  const std::shared_ptr<UlqAdsSuppressionRuleChecker::Times>& times,
                  std::optional<double> UlqAdsSuppressionRuleChecker::Times::*field, double seconds) {
    queue->BarrierAsync([times, field, seconds] {
        if (wholeSeconds(seconds) > wholeSeconds((*times).*field)) (*times).*field = seconds;
    });
}

} // namespace

std::shared_ptr<UlqAdsSuppressionRuleChecker> UlqAdsSuppressionRuleChecker::initWithConfig(
    const Json& config, int64_t installTimestamp, std::vector<std::string> advertisementTypes) {
    // The constructor is private, so make_shared cannot reach it. The object must still be owned
    // by a shared_ptr, because check calls shared_from_this.
    std::shared_ptr<UlqAdsSuppressionRuleChecker> checker(new UlqAdsSuppressionRuleChecker());
    checker->mDebug = UlqAdsConfigUtil::getBoolean(config, "csdk.ulqAds.debug.all", false);
    checker->mDisabled = UlqAdsConfigUtil::getBoolean(config, "csdk.ulqAds.disabled.suppressionRules", false);
    checker->mSuppressionRules =
        UlqAdsConfigUtil::getDictionary(config, "csdk.ulqAds.suppressionRules", Json::object()).value_or(Json::object());
    checker->mSuppressionCheckEnabledAdTypes = std::move(advertisementTypes);
    checker->mSyncQueue = hostkit::dispatch::Concurrent("com.ulqAds.suppressionRuleChecker.syncQueue");
    checker->mTimes = std::make_shared<Times>();
    checker->mInstallTimestamp = installTimestamp;
    // The observer block holds the checker weakly; a strong reference stored there would keep it
    // alive, and the destructor that removes the observer would not run.
    std::weak_ptr<UlqAdsSuppressionRuleChecker> weak = checker;
    // Registered last, since a notification may call the setters, which need mSyncQueue and mTimes
    // in place. One note may carry either time or both, and values that are not numbers are
    // ignored.
    checker->mObserver = hostkit::notify::Center::Default().Observe(
        UlqAdsDidSuppressionRuleStateChangedNotification, nullptr, [weak](const hostkit::notify::Note& note) {
            auto self = weak.lock();
            if (!self) return;
            if (const hostkit::Value* launched = note.userInfo.Find(UlqAds_SuppressionRuleChecker_TimeAppLaunched_Key))
                if (launched->Num()) self->setTimeAppLaunched(launched->Num()->AsDouble());
            if (const hostkit::Value* shown = note.userInfo.Find(UlqAds_SuppressionRuleChecker_TimeLastAdShown_Key))
                if (shown->Num()) self->setTimeLastAdShown(shown->Num()->AsDouble());
        });
    return checker;
}

UlqAdsSuppressionRuleChecker::~UlqAdsSuppressionRuleChecker() {
    hostkit::notify::Center::Default().Remove(mObserver);
}

// Waits for the sync queue, so it must not be called from a block running on that queue.
std::optional<double> UlqAdsSuppressionRuleChecker::timeAppLaunched() const {
    std::optional<double> value;
    mSyncQueue->Sync([&] { value = mTimes->appLaunched; });
    return value;
}

std::optional<double> UlqAdsSuppressionRuleChecker::timeLastAdShown() const {
    std::optional<double> value;
    mSyncQueue->Sync([&] { value = mTimes->lastAdShown; });
    return value;
}

void UlqAdsSuppressionRuleChecker::setTimeAppLaunched(double seconds) {
    storeIfNewer(mSyncQueue, mTimes, &Times::appLaunched, seconds);
}

void UlqAdsSuppressionRuleChecker::setTimeLastAdShown(double seconds) {
    storeIfNewer(mSyncQueue, mTimes, &Times::lastAdShown, seconds);
}

void UlqAdsSuppressionRuleChecker::shouldSuppressAdForLoad(const std::string& advertisementType, const Json& states,
                                                           Completion completion) {
    check(false, advertisementType, states, std::move(completion));
}

void UlqAdsSuppressionRuleChecker::shouldSuppressAdForShow(const std::string& advertisementType, const Json& states,
                                                           Completion completion) {
    check(true, advertisementType, states, std::move(completion));
}

// The script gets milliseconds while the checker keeps seconds: a last ad at 1700.5 becomes
// 1700500, and a time not yet known becomes 0. The caller's states are copied in last, so an entry
// with the same key, such as "currentTimeInMs", replaces the computed one.
Json UlqAdsSuppressionRuleChecker::playerState(const Json& states) const {
    const double now = UlqAds_currentEpochTime();
    Json state = {
        {"appInstallTimeInMs", mInstallTimestamp * 1000},
        {"currentTimeInMs", now * 1000.0},
        {"currentLaunchTimeInMs", timeAppLaunched().value_or(0.0) * 1000.0},
        {"lastAdDismissedTimeInMs", timeLastAdShown().value_or(0.0) * 1000.0},
    };
    if (states.is_object())
        for (const auto& [key, value] : states.items()) state[key] = value;
    return state;
}

void UlqAdsSuppressionRuleChecker::check(bool forShow, const std::string& advertisementType, const Json& states,
                                         Completion completion) {
    if (!completion) return;
    const auto& types = mSuppressionCheckEnabledAdTypes;
    // Only the listed types are evaluated, so an empty list suppresses nothing. This answer comes
    // synchronously on the caller's thread, unlike an evaluated one, and callers must cope with
    // both.
    if (mDisabled || std::find(types.begin(), types.end(), advertisementType) == types.end()) {
        completion(false);
        return;
    }
    // The evaluation's own time: a check that waits for its queue, for the
    // evaluator to load or for another check keeps the whole budget.
    const auto budget = std::chrono::milliseconds(hostkit::settings::Get<int64_t>("script.budgetMs", 100));
    // The strong reference keeps the checker and its rules alive until the background block has
    // finished.
    auto self = shared_from_this();
    hostkit::dispatch::Global(hostkit::dispatch::Priority::High)
        .Async([self, forShow, advertisementType, states, completion, budget] {
            // The script's parameters are positional: type, rules, state, debug flag, all passed
            // as strings. The state is built here rather than in the caller, so its current time
            // is that of the evaluation, not of the request.
            const std::array<std::string, 4> args = {advertisementType, UlqAds_stringFromJsonDictionary(self->mSuppressionRules),
                                                     UlqAds_stringFromJsonDictionary(self->playerState(states)),
                                                     self->mDebug ? "true" : "false"};
            const hostkit::script::Result result =
                evaluatorEngine().get().Call(forShow ? "canShowAd" : "canLoadAd", args, budget);
            // The script says whether the ad may appear, so its answer is inverted. Numbers follow
            // JavaScript truthiness: 1 lets the ad through, 0 and NaN suppress it. Any other
            // result is logged and leaves false in place, so a broken script does not block ads.
            bool suppress = false;
            if (result.kind == hostkit::script::Kind::Boolean) {
                suppress = !result.boolean;
            } else if (result.kind == hostkit::script::Kind::Number) {
                suppress = result.number == 0.0 || std::isnan(result.number);
            } else {
                const std::string reason =
                    result.kind == hostkit::script::Kind::Failed ? result.error : "the result is no truth value";
                UlqAds_logLine("JS log for Suppression rules, Exception: " + reason);
            }
            hostkit::dispatch::Main().Async([completion, suppress] { completion(suppress); });
        });
}

// Acts on the shared engine, so the new text serves every checker until another call replaces it.
void UlqAdsSuppressionRuleChecker::replaceEvaluatorForTesting(const std::optional<std::string>& source) {
    EvaluatorEngine& holder = evaluatorEngine();
    // Makes sure an engine exists before load uses it. It has to come before the lock, because
    // get() takes the same non-recursive mutex.
    holder.get();
    std::lock_guard lock(holder.mutex);
    holder.load(source ? *source : std::string(kEvaluatorSource));
}

} // namespace ulqads
