#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsPlugin.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The dispatcher at the centre of the ads module: one manager per
// advertisement type, every load and show past the suppression rules first,
// placement events, rewards and custom actions passed on to the bus handler
// and the game-side delegate, and the privacy status fanned out to the
// networks' consent handlers.
namespace ulqads {

class UlqAdsEventHandler;

class UlqAdsAdvertisingRouter : public UlqAdsAdvertising,
                                public UlqAdsAdvertisingDelegate,
                                public std::enable_shared_from_this<UlqAdsAdvertisingRouter> {
public:
    using Handlers = std::map<std::string, std::shared_ptr<UlqAdsAdvertisingBase>>;
    using Plugins = std::map<std::string, std::shared_ptr<UlqAdsPlugin>>;
    using PrivacyHandler = std::function<void(const UlqAdsPrivacyStatus&)>;

    // Makes the router the delegate of every handler. All empty: a router of
    // a switched-off module, with no handler for any type.
    static std::shared_ptr<UlqAdsAdvertisingRouter> initWithHandlers(
        Handlers handlers, Plugins plugins, std::shared_ptr<UlqAdsEventHandler> eventHandler,
        std::vector<PrivacyHandler> consentUpdateHandlers, std::optional<std::vector<PrivacyHandler>> initHandlers);

    bool isLoaded(const std::string& advertisementType, const std::string& placement, const Json& extra) override;
    void load(const std::string& advertisementType, const std::string& placement, const Json& extra) override;
    void show(const std::string& advertisementType, const std::string& placement, const Json& extra) override;
    void onAdvertisementImpression(const std::string& advertisementType, const std::string& identifier,
                                   const Json& extra) override;
    void onAdvertisementClick(const std::string& advertisementType, const std::string& identifier,
                              const Json& extra) override;
    void setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) override;
    void discard(const std::string& advertisementType, const std::string& identifier, const Json& extra) override;
    void setCustomProperties(const Json& properties) override;
    std::optional<UlqAdsReward> getReward(const std::string& advertisementType, const std::string& placement) override;
    void internal_updateRewardList(const Json& rewardList) override;
    void internal_updateAdsFrequency(const Json& frequency) override;
    void internal_setRazeData(const std::optional<std::string>& identifier, const Json& extra) override;
    void internal_onNewSession() override;
    std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() override { return mDelegate.lock(); }
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) override { mDelegate = delegate; }
    void canCollectPersonalData(const UlqAdsPrivacyStatus& status) override;
    void internal_updateCrossPromotion(const std::string& advertisementType, const Json& placementMapping,
                                       const Json& impressionMapping) override;
    void internal_updatePrivacyStatus(const Json& properties);
    // The merged custom properties; a dictionary handed out is never changed.
    std::shared_ptr<const Json> customPropertyDict() const;

    // From the managers.
    void onCustomActionReceived(const UlqAdsCustomAction& action) override;
    void onPlacementEvent(const UlqAdsPlacementEvent& event) override;
    void onRewardReceived(const UlqAdsReward& reward) override;

    const std::shared_ptr<UlqAdsEventHandler>& eventHandler() const { return mEventHandler; }

private:
    UlqAdsAdvertisingRouter() = default;
    std::shared_ptr<UlqAdsAdvertisingBase> handlerFor(const std::string& advertisementType) const;
    void loadOrShow(bool isShow, const std::string& advertisementType, const std::string& placement,
                    const Json& extra);
    template <class Fn>
    void forEachHandler(Fn fn) const {
        for (const auto& [type, handler] : mHandlers)
            if (handler) fn(*handler);
    }

    Handlers mHandlers;
    Plugins mPlugins;
    std::vector<PrivacyHandler> mConsentUpdateHandlers;
    std::optional<std::vector<PrivacyHandler>> mInitHandlers;
    std::mutex mInitHandlersLock;
    std::weak_ptr<UlqAdsAdvertisingDelegate> mDelegate;
    mutable std::mutex mLock;
    std::shared_ptr<const Json> mInternalCustomPropertyDict = std::make_shared<const Json>(Json::object());
    std::shared_ptr<UlqAdsEventHandler> mEventHandler;
};

} // namespace ulqads
