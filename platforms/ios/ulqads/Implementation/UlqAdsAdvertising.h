/*
 * Separates the calls that go down to an ad manager from the events that come back up through a
 * delegate. The router picks a manager by advertisement type for most calls and sets itself as the
 * managers' delegate. Privacy and cross-promotion are interfaces of their own, so a manager can be
 * written without them.
 */
#pragma once

#include "platforms/ios/ulqads/UlqAdsConstants.h"
#include "platforms/ios/ulqads/UlqAdsPrivacyStatus.h"

#include <memory>
#include <optional>
#include <string>

// The contract between the router and the ad managers, and the callback
// interface through which managers report upward. Extra and dictionaries are
// JSON objects (null: none).
namespace ulqads {

// Optional callbacks: a receiver overrides the ones it wants.
class UlqAdsAdvertisingDelegate {
public:
    virtual ~UlqAdsAdvertisingDelegate() = default;
    virtual void onCustomActionReceived(const UlqAdsCustomAction&) {}
    virtual void onPlacementEvent(const UlqAdsPlacementEvent&) {}
    virtual void onRewardReceived(const UlqAdsReward&) {}
};

// The ad-manager interface.
class UlqAdsAdvertisingBase {
public:
    virtual ~UlqAdsAdvertisingBase() = default;
    virtual bool isLoaded(const std::string& advertisementType, const std::string& placement, const Json& extra) = 0;
    // load and show return nothing; the router reports a missing manager or a suppressed ad as a
    // placement event with an error.
    virtual void load(const std::string& advertisementType, const std::string& placement, const Json& extra) = 0;
    virtual void show(const std::string& advertisementType, const std::string& placement, const Json& extra) = 0;
    virtual void onAdvertisementImpression(const std::string& advertisementType, const std::string& identifier,
                                           const Json& extra) = 0;
    virtual void onAdvertisementClick(const std::string& advertisementType, const std::string& identifier,
                                      const Json& extra) = 0;
    // The router stops an absent identifier, so a manager called through it gets one that is set.
    virtual void setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) = 0;
    virtual void discard(const std::string& advertisementType, const std::string& identifier, const Json& extra) = 0;
    // The router passes on just the properties of the current call, so a manager that needs
    // earlier ones must keep them itself.
    virtual void setCustomProperties(const Json& properties) = 0;
    virtual std::optional<UlqAdsReward> getReward(const std::string& advertisementType,
                                                  const std::string& placement) = 0;
    virtual void internal_updateRewardList(const Json& rewardList) = 0;
    virtual void internal_updateAdsFrequency(const Json& frequency) = 0;
    virtual void internal_setRazeData(const std::optional<std::string>& identifier, const Json& extra) = 0;
    virtual void internal_onNewSession() = 0;
    // The delegate is held weakly.
    virtual std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() = 0;
    // A strong reference would form a cycle, as the router owns its managers and is their
    // delegate.
    virtual void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) = 0;
};

class DataRecepient {
public:
    virtual ~DataRecepient() = default;
    // The status is complete, not a change to the last one.
    virtual void canCollectPersonalData(const UlqAdsPrivacyStatus& status) = 0;
};

// The router finds this interface by a dynamic cast and skips a manager that lacks it.
class CrossPromotionTrigger {
public:
    virtual ~CrossPromotionTrigger() = default;
    virtual void internal_updateCrossPromotion(const std::string& advertisementType, const Json& placementMapping,
                                               const Json& impressionMapping) = 0;
};

class UlqAdsAdvertising : public UlqAdsAdvertisingBase, public DataRecepient, public CrossPromotionTrigger {};

} // namespace ulqads
