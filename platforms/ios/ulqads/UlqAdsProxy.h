#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"

#include <memory>

// Stands in the router's manager map for a component that attaches itself
// later: forwards the manager contract to the connected object and does
// nothing while none is connected.
namespace ulqads {

class UlqAdsProxy : public UlqAdsAdvertisingBase {
public:
    // Passes the delegate on to the object when both exist.
    void connect(const std::shared_ptr<UlqAdsAdvertisingBase>& object);
    std::shared_ptr<UlqAdsAdvertisingBase> getConnection() const { return mConnection; }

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
    // Only connect passes the delegate on.
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) override { mDelegate = delegate; }

private:
    std::shared_ptr<UlqAdsAdvertisingBase> mConnection;
    std::weak_ptr<UlqAdsAdvertisingDelegate> mDelegate;
};

} // namespace ulqads
