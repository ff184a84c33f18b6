/*
 * Forwards each call unchanged to the object given to connect. Calls made while none is connected
 * are dropped, not queued, so a load or a custom property sent too early does not reach an object
 * that connects later. Queries then answer false or no reward.
 */
#include "platforms/ios/ulqads/UlqAdsProxy.h"

namespace ulqads {

// Replaces any earlier connection, and a null object detaches the proxy.
void UlqAdsProxy::connect(const std::shared_ptr<UlqAdsAdvertisingBase>& object) {
    mConnection = object;
    // The delegate is held weakly, so it has to be set and still alive at this moment to reach the
    // object. If it is gone, the object keeps whatever delegate it had. The local shared_ptr keeps
    // the delegate alive during the call.
    if (auto target = delegate(); mConnection && target) mConnection->setDelegate(target);
}

bool UlqAdsProxy::isLoaded(const std::string& advertisementType, const std::string& placement, const Json& extra) {
    // The null check comes first and cuts the expression short, so an unconnected proxy reports
    // not loaded.
    return mConnection && mConnection->isLoaded(advertisementType, placement, extra);
}

void UlqAdsProxy::load(const std::string& advertisementType, const std::string& placement, const Json& extra) {
    if (mConnection) mConnection->load(advertisementType, placement, extra);
}

void UlqAdsProxy::show(const std::string& advertisementType, const std::string& placement, const Json& extra) {
    if (mConnection) mConnection->show(advertisementType, placement, extra);
}

void UlqAdsProxy::onAdvertisementImpression(const std::string& advertisementType, const std::string& identifier,
                                            const Json& extra) {
    if (mConnection) mConnection->onAdvertisementImpression(advertisementType, identifier, extra);
}

void UlqAdsProxy::onAdvertisementClick(const std::string& advertisementType, const std::string& identifier,
                                       const Json& extra) {
    if (mConnection) mConnection->onAdvertisementClick(advertisementType, identifier, extra);
}

void UlqAdsProxy::setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) {
    if (mConnection) mConnection->setUserIdentifier(identifier, extra);
}

void UlqAdsProxy::discard(const std::string& advertisementType, const std::string& identifier, const Json& extra) {
    if (mConnection) mConnection->discard(advertisementType, identifier, extra);
}

void UlqAdsProxy::setCustomProperties(const Json& properties) {
    if (mConnection) mConnection->setCustomProperties(properties);
}

std::optional<UlqAdsReward> UlqAdsProxy::getReward(const std::string& advertisementType, const std::string& placement) {
    // No reward may mean that nothing is connected or that the connected object has none; the
    // caller cannot tell which.
    return mConnection ? mConnection->getReward(advertisementType, placement) : std::nullopt;
}

void UlqAdsProxy::internal_updateRewardList(const Json& rewardList) {
    if (mConnection) mConnection->internal_updateRewardList(rewardList);
}

void UlqAdsProxy::internal_updateAdsFrequency(const Json& frequency) {
    if (mConnection) mConnection->internal_updateAdsFrequency(frequency);
}

void UlqAdsProxy::internal_setRazeData(const std::optional<std::string>& identifier, const Json& extra) {
    if (mConnection) mConnection->internal_setRazeData(identifier, extra);
}

void UlqAdsProxy::internal_onNewSession() {
    if (mConnection) mConnection->internal_onNewSession();
}

} // namespace ulqads
