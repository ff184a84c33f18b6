/*
 * Sends a cross-promotion check to the central services and takes the answer on a channel named
 * after the tag. Nothing can be sent before subscribe, which stores the bus, the two names and the
 * token used later. Each matching answer first updates the blocked set under mLock and then runs
 * the load callback with the lock released.
 */
#include "platforms/ios/ulqads/UlqAdsManagerEventHandler.h"

#include "hostkit/log/Log.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

namespace ulqads {

UlqAdsManagerEventHandler::~UlqAdsManagerEventHandler() {
    // A handler that never subscribed has no bus and no token, so there is nothing to undo. The
    // bus is held as a plain pointer and must outlive this object.
    if (mBus && mToken) mBus->unsubscribeToken(mToken);
}

void UlqAdsManagerEventHandler::subscribe(IUlqEventBus& bus, const std::string& tag, bool debug, OnLoad onLoad) {
    mChannelName = "#csdk.ulqAdsManager" + tag;
    mHandlerName = "@csdk.ulqAds" + tag;
    mBus = &bus;
    mDebug = debug;
    mOnLoad = std::move(onLoad);
    // The bus gets a weak reference, so its subscription neither keeps this object alive nor calls
    // into a destroyed one. This works only if a shared_ptr owns the handler: otherwise
    // weak_from_this is empty and every event is dropped.
    std::weak_ptr<UlqAdsManagerEventHandler> weak = weak_from_this();
    mToken = bus.subscribeWithToken(bus.globalToken(), mHandlerName, std::vector<std::string>{mChannelName},
                                    [weak](IUlqEventBus&, const TokenRef&, const std::string&, IUlqEvent& event,
                                           std::optional<UlqEventError>&) {
                                        if (auto self = weak.lock()) self->onEvent(event);
                                    });
}

void UlqAdsManagerEventHandler::loadAdOnCrossPromoTargetAppCheck(const std::string& placementName,
                                                                 const std::string& campaignName, const Json& extra) {
    if (!mBus) return;
    Json data = {{"placementName", placementName}, {"campaignName", campaignName}};
    // A null extra leaves the key out of the request.
    if (!extra.is_null()) data["extra"] = extra;
    UlqAds_publish(*mBus, mToken, "#csdk.ulqCentralServices", "requestCrossPromoTargetAppCheck", data, mChannelName);
}

bool UlqAdsManagerEventHandler::isCrossPromoBlocked(const std::string& placementName) const {
    std::lock_guard lock(mLock);
    return mCrossPromotionsBlocked.count(placementName) > 0;
}

void UlqAdsManagerEventHandler::setCrossPromoBlock(const std::string& placementName, bool blocked) {
    std::lock_guard lock(mLock);
    if (blocked)
        mCrossPromotionsBlocked.insert(placementName);
    else
        mCrossPromotionsBlocked.erase(placementName);
}

void UlqAdsManagerEventHandler::onEvent(const IUlqEvent& event) {
    if (event.channel() != mChannelName || event.action() != "responseCrossPromoTargetAppCheck") return;
    const Json data = event.data().value_or(Json());
    const std::string placementName = UlqAdsConfigUtil::getString(data, "placementName", "").value_or("");
    const std::string status = UlqAds_lowerCase(UlqAdsConfigUtil::getString(data, "status", "").value_or(""));
    if (mDebug)
        hostkit::log::Write(hostkit::log::Stream::System,
                            "UlqAds responseCrossPromoTargetAppCheck: " + UlqAds_stringFromJsonDictionary(data));
    // Any status but "blocked", in any letter case, lifts an earlier block, and so does a missing
    // one.
    setCrossPromoBlock(placementName, status == "blocked");
    // The set is already updated and unlocked here, so the callback may call isCrossPromoBlocked
    // and sees this answer. Reading a missing key of a const Json is undefined, hence the contains
    // check.
    if (mOnLoad) mOnLoad(placementName, data.is_object() && data.contains("extra") ? data["extra"] : Json());
}

} // namespace ulqads
