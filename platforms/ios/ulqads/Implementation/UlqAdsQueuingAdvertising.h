#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Stands in for the router until it exists: requests made before (and while
// stored ones are replayed) are stored with copies of their arguments and
// replayed in order once delegateTo installs the target; afterwards every
// request goes straight through. The lock is never held while a request runs
// on the target, so the target may call back into the wrapper.
namespace ulqads {

class UlqAdsQueuingAdvertising : public UlqAdsAdvertising {
public:
    using Request = std::function<void(UlqAdsAdvertising&)>;

    // Installs the target (the first one stays for good) and replays the
    // stored requests on the calling thread.
    void delegateTo(const std::shared_ptr<UlqAdsAdvertising>& target);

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
    std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() override;
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) override;
    void canCollectPersonalData(const UlqAdsPrivacyStatus& status) override;
    void internal_updateCrossPromotion(const std::string& advertisementType, const Json& placementMapping,
                                       const Json& impressionMapping) override;

private:
    // Stores the request when it must wait, else runs it on the target.
    void perform(Request request);
    std::shared_ptr<UlqAdsAdvertising> target() const;

    mutable std::recursive_mutex mLock;
    std::deque<Request> mQueue;
    std::shared_ptr<UlqAdsAdvertising> mAdvertising;
};

} // namespace ulqads
