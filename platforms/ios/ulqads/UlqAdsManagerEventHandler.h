#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsEventBus.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// Lets a network manager ask the central logic over the bus whether a
// cross-promotion campaign may be shown, remembers the placements that came
// back blocked and hands every answer back to the manager (on the bus's
// delivery thread).
namespace ulqads {

class UlqAdsManagerEventHandler : public std::enable_shared_from_this<UlqAdsManagerEventHandler> {
public:
    using OnLoad = std::function<void(const std::string& placementName, const Json& extra)>;

    ~UlqAdsManagerEventHandler();

    // Subscribes "@csdk.ulqAds" + tag to the channel "#csdk.ulqAdsManager" + tag.
    void subscribe(IUlqEventBus& bus, const std::string& tag, bool debug, OnLoad onLoad);
    void loadAdOnCrossPromoTargetAppCheck(const std::string& placementName, const std::string& campaignName,
                                          const Json& extra);
    bool isCrossPromoBlocked(const std::string& placementName) const;
    void setCrossPromoBlock(const std::string& placementName, bool blocked);

    const std::string& channelName() const { return mChannelName; }
    const std::string& handlerName() const { return mHandlerName; }

private:
    void onEvent(const IUlqEvent& event);

    IUlqEventBus* mBus = nullptr;
    TokenRef mToken;
    std::string mChannelName;
    std::string mHandlerName;
    mutable std::mutex mLock;
    std::set<std::string> mCrossPromotionsBlocked;
    bool mDebug = false;
    OnLoad mOnLoad;
};

} // namespace ulqads
