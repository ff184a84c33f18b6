#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsPlugin.h"
#include "platforms/ios/ulqads/UlqAdsConstants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostkit::dispatch {
class Queue;
}

// Decides before a load or show whether the player should not see an ad now,
// by running the rules evaluator script with the configured thresholds and
// the player's state. The script runs in one engine made at the first check,
// one evaluation at a time on a background queue; its answer reaches the
// completion on the main thread. An evaluation that throws, runs past its
// time budget (the host setting "script.budgetMs", 100 ms of real time by
// default, counted from the moment the check is asked), passes the engine's
// memory cap or answers anything but a truth value or a number never
// suppresses.
namespace ulqads {

class UlqAdsSuppressionRuleChecker : public UlqAdsPlugin,
                                     public std::enable_shared_from_this<UlqAdsSuppressionRuleChecker> {
public:
    using Completion = std::function<void(bool suppress)>;

    static std::shared_ptr<UlqAdsSuppressionRuleChecker> initWithConfig(const Json& config, int64_t installTimestamp,
                                                                        std::vector<std::string> advertisementTypes);
    ~UlqAdsSuppressionRuleChecker() override;

    void shouldSuppressAdForLoad(const std::string& advertisementType, const Json& states, Completion completion);
    void shouldSuppressAdForShow(const std::string& advertisementType, const Json& states, Completion completion);

    std::optional<double> timeAppLaunched() const;
    std::optional<double> timeLastAdShown() const;
    // Kept only when its whole seconds pass those of the stored time.
    void setTimeAppLaunched(double seconds);
    void setTimeLastAdShown(double seconds);

    bool debug() const { return mDebug; }
    bool disabled() const { return mDisabled; }
    const Json& suppressionRules() const { return mSuppressionRules; }
    int64_t installTimestamp() const { return mInstallTimestamp; }

    // The evaluator the module carries.
    static const char* const kEvaluatorSource;
    // Runs the given evaluator text in place of the module's (none restores it).
    static void replaceEvaluatorForTesting(const std::optional<std::string>& source);

    struct Times;

private:
    UlqAdsSuppressionRuleChecker() = default;
    void check(bool forShow, const std::string& advertisementType, const Json& states, Completion completion);
    Json playerState(const Json& states) const;

    bool mDebug = false;
    bool mDisabled = false;
    Json mSuppressionRules = Json::object();
    std::vector<std::string> mSuppressionCheckEnabledAdTypes;
    std::shared_ptr<hostkit::dispatch::Queue> mSyncQueue;
    std::shared_ptr<Times> mTimes;
    int64_t mInstallTimestamp = 0;
    uint64_t mObserver = 0;
};

} // namespace ulqads
