/*
 * Passes advertising calls to a target that may be installed later. Calls that return nothing
 * mostly become Request closures and go through perform, which either stores them or runs them at
 * once; calls that return a value ask the target directly and fall back to an empty answer. The
 * queue doubles as the state flag: as long as it holds an entry, a replay is pending or running
 * and newcomers must line up. mLock guards both the queue and the target pointer.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsQueuingAdvertising.h"

namespace ulqads {

void UlqAdsQueuingAdvertising::delegateTo(const std::shared_ptr<UlqAdsAdvertising>& target) {
    {
        std::lock_guard lock(mLock);
        // Once a target is set, further calls end here, even one made by a request during the
        // replay, so a single loop drains the queue. A null target leaves everything waiting.
        if (mAdvertising || !target) return;
        mAdvertising = target;
    }
    std::unique_lock lock(mLock);
    while (!mQueue.empty()) {
        // The request is copied and stays at the front while it runs, because a non-empty queue is
        // what makes perform store newcomers. With A and B stored, a request C made from inside A
        // lands behind B, and this same loop runs A, B, C.
        Request request = mQueue.front();
        auto advertising = mAdvertising;
        lock.unlock();
        request(*advertising);
        lock.lock();
        mQueue.pop_front(); // only after it ran: requests arriving meanwhile wait behind it
    }
}

// A target alone is not enough to run at once: while older requests remain, a new one would
// overtake them. After the replay, requests run on their callers' threads, so several may be
// inside the target at the same time.
void UlqAdsQueuingAdvertising::perform(Request request) {
    std::shared_ptr<UlqAdsAdvertising> advertising;
    {
        std::lock_guard lock(mLock);
        if (!mAdvertising || !mQueue.empty()) { // unsafe_shouldQueue
            mQueue.push_back(std::move(request));
            return;
        }
        advertising = mAdvertising;
    }
    request(*advertising);
}

std::shared_ptr<UlqAdsAdvertising> UlqAdsQueuingAdvertising::target() const {
    std::lock_guard lock(mLock);
    return mAdvertising;
}

// The answer is due at once and cannot be stored, so without a target it is false even if a load
// is waiting. During the replay it reaches the target immediately, ahead of stored requests.
bool UlqAdsQueuingAdvertising::isLoaded(const std::string& advertisementType, const std::string& placement,
                                        const Json& extra) {
    auto advertising = target();
    return advertising && advertising->isLoaded(advertisementType, placement, extra);
}

void UlqAdsQueuingAdvertising::load(const std::string& advertisementType, const std::string& placement,
                                    const Json& extra) {
    // Capturing with [=] turns the reference parameters into owned copies; captured by reference,
    // a stored request would point at arguments whose caller has already returned.
    perform([=](UlqAdsAdvertising& a) { a.load(advertisementType, placement, extra); });
}

void UlqAdsQueuingAdvertising::show(const std::string& advertisementType, const std::string& placement,
                                    const Json& extra) {
    perform([=](UlqAdsAdvertising& a) { a.show(advertisementType, placement, extra); });
}

void UlqAdsQueuingAdvertising::onAdvertisementImpression(const std::string& advertisementType,
                                                         const std::string& identifier, const Json& extra) {
    perform([=](UlqAdsAdvertising& a) { a.onAdvertisementImpression(advertisementType, identifier, extra); });
}

void UlqAdsQueuingAdvertising::onAdvertisementClick(const std::string& advertisementType,
                                                    const std::string& identifier, const Json& extra) {
    perform([=](UlqAdsAdvertising& a) { a.onAdvertisementClick(advertisementType, identifier, extra); });
}

void UlqAdsQueuingAdvertising::setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) {
    perform([=](UlqAdsAdvertising& a) { a.setUserIdentifier(identifier, extra); });
}

void UlqAdsQueuingAdvertising::discard(const std::string& advertisementType, const std::string& identifier,
                                       const Json& extra) {
    perform([=](UlqAdsAdvertising& a) { a.discard(advertisementType, identifier, extra); });
}

void UlqAdsQueuingAdvertising::setCustomProperties(const Json& properties) {
    perform([=](UlqAdsAdvertising& a) { a.setCustomProperties(properties); });
}

// Like isLoaded, this bypasses the queue; no reward is reported until a target exists.
std::optional<UlqAdsReward> UlqAdsQueuingAdvertising::getReward(const std::string& advertisementType,
                                                                const std::string& placement) {
    auto advertising = target();
    return advertising ? advertising->getReward(advertisementType, placement) : std::nullopt;
}

void UlqAdsQueuingAdvertising::internal_updateRewardList(const Json& rewardList) {
    perform([=](UlqAdsAdvertising& a) { a.internal_updateRewardList(rewardList); });
}

void UlqAdsQueuingAdvertising::internal_updateAdsFrequency(const Json& frequency) {
    perform([=](UlqAdsAdvertising& a) { a.internal_updateAdsFrequency(frequency); });
}

void UlqAdsQueuingAdvertising::internal_setRazeData(const std::optional<std::string>& identifier, const Json& extra) {
    perform([=](UlqAdsAdvertising& a) { a.internal_setRazeData(identifier, extra); });
}

void UlqAdsQueuingAdvertising::internal_onNewSession() {
    perform([](UlqAdsAdvertising& a) { a.internal_onNewSession(); });
}

// A delegate given to setDelegate stays invisible here while that request is still stored: the
// result is null without a target, and afterwards whatever the target itself holds.
std::shared_ptr<UlqAdsAdvertisingDelegate> UlqAdsQueuingAdvertising::delegate() {
    auto advertising = target();
    return advertising ? advertising->delegate() : nullptr;
}

void UlqAdsQueuingAdvertising::setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) {
    perform([delegate](UlqAdsAdvertising& a) { a.setDelegate(delegate); }); // held strongly while stored
}

// Forwarded only to an installed target and not kept for replay; the same goes for
// internal_updateCrossPromotion.
void UlqAdsQueuingAdvertising::canCollectPersonalData(const UlqAdsPrivacyStatus& status) {
    if (auto advertising = target()) advertising->canCollectPersonalData(status);
}

void UlqAdsQueuingAdvertising::internal_updateCrossPromotion(const std::string& advertisementType,
                                                             const Json& placementMapping,
                                                             const Json& impressionMapping) {
    if (auto advertising = target())
        advertising->internal_updateCrossPromotion(advertisementType, placementMapping, impressionMapping);
}

} // namespace ulqads
