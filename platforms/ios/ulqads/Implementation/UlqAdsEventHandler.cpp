/*
 * Turns commands from the services bus into calls on the advertising router, and placement events
 * and rewards into bus events. startWithEventBus has to run first, since publish does nothing
 * without a bus. Commands enter through onCommand; a rewarded interstitial asked for by placement
 * then moves through the loading, ready and show-once-loaded sets, which afterLoadFinished settles
 * when the load ends. Code under mLock only reads and changes state; calls to the router and the
 * bus follow once it is released, so that an answer arriving within the call can take the lock
 * again.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsEventHandler.h"

#include "hostkit/log/Log.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"
#include "platforms/ios/ulqads/UlqAdsShowTracker.h"

namespace ulqads {

namespace {

constexpr char kCommandChannel[] = "#csdk.ulqAds";
constexpr char kEventChannel[] = "#csdk.ulqAds.evt";
constexpr char kSdkEventChannel[] = "#sdk.evt";
constexpr char kModuleName[] = "UlqAds";

// A command that names no placement works on "*", which then serves as an ordinary key in the
// placement sets.
std::string placementOf(const Json& data) {
    return UlqAdsConfigUtil::getString(data, "placement", std::string("*")).value_or("*");
}

// A copy of the extra (an empty dictionary for none).
Json extraCopy(const Json& extra) { return extra.is_object() ? extra : Json::object(); }

} // namespace

UlqAdsEventHandler::UlqAdsEventHandler() = default;

UlqAdsEventHandler::~UlqAdsEventHandler() {
    // Without a bus the handler was never started, so there is neither a subscription to end nor
    // anyone to tell.
    if (!mBus) return;
    // Published before the unsubscribe because publish sends under mToken.
    publish("destroyed", {{"name", kModuleName}});
    if (mToken) mBus->unsubscribeToken(mToken);
}

// A second call replaces the tracker and whatever it held. Without any call shownExtra relies on
// the event's own extra.
void UlqAdsEventHandler::trackAdShownFor(const std::vector<std::string>& networkNames) {
    mShowTracker = std::make_unique<UlqAdsShowTracker>(networkNames);
}

void UlqAdsEventHandler::enableAutoRulesTagFetchOnShow() { mRulesEnabledOnShow = true; }

void UlqAdsEventHandler::enableImpressionMapping() { mEnabledImpressionMapping = true; }

// The handler must already be owned by a shared_ptr: otherwise weak_from_this gives an empty
// pointer and every command is dropped in the callback.
void UlqAdsEventHandler::startWithEventBus(IUlqEventBus& bus, const std::weak_ptr<UlqAdsAdvertising>& advertising,
                                           const std::string& version, ViewControllerGetter viewControllerGetter,
                                           bool indicatorView) {
    mBus = &bus;
    mAdvertising = advertising;
    mViewControllerGetter = std::move(viewControllerGetter);
    mIndicatorViewEnabled = indicatorView;
    std::weak_ptr<UlqAdsEventHandler> weak = weak_from_this();
    // The callback holds the handler weakly, so the subscription does not keep it alive and a late
    // event finds nothing to call. Subscribing comes before "initialized" is published, so a
    // command sent in answer to it already has a receiver, and mToken is set for that publish.
    mToken = bus.subscribeWithToken(bus.globalToken(), "@csdk.ulqAds",
                                    std::vector<std::string>{kCommandChannel, "#eb.lifecycle", "#sdk"},
                                    [weak](IUlqEventBus&, const TokenRef&, const std::string&, IUlqEvent& event,
                                           std::optional<UlqEventError>&) {
                                        if (auto self = weak.lock()) self->onCommand(event);
                                    });
    publish("initialized", {{"name", kModuleName}, {"version", version}});
    std::lock_guard lock(mLock);
    mLoadingPlacementsIAM.clear();
    mReadyPlacementsIAM.clear();
    mShowOnceLoadedPlacementsIAM.clear();
}

void UlqAdsEventHandler::publish(const std::string& action, const Json& data) {
    if (!mBus) return;
    // The two life-cycle actions go to "#sdk.evt"; every other action, such as
    // "advertisementLoaded", goes to "#csdk.ulqAds.evt".
    const bool sdkEvent = action == "initialized" || action == "destroyed";
    UlqAds_publish(*mBus, mToken, sdkEvent ? kSdkEventChannel : kEventChannel, action, data);
}

void UlqAdsEventHandler::requestRewardConfig(const std::string& text) {
    publish("rewardConfigRequested", {{"rewardConfig", text}});
}

// Remembers the last frequency text given, so that callers passing none repeat it: after a call
// with text "A", the request made on a new session or after a show still carries "A" as
// frequencyConfig. Before any text is known the key is left out, as is sessionID when it is absent
// or empty.
void UlqAdsEventHandler::requestRulesConfig(const std::optional<std::string>& text,
                                            const std::optional<std::string>& sessionID) {
    Json data = Json::object();
    {
        std::lock_guard lock(mLock);
        if (text) mDefaultFrequencyConfig = text;
        if (mDefaultFrequencyConfig) data["frequencyConfig"] = *mDefaultFrequencyConfig;
    }
    if (sessionID && !sessionID->empty()) data["sessionID"] = *sessionID;
    publish("rulesConfigRequested", data);
}

// Hands on only the "id" text, with a null extra. The ironSource interstitial manager reads such
// text as a JSON object holding "playerId".
void UlqAdsEventHandler::setRazeData(const Json& data) {
    const std::optional<std::string> id = UlqAdsConfigUtil::getString(data, "id", std::nullopt);
    if (!id) return;
    if (auto target = advertising()) target->internal_setRazeData(id, Json());
}

// Forgets the whole in-app flow. A load still under way then ends with its placement no longer in
// the loading set, so afterLoadFinished neither shows the ad nor marks it ready.
void UlqAdsEventHandler::indicatorClosed() {
    {
        std::lock_guard lock(mLock);
        mLoadingPlacementsIAM.clear();
        mReadyPlacementsIAM.clear();
        mShowOnceLoadedPlacementsIAM.clear();
    }
    if (mIndicatorViewEnabled) UlqAds_hideActivityIndicator();
}

void UlqAdsEventHandler::onCommand(const IUlqEvent& event) {
    // The subscription covers three channels, but only the command channel is acted on; events
    // from the other two end here.
    if (event.channel() != kCommandChannel) return;
    const std::string& action = event.action();
    // An event without data becomes a null value, which the is_object checks below turn away.
    const Json data = event.data().value_or(Json());
    // Holds the router for the whole command, so it cannot go away between the check and the call.
    // It is null once the router is gone.
    auto target = advertising();
    if (action == "setUserID") {
        setRazeData(data);
    } else if (action == "updateGDPRConsentStatus") {
        if (target && data.is_object()) target->setCustomProperties(data);
    } else if (action == "updateRewardList") {
        if (target && data.is_object()) target->internal_updateRewardList(data);
    } else if (action == "updateFrequency") {
        if (target) target->internal_updateAdsFrequency(UlqAdsConfigUtil::getDictionary(data, "frequency", Json()).value_or(Json()));
    } else if (action == "sessionID") {
        // The rules are asked for with the new session's id before the router is told of the
        // session; the stored frequency text goes along.
        requestRulesConfig(std::nullopt, UlqAdsConfigUtil::getString(data, "id", std::nullopt));
        if (target) target->internal_onNewSession();
    } else if (action == "offerWallShowWhenReady") {
        if (target) target->show(UlqAds_AdvertisementType_OfferWall, placementOf(data), Json());
    } else if (action == "rewardedInterstitialPreLoad") {
        const std::string placement = placementOf(data);
        bool load = false;
        {
            std::lock_guard lock(mLock);
            // insert reports true only for a placement not yet in the set, so two preload commands
            // for the same placement during one load start a single load.
            load = mLoadingPlacementsIAM.insert(placement).second;
        }
        if (load && target) target->load(UlqAds_AdvertisementType_RewardedInterstitial, placement, Json());
    } else if (action == "rewardedInterstitialShowWhenReady") {
        showWhenReady(placementOf(data));
    } else if (action == "updateCrossPromo") {
        if (data.is_object()) updateCrossPromo(data);
    }
}

// Shows the ad at once when a preload has finished, otherwise leaves a mark for afterLoadFinished
// to show it. Example: preload of "gift" puts it in loading, the finished load moves it to ready,
// and this call takes it out and shows it. Without the preload, "gift" enters loading and
// show-once-loaded here, and the finished load shows it without passing through ready.
void UlqAdsEventHandler::showWhenReady(const std::string& placement) {
    auto target = advertising();
    bool ready = false;
    bool load = false;
    {
        std::lock_guard lock(mLock);
        // Erasing uses the ready mark up: a second command for the same placement has to load
        // again.
        ready = mReadyPlacementsIAM.erase(placement) > 0;
        if (!ready) {
            // False when a preload is already running; no second load is started then, and the
            // running one shows the ad when it ends.
            load = mLoadingPlacementsIAM.insert(placement).second;
            // Registered before the load: a load that answers at once shows it.
            mShowOnceLoadedPlacementsIAM.insert(placement);
        }
    }
    if (ready) {
        if (target) target->show(UlqAds_AdvertisementType_RewardedInterstitial, placement, Json());
        return;
    }
    // The indicator goes up before the load is started, so that a load answering at once finds it
    // there to hide. Its close callback is weak because the indicator may outlast the handler.
    if (mIndicatorViewEnabled) {
        std::weak_ptr<UlqAdsEventHandler> weak = weak_from_this();
        UlqAds_showActivityIndicator(
            [weak] {
                if (auto self = weak.lock()) self->indicatorClosed();
            },
            mViewControllerGetter ? mViewControllerGetter() : nullptr);
    }
    if (load && target) target->load(UlqAds_AdvertisementType_RewardedInterstitial, placement, Json());
}

// Both interstitial types start with an empty mapping, so a command with crossPromo false or
// missing clears their cross promotion. With it true, an entry replaces the empty mapping, while a
// null entry removes the type, so no update is sent for it and what it had stays in force.
void UlqAdsEventHandler::updateCrossPromo(const Json& data) {
    Json mapping = {{UlqAds_AdvertisementType_RewardedInterstitial, Json::object()},
                    {UlqAds_AdvertisementType_Interstitial, Json::object()}};
    if (UlqAdsConfigUtil::getBoolean(data, "crossPromo", false)) {
        const Json placements =
            UlqAdsConfigUtil::getDictionary(data, "crossPromoPlacementMapping", Json::object()).value_or(Json::object());
        for (const auto& [adType, placementMapping] : placements.items()) {
            if (placementMapping.is_null())
                mapping.erase(adType);
            else
                mapping[adType] = placementMapping;
        }
    }
    // Stays null unless enableImpressionMapping was called, even if the command carries a mapping.
    const Json impressionMapping =
        mEnabledImpressionMapping ? UlqAdsConfigUtil::getDictionary(data, "impressionMapping", Json()).value_or(Json())
                                  : Json();
    auto target = advertising();
    if (!target) return;
    for (const auto& [adType, placementMapping] : mapping.items())
        target->internal_updateCrossPromotion(adType, placementMapping, impressionMapping);
}

// Names the network that showed the ad. The tracker's answer comes first; if there is none or it
// is empty, "adNetwork" is taken out of the extra and its text stored under
// UlqAds_AdNetworkKeyName. With neither source the key is left out and the log says "(null)". The
// event itself is not changed.
Json UlqAdsEventHandler::shownExtra(const UlqAdsPlacementEvent& event) {
    Json extra = extraCopy(event.extra);
    std::optional<std::string> network = mShowTracker ? mShowTracker->getShownAdNetworkAndReset() : std::nullopt;
    if (!network || network->empty()) {
        network = UlqAdsConfigUtil::getString(extra, "adNetwork", std::nullopt);
        extra.erase("adNetwork");
    }
    if (network) extra[UlqAds_AdNetworkKeyName] = *network;
    hostkit::log::Write(hostkit::log::Stream::System,
                        "[ulqads][mediation] advertisementShown by: " + network.value_or("(null)"));
    return extra;
}

void UlqAdsEventHandler::onPlacementEvent(const UlqAdsPlacementEvent& event) {
    Json data = {{"placement", event.placement}, {"network", event.mediationNetwork}, {"adType", event.advertisementType}};
    if (!event.extra.is_null()) data["extra"] = event.extra;
    const bool error = event.error.has_value();
    const std::string& status = event.status;
    std::string action;
    // A failed load may carry a flag saying that the frequency rules are out of date. It triggers
    // a new rules request and is removed from the published copy, as it is meant for this module
    // only.
    if ((status == UlqAds_Status_LoadStarted || status == UlqAds_Status_LoadFinished) && error &&
        UlqAdsConfigUtil::getBoolean(event.extra, KEY_FREQUENCY_REFRESH_REQUIRED, false)) {
        Json extra = extraCopy(event.extra);
        extra.erase(KEY_FREQUENCY_REFRESH_REQUIRED);
        data["extra"] = extra;
        requestRulesConfig(std::nullopt, std::nullopt);
    }
    if (status == UlqAds_Status_LoadFinished) {
        if (error) {
            action = "advertisementFailedToLoad";
            const auto code = event.error->userInfo.find(UlqAds_ErrorCodeKeyName);
            if (code != event.error->userInfo.end()) {
                // Builds on the extra already in data, not on the event's, so that a flag removed
                // above does not come back.
                Json extra = extraCopy(data.value("extra", Json()));
                extra[UlqAds_ErrorCodeKeyName] = *code;
                data["extra"] = extra;
            }
        } else {
            action = "advertisementLoaded";
        }
    } else if (!error) {
        if (status == UlqAds_Status_ShowStarted) {
            action = "advertisementShown";
            data["extra"] = shownExtra(event);
        } else if (status == UlqAds_Status_ShowBlocked) {
            action = "crossPromoBlocked";
        } else if (status == UlqAds_Status_ShowFinished) {
            action = "advertisementDismissed";
        } else if (status == UlqAds_Status_Clicked) {
            action = "advertisementClicked";
        } else if (status == UlqAds_Status_ShowAttempt) {
            action = "advertisementShowAttempt";
        } else if (status == UlqAds_SingularAdRevenueReport) {
            action = UlqAds_SingularAdRevenueReport;
        }
    }
    // Runs whether or not the show failed: a ShowFinished with an error publishes no dismissal but
    // still asks for the rules.
    if (status == UlqAds_Status_ShowFinished && mRulesEnabledOnShow) requestRulesConfig(std::nullopt, std::nullopt);
    if (!action.empty()) publish(action, data);
    // Comes after the publish, so that listeners hear "advertisementLoaded" before the show this
    // may start.
    if (status == UlqAds_Status_LoadFinished) afterLoadFinished(event);
}

// Settles a load the in-app flow was waiting for. A success either uses up the show-once mark and
// shows the ad, or marks the placement ready for a later command. Success or failure, the
// placement leaves the loading set, so that the next command can start a new load.
void UlqAdsEventHandler::afterLoadFinished(const UlqAdsPlacementEvent& event) {
    const std::string& placement = event.placement;
    bool hide = false;
    bool show = false;
    {
        std::lock_guard lock(mLock);
        const bool loading = mLoadingPlacementsIAM.count(placement) > 0;
        // Only a load belonging to this flow takes the indicator down; other loads that end
        // meanwhile leave it up.
        hide = loading && event.advertisementType == UlqAds_AdvertisementType_RewardedInterstitial &&
               mIndicatorViewEnabled && UlqAds_isActivityIndicatorVisible();
        if (!event.error && loading) {
            show = mShowOnceLoadedPlacementsIAM.erase(placement) > 0;
            if (!show) mReadyPlacementsIAM.insert(placement);
        }
        mLoadingPlacementsIAM.erase(placement);
    }
    if (hide) UlqAds_hideActivityIndicator();
    if (show)
        if (auto target = advertising()) target->show(UlqAds_AdvertisementType_RewardedInterstitial, placement, Json());
}

void UlqAdsEventHandler::onRewardReceived(const UlqAdsReward& reward) {
    publish("rewardReceived", {{"placement", reward.placement},
                               {"network", reward.mediationNetwork},
                               {"adType", reward.advertisementType},
                               {"item", reward.item},
                               {"amount", reward.amount}});
}

} // namespace ulqads
