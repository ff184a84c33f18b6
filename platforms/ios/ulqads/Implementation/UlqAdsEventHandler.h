#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsEventBus.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hostkit::ui {
class ViewController;
}

// Connects the ads module to the services SDK's event bus: applies the
// central logic's commands ("#csdk.ulqAds") to the router, mirrors every
// placement event and reward onto "#csdk.ulqAds.evt", asks for the reward and
// rules configuration, and carries the flow in which in-app messages ask for
// a rewarded ad to be shown as soon as it is ready. Its lock guards the
// placement sets and the stored frequency text and is never held across a
// call into the router.
namespace ulqads {

class UlqAdsShowTracker;

class UlqAdsEventHandler : public std::enable_shared_from_this<UlqAdsEventHandler> {
public:
    using ViewControllerGetter = std::function<hostkit::ui::ViewController*()>;

    UlqAdsEventHandler();
    ~UlqAdsEventHandler();
    UlqAdsEventHandler(const UlqAdsEventHandler&) = delete;
    UlqAdsEventHandler& operator=(const UlqAdsEventHandler&) = delete;

    void trackAdShownFor(const std::vector<std::string>& networkNames);
    void enableAutoRulesTagFetchOnShow();
    void enableImpressionMapping();
    // The bus outlives the module (it is the process's one bus); the
    // advertising object is held weakly.
    void startWithEventBus(IUlqEventBus& bus, const std::weak_ptr<UlqAdsAdvertising>& advertising,
                           const std::string& version, ViewControllerGetter viewControllerGetter,
                           bool indicatorView);
    void requestRewardConfig(const std::string& text);
    void requestRulesConfig(const std::optional<std::string>& text, const std::optional<std::string>& sessionID);
    void onPlacementEvent(const UlqAdsPlacementEvent& event);
    void onRewardReceived(const UlqAdsReward& reward);
    void setRazeData(const Json& data);
    void indicatorClosed();

private:
    void onCommand(const IUlqEvent& event);
    void showWhenReady(const std::string& placement);
    void updateCrossPromo(const Json& data);
    void afterLoadFinished(const UlqAdsPlacementEvent& event);
    Json shownExtra(const UlqAdsPlacementEvent& event);
    void publish(const std::string& action, const Json& data);
    std::shared_ptr<UlqAdsAdvertising> advertising() const { return mAdvertising.lock(); }

    IUlqEventBus* mBus = nullptr;
    std::weak_ptr<UlqAdsAdvertising> mAdvertising;
    TokenRef mToken;
    std::unique_ptr<UlqAdsShowTracker> mShowTracker;
    bool mRulesEnabledOnShow = false;
    bool mEnabledImpressionMapping = false;
    bool mIndicatorViewEnabled = false;
    ViewControllerGetter mViewControllerGetter;

    std::mutex mLock;
    std::optional<std::string> mDefaultFrequencyConfig;
    std::set<std::string> mLoadingPlacementsIAM;
    std::set<std::string> mReadyPlacementsIAM;
    std::set<std::string> mShowOnceLoadedPlacementsIAM;
};

} // namespace ulqads
