/*
 * Turns placement requests into ironSource rewarded-video calls, and SDK callbacks back into
 * placement events. Player data or a user identifier has to be set first, because load and
 * isLoaded refuse without it. show then records the placement as the show in progress, hands the
 * player data to the SDK and starts the video on the main queue. The reward, click, failure and
 * close callbacks take their placement from that record, and a failure or close clears it. mLock
 * guards the player data and the record, mRewardLock the reward mapping.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsIronSourceRewardedInterstitialManager.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsIronSourceAsMediation.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"

namespace ulqads {

namespace is = hostkit::adsim::ironsource;

std::shared_ptr<UlqAdsIronSourceRewardedInterstitialManager> UlqAdsIronSourceRewardedInterstitialManager::
    initWithUIViewControllerGetter(std::function<void*()> getter, const Json& placementMapping,
                                   const std::optional<std::string>& defaultAdUnit, const Json& rewardMapping,
                                   const Json& defaultFrequencyRules, const std::string& placementRewardSeparator,
                                   bool shouldSendImpressionData, bool shouldSplitRazeUserID,
                                   bool shouldSendCustomDataCrossPromo, bool shouldIsLoadedIgnoreFrequencyCapping,
                                   bool shouldIgnoreGlobalFreqCapping, const Json& settings) {
    // The SDK registration below needs an object already owned by a shared_ptr, which a
    // constructor can't provide, so creation and registration are separate steps.
    auto manager = std::make_shared<UlqAdsIronSourceRewardedInterstitialManager>(
        std::move(getter), placementMapping, defaultAdUnit, rewardMapping, defaultFrequencyRules,
        placementRewardSeparator, shouldSendImpressionData, shouldIsLoadedIgnoreFrequencyCapping);
    manager->shouldIgnoreGlobalFreqCapping = shouldIgnoreGlobalFreqCapping;
    manager->mShouldSplitRazeUserID = shouldSplitRazeUserID;
    manager->mShouldSendCustomDataCrossPromo = shouldSendCustomDataCrossPromo;
    manager->mSettings = settings;
    // The global cap is opt-out: it is switched on here unless the caller asked to ignore it.
    if (!shouldIgnoreGlobalFreqCapping) manager->frequencyCap->enableGlobalFrequencyCapping();
    // Registration comes last, once the flags and the cap are set, because callbacks may arrive
    // from here on.
    is::SetRewardedVideoDelegate(manager);
    manager->registerForImpressions();
    return manager;
}

// Own and cross-promotion shows get separate blockers with separate keys, both starting from the
// same default rules. A reward mapping that isn't an object is replaced by an empty one. The
// reward source follows from that result: an empty mapping gives "DEFAULT", one with at least one
// entry gives "SDK (client)".
UlqAdsIronSourceRewardedInterstitialManager::UlqAdsIronSourceRewardedInterstitialManager(
    std::function<void*()> getter, const Json& placementMapping, const std::optional<std::string>& defaultUnit,
    const Json& rewards, const Json& defaultFrequencyRules, std::string separator, bool sendImpressionData,
    bool ignoreFrequencyCapping)
    : UlqAdsIronSourceManager(UlqAds_AdvertisementType_RewardedInterstitial, "rewarded_video", std::move(getter),
                              placementMapping, defaultUnit, sendImpressionData, ignoreFrequencyCapping,
                              UlqAdsBlocker::initFromFileWithKeys(kRewardedBlockerKeys, defaultFrequencyRules,
                                                                  UlqAds_AdvertisementType_RewardedInterstitial),
                              UlqAdsBlocker::initFromFileWithKeys(kRewardedCrossPromoBlockerKeys,
                                                                  defaultFrequencyRules,
                                                                  UlqAds_AdvertisementType_RewardedInterstitial)),
      rewardMapping(rewards.is_object() ? rewards : Json::object()),
      rewardSource(rewardMapping.empty() ? "DEFAULT" : "SDK (client)"),
      placementRewardSeparator(std::move(separator)) {}

// Either cap is enough to block: the one kept by frequencyCap or the one the network holds for the
// placement. The SDK is asked only when the first lets the placement through.
bool UlqAdsIronSourceRewardedInterstitialManager::isCappedForPlacement(const std::string& placement) {
    return frequencyCap->shouldBlockPlacement(placement) || is::IsRewardedVideoPlacementCapped(placement);
}

bool UlqAdsIronSourceRewardedInterstitialManager::isLoaded(const std::string&, const std::string& placement,
                                                           const Json&) {
    // HasRewardedVideo takes no placement, so availability is the same for every mapped placement;
    // the mapping and the caps make the difference between them.
    if (!placementToUnitId(placement) || !is::HasRewardedVideo()) return false;
    {
        std::lock_guard lock(mLock);
        // A show sends this id to the network, so a video that is available still counts as not
        // loaded until the id is known.
        if (mEncodedUserID.empty()) return false;
    }
    return isLoadedIgnoreFrequencyCapping || !isCappedForPlacement(placement);
}

void UlqAdsIronSourceRewardedInterstitialManager::load(const std::string& type, const std::string& placement,
                                                       const Json& extra) {
    // Nothing is requested from the SDK here; the method answers with one event about the present
    // state. This cap check stands apart from isLoaded because isLoaded may be set to ignore caps,
    // while load refuses a blocked placement in either case.
    if (frequencyCap->shouldBlockPlacement(placement)) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadStarted);
        e.error = UlqAds_error(6, "FrequencyCap limit.");
        if (frequencyCap->isFreqCountRefreshRequired()) e.extra = Json{{KEY_FREQUENCY_REFRESH_REQUIRED, true}};
        return send(e);
    }
    // The flag is copied under the lock so that the event is sent after the lock is released.
    bool hasData;
    {
        std::lock_guard lock(mLock);
        hasData = !mRazeData.empty();
    }
    if (!hasData) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadStarted);
        e.error = UlqAds_error(6, "RazeData is empty.");
        return send(e);
    }
    UlqAdsPlacementEvent e = event(placement, UlqAds_Status_LoadFinished);
    // Player data alone isn't enough: if it held no player id and none was set before, isLoaded is
    // false and the event carries error 2.
    if (!isLoaded(type, placement, extra)) e.error = UlqAds_error(2, "Not loaded.");
    send(e);
}

void UlqAdsIronSourceRewardedInterstitialManager::show(const std::string& type, const std::string& placement,
                                                       const Json& extra) {
    // Each refusal ends the call with a ShowStarted event that carries the error, and leaves the
    // show record untouched.
    auto refuse = [&](long code, const char* text) {
        UlqAdsPlacementEvent e = event(placement, UlqAds_Status_ShowStarted);
        e.error = UlqAds_error(code, text);
        send(e);
    };
    if (!placementToUnitId(placement)) return refuse(2, "No mapping for placement.");
    // Checked in addition to isLoaded, which returns true for a capped placement when it is set to
    // ignore caps.
    if (frequencyCap->shouldBlockPlacement(placement)) return refuse(6, "FrequencyCap limit.");
    if (!isLoaded(type, placement, extra)) return refuse(2, "Not loaded.");
    Json mapping;
    {
        // The mapping is copied because internal_updateRewardList may replace it from another
        // thread; the name is then worked out without holding the lock.
        std::lock_guard lock(mRewardLock);
        mapping = rewardMapping;
    }
    const std::string networkPlacement =
        UlqAds_getPlacement(PlacementInfo::init(rewardSource, placement), mapping, extra, placementRewardSeparator).name;
    // The network placement name encodes the reward, so a name the SDK doesn't know means that
    // this reward can't be granted, and the show is refused before any state changes.
    if (!is::RewardedVideoPlacementInfo(networkPlacement)) return refuse(2, "No reward for placement.");
    send(event(placement, UlqAds_Status_ShowAttempt));
    std::string encodedUserId;
    std::map<std::string, std::string> parameters;
    {
        // The record is written before the show is dispatched, so that callbacks of this show find
        // its placement. Player data and id are read under the same lock and therefore belong to
        // one moment.
        std::lock_guard lock(mLock);
        showingAd = true;
        showingPlacement = placement;
        parameters["razeData"] = mRazeData;
        encodedUserId = mEncodedUserID;
    }
    if (std::optional<std::string> gameData = UlqAdsConfigUtil::getString(extra, "customData", std::nullopt);
        gameData && !gameData->empty())
        parameters["gameData"] = UlqAdsRazeDataUtil::base64Encode(*gameData).value_or("");
    // Cleared first so that an entry of an earlier show, such as gameData, isn't carried into a
    // show that has no customData.
    is::ClearRewardedVideoServerParameters();
    is::SetRewardedVideoServerParameters(parameters);
    // An id of 127 bytes is still set; one of 128 is logged and not passed on, and the show goes
    // ahead.
    if (encodedUserId.size() > 127)
        hostkit::log::Write(hostkit::log::Stream::System, "[UlqAds][IronSource] Dynamic user ID exceeds max length.");
    else
        is::SetDynamicUserId(encodedUserId);
    // The controller is fetched on the calling thread. The queued work captures plain values, so
    // it doesn't depend on the manager still being alive.
    void* controller = viewController();
    hostkit::dispatch::Main().Async([controller, networkPlacement] { is::ShowRewardedVideo(controller, networkPlacement); });
}

void UlqAdsIronSourceRewardedInterstitialManager::resetShowingAd() {
    std::lock_guard lock(mLock);
    showingAd = false;
    showingPlacement.reset();
}

void UlqAdsIronSourceRewardedInterstitialManager::didReceiveReward(const is::PlacementInfo& info) {
    onMain([info](UlqAdsIronSourceManager& self) {
        // Reward name and amount come from the SDK's placement, while the placement reported is
        // the app's own from the show record. It is empty if no show is recorded when this work
        // runs.
        UlqAdsReward reward{UlqAds_uuid(), self.currentPlacement().value_or(""),
                            UlqAds_AdvertisementType_RewardedInterstitial, info.rewardName, info.rewardAmount,
                            "ironSource"};
        if (std::shared_ptr<UlqAdsAdvertisingDelegate> d = self.delegate()) d->onRewardReceived(reward);
    });
}

void UlqAdsIronSourceRewardedInterstitialManager::rewardedVideoDidFailToShow(const is::Error& error) {
    onMain([error](UlqAdsIronSourceManager& base) {
        auto& self = static_cast<UlqAdsIronSourceRewardedInterstitialManager&>(base);
        // Read before the reset, which clears it. The frequency count isn't raised, so a failed
        // show doesn't use up the cap.
        std::optional<std::string> placement = self.currentPlacement();
        self.resetShowingAd();
        UlqAdsPlacementEvent e = self.event(placement.value_or(""), UlqAds_Status_ShowFinished);
        // With SDK code 7 and description "No fill" the text becomes "Code: 7, message: No fill."
        // and the number is also passed on by itself.
        e.error = UlqAds_errorWithInfo(
            3, Json{{UlqAdsError::kLocalizedDescriptionKey,
                     "Code: " + std::to_string(error.code) + ", message: " + error.description + "."},
                    {UlqAds_ErrorCodeKeyName, error.code}});
        self.send(e);
    });
}

void UlqAdsIronSourceRewardedInterstitialManager::didClickRewardedVideo(const std::optional<is::PlacementInfo>& info) {
    // A click without placement info is dropped; the info is otherwise not used, since the event
    // names the recorded placement.
    if (!info) return;
    onMain([](UlqAdsIronSourceManager& self) {
        self.send(UlqAds_placementEvent(UlqAds_AdvertisementType_RewardedInterstitial,
                                        self.currentPlacement().value_or(""), UlqAds_Status_Clicked, "ironSource"));
    });
}

void UlqAdsIronSourceRewardedInterstitialManager::rewardedVideoDidClose() {
    onMain([](UlqAdsIronSourceManager& base) {
        auto& self = static_cast<UlqAdsIronSourceRewardedInterstitialManager&>(base);
        std::optional<std::string> placement = self.currentPlacement();
        // No recorded show means that there is nothing to end, for instance after a failure has
        // already cleared the record. This keeps one show from being finished or counted twice.
        if (!placement) return;
        // Count and reset come before the event, so a delegate that reacts to it by asking for the
        // next ad sees the new count and no show in progress.
        self.frequencyCap->incrementCountForPlacement(*placement);
        self.resetShowingAd();
        self.send(self.event(*placement, UlqAds_Status_ShowFinished));
    });
}

std::optional<UlqAdsReward> UlqAdsIronSourceRewardedInterstitialManager::getReward(const std::string&,
                                                                                    const std::string& placement) {
    std::lock_guard lock(mRewardLock);
    auto it = rewardMapping.find(placement);
    // A placement without an entry, or with one that isn't an object, has no reward.
    if (it == rewardMapping.end() || !it->is_object()) return std::nullopt;
    return UlqAds_toReward(placement, *it);
}

void UlqAdsIronSourceRewardedInterstitialManager::internal_updateRewardList(const Json& rewardList) {
    std::lock_guard lock(mRewardLock);
    // The new list replaces the old one as a whole and isn't merged; anything but an object
    // empties it.
    rewardMapping = rewardList.is_object() ? rewardList : Json::object();
}

void UlqAdsIronSourceRewardedInterstitialManager::internal_updateAdsFrequency(const Json& frequency) {
    // The counts are looked up by advertisement type and then by placement, and entries of another
    // shape are skipped. The caps are updated afterwards from the whole document.
    if (frequency.is_object()) {
        auto rules = frequency.find(mAdvertisementType);
        if (rules != frequency.end() && rules->is_object())
            for (const auto& [placement, rule] : rules->items())
                if (rule.is_object()) frequencyCap->updateCount(rule, placement, false);
    }
    frequencyCap->updateCap(frequency);
}

void UlqAdsIronSourceRewardedInterstitialManager::internal_onNewSession() { frequencyCap->onNewSession(); }

// The raw id goes in as player data and user id, as the network's server
// expects from this path; the player-data path below sends its Base64 forms.
void UlqAdsIronSourceRewardedInterstitialManager::setUserIdentifier(const std::optional<std::string>& identifier,
                                                                    const Json&) {
    // A missing or empty identifier is ignored, so the identity set earlier stays in use.
    if (!identifier || identifier->empty()) return;
    {
        std::lock_guard lock(mLock);
        mRazeData = *identifier;
        mEncodedUserID = *identifier;
    }
    sendAdQualityUserId(*identifier);
}

void UlqAdsIronSourceRewardedInterstitialManager::internal_setRazeData(const std::optional<std::string>& data,
                                                                       const Json&) {
    if (!data) return;
    std::lock_guard lock(mLock);
    // Data that can't be encoded becomes empty, which makes load refuse with "RazeData is empty."
    mRazeData = UlqAdsRazeDataUtil::base64Encode(*data).value_or("");
    const std::string playerId = playerIdOf(*data);
    // Data without a player id still replaces the player data, but the user id stays as it was.
    if (playerId.empty()) return;
    // The id sent is the Base64 form of a small JSON object with just the playerId, not of the
    // whole player data, which keeps it short.
    mEncodedUserID = UlqAdsRazeDataUtil::base64Encode(UlqAds_stringFromJsonDictionary(Json{{"playerId", playerId}}))
                         .value_or("");
    UlqAdsIronSourceAsMediation::setUserIdForAdQuality(playerId);
}

} // namespace ulqads
