/*
 * Runs the life of a rewarded ad: load picks a unit and queues the SDK request, show encodes the
 * reward into the network placement name, and the SDK callbacks become events and rewards. Nothing
 * counts as loaded until setUserIdentifier has received a non-empty id, usually by way of
 * internal_setRazeData. The callbacks find their placement in showingPlacement, which show sets
 * and didHide or didFailToDisplay clears. mLock guards the show and user state, while the reward
 * mapping has its own lock, which is not re-entrant.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsMAXRewardedInterstitialManager.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsAppLovin.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSingularRevenue.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/dispatch/Dispatch.h"

#include <cctype>
#include <charconv>

namespace ulqads {

namespace max = hostkit::adsim::max;

int32_t UlqAds_placementAmount(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    // from_chars accepts neither leading spaces nor a plus sign, so both are skipped first. "
    // +25abc" gives 25, "abc" gives 0 and "99999999999" gives 0 because it overflows. A minus sign
    // is accepted, so "-5" gives -5 and the caller has to reject it.
    if (start < text.size() && text[start] == '+') ++start;
    int32_t amount = 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), amount);
    (void)end;
    return ec == std::errc() ? amount : 0;
}

std::shared_ptr<UlqAdsMAXRewardedInterstitialManager> UlqAdsMAXRewardedInterstitialManager::
    initWithUIViewControllerGetter(UlqAdsViewControllerGetter viewControllerGetter, const Json& placementMapping,
                                   const std::optional<std::string>& defaultAdUnit, const Json& rewardMapping,
                                   const Json& defaultFrequencyRules, const std::string& placementRewardSeparator,
                                   bool shouldSendImpressionData, bool shouldSplitRazeUserID,
                                   bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping,
                                   bool shouldIgnoreGlobalFreqCapping, const Json& settings) {
    // The object has to be made as a shared_ptr because directLoad calls shared_from_this. The
    // remaining settings are filled in before the pointer is handed out.
    auto manager = std::make_shared<UlqAdsMAXRewardedInterstitialManager>(
        placementMapping, defaultAdUnit, rewardMapping, defaultFrequencyRules, placementRewardSeparator,
        shouldSendImpressionData, shouldIsLoadedIgnoreFrequencyCapping);
    manager->mViewControllerGetter = std::move(viewControllerGetter);
    manager->mShouldSplitRazeUserID = shouldSplitRazeUserID;
    manager->mShouldSendCustomDataCrossPromo = shouldSendCustomDataCrossPromo;
    manager->mSettings = settings;
    // Applies to the placement's own cap; the cross-promotion cap is not switched here.
    if (!shouldIgnoreGlobalFreqCapping) manager->frequencyCap->enableGlobalFrequencyCapping();
    return manager;
}

// Both caps start from the same default rules and type but use different key sets. The reward
// source is decided once from the initial mapping: an empty one gives "DEFAULT", and a later
// internal_updateRewardList does not change it.
UlqAdsMAXRewardedInterstitialManager::UlqAdsMAXRewardedInterstitialManager(
    const Json& placementMapping, const std::optional<std::string>& defaultUnit, const Json& rewards,
    const Json& defaultFrequencyRules, std::string separator, bool sendImpressionData, bool ignoreFrequencyCapping)
    : UlqAdsMAXManager(UlqAds_AdvertisementType_RewardedInterstitial, "RewardedInterstital", placementMapping,
                       defaultUnit, sendImpressionData, ignoreFrequencyCapping,
                       UlqAdsBlocker::initFromFileWithKeys(kRewardedBlockerKeys, defaultFrequencyRules,
                                                           UlqAds_AdvertisementType_RewardedInterstitial),
                       UlqAdsBlocker::initFromFileWithKeys(kRewardedCrossPromoBlockerKeys, defaultFrequencyRules,
                                                           UlqAds_AdvertisementType_RewardedInterstitial)),
      rewardMapping(rewards.is_object() ? rewards : Json::object()),
      mRewardSource(rewardMapping.empty() ? "DEFAULT" : "SDK (client)"),
      placementRewardSeparator(std::move(separator)) {}

UlqAdsError UlqAdsMAXRewardedInterstitialManager::loadFailure(const max::Error& error) const {
    return UlqAds_errorWithInfo(3, Json{{UlqAdsError::kLocalizedDescriptionKey, UlqAds_MAXLoadFailureText(error)},
                                        {UlqAds_ErrorCodeKeyName, std::to_string(error.code)}});
}

std::optional<std::string> UlqAdsMAXRewardedInterstitialManager::placementToUnitId(const std::string& placement,
                                                                                   bool applyBlock) {
    // With applyBlock false the handler's block is ignored, so load can still pick the
    // cross-promotion unit and have it checked again. The cap inside crossPromoUnit applies either
    // way.
    if (!applyBlock || !eventHandler || !eventHandler->isCrossPromoBlocked(placement))
        if (std::optional<std::string> unit = crossPromoUnit(placement)) return unit;
    return mappedUnit(placement);
}

bool UlqAdsMAXRewardedInterstitialManager::isLoaded(const std::string&, const std::string& placement, const Json&,
                                                    bool ignoreFrequencyCapping) {
    std::optional<std::string> unit = placementToUnitId(placement);
    {
        std::lock_guard lock(mLock);
        // Without a user id an ad is reported as not loaded, even if the SDK object is ready.
        if (!unit || unit->empty() || !hasUserID) return false;
    }
    if (!max::RewardedAd::shared(*unit)->isReady()) return false;
    // Either the caller's flag or the manager's own setting skips the cap. load passes true
    // because it reports a capped ad as an error on the event instead.
    if (ignoreFrequencyCapping || isLoadedIgnoreFrequencyCapping) return true;
    return !isCappedForPlacement(placement);
}

void UlqAdsMAXRewardedInterstitialManager::load(const std::string& type, const std::string& placement,
                                                const Json& extra) {
    // This name opens the mediation debugger in show, so there is nothing to load.
    if (placement == "max_debugger") return;
    std::optional<std::string> unit = placementToUnitId(placement, false);
    if (!unit || unit->empty()) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadStarted);
        e.error = UlqAds_error(2, "No mapping for placement.");
        return send(e);
    }
    // An ad that is already ready is not requested again; its result is sent at once, with the cap
    // checked in internal_sendPlacementEvent.
    if (isLoaded(type, placement, extra, true)) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadFinished);
        e.extra = extra;
        return internal_sendPlacementEvent(std::move(e));
    }
    std::unique_lock lock(mLock);
    if (!hasUserID) {
        // Released first so that the delegate does not run under the lock on this path.
        lock.unlock();
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadStarted);
        e.error = UlqAds_error(6, "UserId is empty.");
        return send(e);
    }
    // A cross-promotion unit goes to the handler together with its campaign name, empty if
    // unknown. The callback registered in subscribe then leads back to directLoad.
    if (eventHandler && crossPromoMappingContains(*unit)) {
        std::string campaign;
        Json impressions = impressionsOf(*unit);
        if (impressions.is_object())
            campaign = UlqAdsConfigUtil::getString(impressions, "campaign_name", std::nullopt).value_or("");
        eventHandler->loadAdOnCrossPromoTargetAppCheck(placement, campaign, extra);
    } else {
        directLoad(placement, extra);
    }
}

void UlqAdsMAXRewardedInterstitialManager::internal_sendPlacementEvent(UlqAdsPlacementEvent e) {
    // Only a finished load is checked against the cap; other statuses pass unchanged. A capped
    // placement still gets its LoadFinished event, but with error 6 and the keys of its extra
    // kept.
    if (e.status == UlqAds_Status_LoadFinished && isCappedForPlacement(e.placement)) {
        Json extra = e.extra.is_object() ? e.extra : Json::object();
        if (frequencyCap->isFreqCountRefreshRequired()) extra[KEY_FREQUENCY_REFRESH_REQUIRED] = true;
        e.error = UlqAds_error(6, "FrequencyCap limit.");
        e.extra = std::move(extra);
    }
    send(e);
}

void UlqAdsMAXRewardedInterstitialManager::directLoad(const std::string& placement, const Json& extra) {
    // The unit is looked up again, this time respecting the handler's block. A placement blocked
    // since load chose its unit therefore loads its regular unit instead.
    std::optional<std::string> unit = placementToUnitId(placement);
    if (!unit || unit->empty()) return;
    std::shared_ptr<max::RewardedAd> ad = max::RewardedAd::shared(*unit);
    std::shared_ptr<UlqAdsMAXManager> self = shared_from_this();
    // Both delegates are set before the load is queued, so that its callbacks reach this manager.
    ad->setDelegate(self);
    ad->setRevenueDelegate(self);
    {
        // Registers the placement before the SDK is asked, so even a quick result finds it
        // waiting. One lock spans both calls so the list and the cross-promotion note change
        // together.
        std::lock_guard lock(mLock);
        addWaitingPlacement(*unit, placement);
        noteCrossPromoLoad(*unit, placement, "RV");
    }
    applyTestMode(placement, extra);
    // The lambda holds the ad object, so it lives until the main queue has run the call.
    hostkit::dispatch::Main().Async([ad] { ad->load(); });
}

Json UlqAdsMAXRewardedInterstitialManager::rewardMappingCopy() {
    std::lock_guard lock(mRewardLock);
    return rewardMapping;
}

void UlqAdsMAXRewardedInterstitialManager::show(const std::string& type, const std::string& placement,
                                                const Json& extra) {
    if (placement == "max_debugger") return UlqAdsAppLovin::showMediationDebugger();
    std::optional<std::string> unit = placementToUnitId(placement);
    // Only a missing unit ends here; an empty one passes on and fails in isLoaded as "Not
    // loaded.".
    if (!unit) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_ShowStarted);
        e.error = UlqAds_error(2, "No mapping for placement.");
        return send(e);
    }
    if (!isLoaded(type, placement, extra)) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_ShowStarted);
        e.error = UlqAds_error(2, "Not loaded.");
        return send(e);
    }
    send(event(placement, UlqAds_Status_ShowAttempt));
    // The resulting name carries the reward item and amount, which didRewardUser splits out again.
    // A copy of the mapping is passed, so mRewardLock is not held during the call.
    const std::string networkPlacement =
        UlqAds_getPlacement(PlacementInfo::init(mRewardSource, placement), rewardMappingCopy(), extra,
                            placementRewardSeparator)
            .name;
    Json custom = Json::object();
    {
        std::lock_guard lock(mLock);
        showingAd = true;
        // Has to be set before the show is queued, since the callbacks read the placement from
        // here and not from the ad.
        showingPlacement = placement;
        if (std::optional<std::string> gameData = UlqAdsConfigUtil::getString(extra, "customData", std::nullopt);
            gameData && !gameData->empty())
            custom["gameData"] = *gameData;
        // The session data goes in as JSON text inside the outer map, which is then base64 encoded
        // as a whole.
        custom["customData"] = UlqAds_stringFromJsonDictionary(mSdkData);
    }
    const std::string customData = UlqAdsRazeDataUtil::base64EncodeMap(custom).value_or("");
    std::shared_ptr<max::RewardedAd> ad = max::RewardedAd::shared(*unit);
    hostkit::dispatch::Main().Async([ad, networkPlacement, customData] { ad->show(networkPlacement, customData); });
}

void UlqAdsMAXRewardedInterstitialManager::didLoad(const max::Ad&) {
    std::lock_guard lock(mLock);
    // Each waiting placement gets its own event and its own cap check, so one loaded ad can finish
    // cleanly for one placement and with a cap error for another.
    for (const std::string& placement : takeWaitingPlacements())
        internal_sendPlacementEvent(event(placement, UlqAds_Status_LoadFinished));
}

void UlqAdsMAXRewardedInterstitialManager::didClick(const max::Ad& ad) {
    std::lock_guard lock(mLock);
    UlqAdsPlacementEvent e = event(showingPlacement.value_or(""), UlqAds_Status_Clicked);
    e.extra = Json{{"isCrossPromo", isCrossPromo(ad.adUnit) ? 1 : 0}};
    Json impressions = impressionsOf(ad.adUnit);
    // Impression entries are merged last here, so one named "isCrossPromo" would replace the value
    // set above.
    if (impressions.is_object())
        for (const auto& [key, value] : impressions.items()) e.extra[key] = value;
    send(e);
}

void UlqAdsMAXRewardedInterstitialManager::resetShowingAd() {
    std::lock_guard lock(mLock);
    showingAd = false;
    showingPlacement.reset();
}

void UlqAdsMAXRewardedInterstitialManager::didHide(const max::Ad& ad) {
    std::optional<std::string> placement;
    {
        std::lock_guard lock(mLock);
        // Copied before the reset clears it. Resetting before sending also means that a show
        // started by the delegate during the event does not lose its placement.
        placement = showingPlacement;
    }
    resetShowingAd();
    // A second hide, or one after a failed display, finds no placement and so neither counts nor
    // reports.
    if (!placement) return;
    countShow(*placement, isCrossPromo(ad.adUnit));
    send(event(*placement, UlqAds_Status_ShowFinished));
}

void UlqAdsMAXRewardedInterstitialManager::didFailToDisplay(const max::Ad&, const max::Error& error) {
    std::optional<std::string> placement;
    {
        std::lock_guard lock(mLock);
        placement = showingPlacement;
    }
    resetShowingAd();
    // A failed display is reported even without a known placement, then with an empty name, and it
    // is not counted on the caps.
    UlqAdsPlacementEvent e = event(placement.value_or(""), UlqAds_Status_ShowFinished);
    e.error = UlqAds_error(3, "Code: " + std::to_string(error.code) + ", message: " + error.message + ".");
    send(e);
}

void UlqAdsMAXRewardedInterstitialManager::didPayRevenue(const max::Ad& ad) {
    if (ad.format != max::AdFormat::Rewarded) return;
    std::optional<std::string> placement;
    {
        std::lock_guard lock(mLock);
        placement = showingPlacement;
        if (!placement) return;
        // The revenue callback marks the successful start of a show; show itself sends ShowStarted
        // only with an error.
        UlqAdsPlacementEvent e = event(*placement, UlqAds_Status_ShowStarted);
        // Besides building the extra, this may drop the unit from the cross-promotion loads, which
        // changes how didHide counts the show.
        if (shouldSendImpressionData) e.extra = impressionExtra(ad, *placement);
        send(e);
        // Reports that a regular ad ran in place of a blocked cross promotion, adding the
        // impression data of the unit that was passed over.
        if (eventHandler && eventHandler->isCrossPromoBlocked(*placement)) {
            UlqAdsPlacementEvent blocked = event(*placement, UlqAds_Status_ShowBlocked);
            auto crossPromo = crossPromotions.find(*placement);
            if (crossPromo != crossPromotions.end() && crossPromo->is_string())
                blocked.extra = impressionsOf(crossPromo->get<std::string>());
            send(blocked);
        }
    }
    if (shouldSendImpressionData) send(SingularRevenueEventWithMAXImpression(ad));
}

void UlqAdsMAXRewardedInterstitialManager::didCompleteRewardedVideo(const max::Ad&) {
    std::lock_guard lock(mLock);
    // Completion is only logged; the reward itself is handed out in didRewardUser.
    UlqUtilLog(debugEnabled, "didCompleteRewardedVideoForAd");
}

void UlqAdsMAXRewardedInterstitialManager::didRewardUser(const max::Ad& ad, const max::Reward& reward) {
    if (ad.format != max::AdFormat::Rewarded) return;
    std::optional<std::string> placement;
    {
        std::lock_guard lock(mLock);
        placement = showingPlacement;
    }
    // Rewards are passed on only while a show is recorded, that is, until resetShowingAd has run.
    if (!placement) return;
    int64_t amount = reward.amount;
    std::string item = reward.label;
    // Searching for an empty separator would match at position 0 and yield an empty item, so that
    // case keeps the SDK's own reward.
    const size_t cut = placementRewardSeparator.empty() ? std::string::npos : ad.placement.find(placementRewardSeparator);
    if (cut != std::string::npos) {
        item = ad.placement.substr(0, cut);
        std::string rest = ad.placement.substr(cut + placementRewardSeparator.size());
        // With separator "_" and name "coins_50_x", item is "coins", rest is "50_x" and the amount
        // is 50. For "coins_50" the inner find returns npos, so the whole rest is read.
        amount = UlqAds_placementAmount(rest.substr(0, rest.find(placementRewardSeparator)));
    }
    // A name such as "coins_abc" gives 0 and ends here. Item and amount are then both taken from
    // the "defaultReward" entry; if that is missing or not positive, no reward is sent.
    if (amount <= 0) {
        std::optional<UlqAdsReward> fallback = getReward(UlqAds_AdvertisementType_RewardedInterstitial, "defaultReward");
        if (fallback) {
            item = fallback->item;
            amount = fallback->amount;
        }
        if (!fallback || amount <= 0) {
            UlqUtilLog(true, "Skipping reward callback because no valid reward amount can be determined");
            return;
        }
    }
    UlqAdsReward r{UlqAds_uuid(), *placement, UlqAds_AdvertisementType_RewardedInterstitial, item, amount, "MAX"};
    if (std::shared_ptr<UlqAdsAdvertisingDelegate> d = delegate()) d->onRewardReceived(r);
}

std::optional<UlqAdsReward> UlqAdsMAXRewardedInterstitialManager::getReward(const std::string&,
                                                                             const std::string& placement) {
    std::lock_guard lock(mRewardLock);
    auto it = rewardMapping.find(placement);
    // An entry that is not an object counts as missing. Placement names and "defaultReward" share
    // this one map.
    if (it == rewardMapping.end() || !it->is_object()) return std::nullopt;
    return UlqAds_toReward(placement, *it);
}

void UlqAdsMAXRewardedInterstitialManager::internal_updateRewardList(const Json& rewardList) {
    std::lock_guard lock(mRewardLock);
    rewardMapping = rewardList.is_object() ? rewardList : Json::object();
}

void UlqAdsMAXRewardedInterstitialManager::setUserIdentifier(const std::optional<std::string>& identifier,
                                                             const Json&) {
    // An empty id is ignored and does not take back an earlier one; hasUserID is never set to
    // false again.
    if (!identifier || identifier->empty()) return;
    std::lock_guard lock(mLock);
    hasUserID = true;
    UlqAdsAppLovin::setUserID(*identifier);
}

void UlqAdsMAXRewardedInterstitialManager::internal_setRazeData(const std::optional<std::string>& data,
                                                                const Json& extra) {
    if (!data) return;
    std::lock_guard lock(mLock);
    std::optional<Json> parsed = UlqAds_parseJsonObject(*data);
    if (!parsed || !parsed->is_object()) {
        UlqUtilLog(debugEnabled, "Player data is not a JSON object; ignored");
        return;
    }
    Json g = *parsed;
    auto session = g.find("sessionId");
    if (session != g.end() && session->is_string() && !session->get<std::string>().empty()) {
        // Kept for the custom data of later shows. Data without a session id leaves the previous
        // one in place.
        mSdkData["sessionId"] = session->get<std::string>();
        // Taken out so the user id does not depend on the session: {"sessionId":"s1","level":3}
        // stores "s1" and makes the id from {"level":3}.
        g.erase(session);
    }
    // Takes mLock a second time on this thread, which works because it is re-entrant.
    setUserIdentifier(UlqAdsRazeDataUtil::base64Encode(UlqAds_stringFromJsonDictionary(g)), extra);
}

} // namespace ulqads
