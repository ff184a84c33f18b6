/*
 * Sends each advertising call to the manager registered for its type and passes the managers'
 * events up to the router's own delegate. Load and show first ask an optional suppression plugin,
 * whose answer decides between the manager and an error event. Calls that carry no type, such as a
 * new user id or session, go through forEachHandler instead. Custom properties are merged into a
 * shared snapshot that feeds the suppression rules, and those holding the privacy keys also
 * produce a privacy status. Events reach the event handler first; the delegate then gets a reduced
 * copy, or nothing for some statuses.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertisingRouter.h"

#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsEventHandler.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsSuppressionRuleChecker.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

namespace ulqads {

namespace {

// The router's own error code (no handler, suppressed).
constexpr long kRouterErrorCode = 2;

UlqAdsPlacementEvent errorEvent(const std::string& advertisementType, const std::string& placement,
                                const std::string& status, const std::string& description) {
    UlqAdsPlacementEvent event = UlqAds_placementEvent(advertisementType, placement, status, "");
    event.error = UlqAds_error(kRouterErrorCode, description);
    return event;
}

// The event as the delegate gets it: without extra, mediation network and
// texture information when it carries an extra.
UlqAdsPlacementEvent dropPlacementEventExtraIfNotRequired(const UlqAdsPlacementEvent& event) {
    if (event.extra.is_null()) return event;
    UlqAdsPlacementEvent bare = UlqAds_placementEvent(event.advertisementType, event.placement, event.status, "");
    // The rebuilt event starts without the error, so it is copied by hand; any further field the
    // delegate should see must be copied here too.
    bare.error = event.error;
    return bare;
}

} // namespace

std::shared_ptr<UlqAdsAdvertisingRouter> UlqAdsAdvertisingRouter::initWithHandlers(
    Handlers handlers, Plugins plugins, std::shared_ptr<UlqAdsEventHandler> eventHandler,
    std::vector<PrivacyHandler> consentUpdateHandlers, std::optional<std::vector<PrivacyHandler>> initHandlers) {
    // The router needs a shared owner from the start: it is handed to the managers below, and
    // loadOrShow calls shared_from_this.
    std::shared_ptr<UlqAdsAdvertisingRouter> router(new UlqAdsAdvertisingRouter());
    router->mHandlers = std::move(handlers);
    router->mPlugins = std::move(plugins);
    router->mEventHandler = std::move(eventHandler);
    router->mConsentUpdateHandlers = std::move(consentUpdateHandlers);
    router->mInitHandlers = std::move(initHandlers);
    // Comes last so that a manager which reports at once meets a router with its members set.
    router->forEachHandler([&](UlqAdsAdvertisingBase& handler) { handler.setDelegate(router); });
    return router;
}

// Gives nullptr for a type with no entry, so callers have to test the result.
std::shared_ptr<UlqAdsAdvertisingBase> UlqAdsAdvertisingRouter::handlerFor(const std::string& advertisementType) const {
    const auto found = mHandlers.find(advertisementType);
    return found == mHandlers.end() ? nullptr : found->second;
}

bool UlqAdsAdvertisingRouter::isLoaded(const std::string& advertisementType, const std::string& placement,
                                       const Json& extra) {
    auto handler = handlerFor(advertisementType);
    return handler && handler->isLoaded(advertisementType, placement, extra);
}

void UlqAdsAdvertisingRouter::load(const std::string& advertisementType, const std::string& placement,
                                   const Json& extra) {
    loadOrShow(false, advertisementType, placement, extra);
}

void UlqAdsAdvertisingRouter::show(const std::string& advertisementType, const std::string& placement,
                                   const Json& extra) {
    loadOrShow(true, advertisementType, placement, extra);
}

void UlqAdsAdvertisingRouter::loadOrShow(bool isShow, const std::string& advertisementType,
                                         const std::string& placement, const Json& extra) {
    auto handler = handlerFor(advertisementType);
    if (!handler) {
        // A missing manager is reported with a finished status, a suppressed ad further down with
        // a started one. Both go straight to the delegate and not through onPlacementEvent, so
        // mEventHandler is not told here.
        UlqAds_sendPlacementEvent(delegate(), errorEvent(advertisementType, placement,
                                                         isShow ? UlqAds_Status_ShowFinished : UlqAds_Status_LoadFinished,
                                                         "No handler"));
        return;
    }
    // The checker may answer later, so the completion holds the router and the manager weakly and
    // prolongs the life of neither. If the manager is gone by then, an allowed ad is dropped
    // silently; if the router is gone, the suppression event is. The texts and extra are captured
    // by copy because the caller's references may have ended.
    std::weak_ptr<UlqAdsAdvertisingRouter> weakRouter = shared_from_this();
    std::weak_ptr<UlqAdsAdvertisingBase> weakHandler = handler;
    auto completion = [weakRouter, weakHandler, isShow, advertisementType, placement, extra](bool suppress) {
        auto router = weakRouter.lock();
        if (suppress) {
            if (router)
                UlqAds_sendPlacementEvent(
                    router->delegate(),
                    errorEvent(advertisementType, placement,
                               isShow ? UlqAds_Status_ShowStarted : UlqAds_Status_LoadStarted,
                               isShow ? "Show suppressed" : "Load suppressed"));
            return;
        }
        if (auto target = weakHandler.lock()) {
            if (isShow)
                target->show(advertisementType, placement, extra);
            else
                target->load(advertisementType, placement, extra);
        }
    };
    // A plugin of another class under this key casts to null and counts as no plugin.
    const auto plugin = mPlugins.find(UlqAds_PluginType_SuppressionRule);
    auto checker = plugin == mPlugins.end()
                       ? nullptr
                       : std::dynamic_pointer_cast<UlqAdsSuppressionRuleChecker>(plugin->second);
    if (!checker) {
        completion(false); // no rules: nothing is suppressed
        return;
    }
    // A copy is needed: the shared pointer returned here is a temporary, and a reference into its
    // dictionary could dangle once a later merge replaces the snapshot.
    const Json states = *customPropertyDict();
    if (isShow)
        checker->shouldSuppressAdForShow(advertisementType, states, completion);
    else
        checker->shouldSuppressAdForLoad(advertisementType, states, completion);
}

void UlqAdsAdvertisingRouter::onAdvertisementImpression(const std::string& advertisementType,
                                                        const std::string& identifier, const Json& extra) {
    // Without a manager for the type the impression is dropped with no error event, unlike a load
    // or show; clicks and discards behave the same.
    if (auto handler = handlerFor(advertisementType)) handler->onAdvertisementImpression(advertisementType, identifier, extra);
}

void UlqAdsAdvertisingRouter::onAdvertisementClick(const std::string& advertisementType, const std::string& identifier,
                                                   const Json& extra) {
    if (auto handler = handlerFor(advertisementType)) handler->onAdvertisementClick(advertisementType, identifier, extra);
}

void UlqAdsAdvertisingRouter::discard(const std::string& advertisementType, const std::string& identifier,
                                      const Json& extra) {
    if (auto handler = handlerFor(advertisementType)) handler->discard(advertisementType, identifier, extra);
}

void UlqAdsAdvertisingRouter::setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) {
    // An absent identifier does not clear the earlier one, it is ignored; an empty text is passed
    // on.
    if (!identifier) return;
    forEachHandler([&](UlqAdsAdvertisingBase& handler) { handler.setUserIdentifier(identifier, extra); });
}

void UlqAdsAdvertisingRouter::internal_setRazeData(const std::optional<std::string>& identifier, const Json& extra) {
    if (!identifier) return;
    forEachHandler([&](UlqAdsAdvertisingBase& handler) { handler.internal_setRazeData(identifier, extra); });
}

void UlqAdsAdvertisingRouter::setCustomProperties(const Json& properties) {
    // Null, arrays and plain values are ignored, as the merge and the key checks below need an
    // object.
    if (!properties.is_object()) return;
    {
        // The lock spans reading, merging and replacing, so two calls at once cannot lose each
        // other's keys.
        std::lock_guard lock(mLock);
        // The published dictionary is never edited: a copy is merged and the pointer replaced, so
        // a reader with the old snapshot is undisturbed. With {"a":1,"b":2} stored, {"b":3} gives
        // {"a":1,"b":3}; a null value is stored as null and does not remove its key.
        Json merged = *mInternalCustomPropertyDict;
        for (const auto& [key, value] : properties.items()) merged[key] = value;
        mInternalCustomPropertyDict = std::make_shared<const Json>(std::move(merged));
    }
    // The three keys must come in this very call; ones merged earlier do not count. The lock is
    // already released, so a privacy handler may read customPropertyDict, and the privacy handlers
    // run before the managers get the properties.
    if (properties.contains("gdprApplies") && properties.contains("ccpaApplies") && properties.contains("underAgeUser"))
        internal_updatePrivacyStatus(properties);
    forEachHandler([&](UlqAdsAdvertisingBase& handler) { handler.setCustomProperties(properties); });
}

std::shared_ptr<const Json> UlqAdsAdvertisingRouter::customPropertyDict() const {
    // Only the copying of the pointer needs the lock, since the dictionary behind it does not
    // change.
    std::lock_guard lock(mLock);
    return mInternalCustomPropertyDict;
}

std::optional<UlqAdsReward> UlqAdsAdvertisingRouter::getReward(const std::string& advertisementType,
                                                               const std::string& placement) {
    auto handler = handlerFor(advertisementType);
    return handler ? handler->getReward(advertisementType, placement) : std::nullopt;
}

void UlqAdsAdvertisingRouter::internal_updateRewardList(const Json& rewardList) {
    forEachHandler([&](UlqAdsAdvertisingBase& handler) { handler.internal_updateRewardList(rewardList); });
}

void UlqAdsAdvertisingRouter::internal_updateAdsFrequency(const Json& frequency) {
    forEachHandler([&](UlqAdsAdvertisingBase& handler) { handler.internal_updateAdsFrequency(frequency); });
}

void UlqAdsAdvertisingRouter::internal_onNewSession() {
    forEachHandler([](UlqAdsAdvertisingBase& handler) { handler.internal_onNewSession(); });
}

void UlqAdsAdvertisingRouter::internal_updatePrivacyStatus(const Json& properties) {
    // Keys that are missing take the defaults given here: with gdprApplies true and no hasConsent,
    // the status says that consent was not given.
    UlqAdsPrivacyStatus status;
    status.gdprApplies = UlqAdsConfigUtil::getBoolean(properties, "gdprApplies", false);
    status.hasConsent = UlqAdsConfigUtil::getBoolean(properties, "hasConsent", false);
    status.ccpaApplies = UlqAdsConfigUtil::getBoolean(properties, "ccpaApplies", false);
    status.ccpaOptOut = UlqAdsConfigUtil::getBoolean(properties, "ccpaOptOut", false);
    status.underAgeUser = UlqAdsConfigUtil::getBoolean(properties, "underAgeUser", false);
    status.ageOfUser = UlqAdsConfigUtil::getNumber(properties, "ageOfUser", std::nullopt);
    canCollectPersonalData(status);
}

void UlqAdsAdvertisingRouter::canCollectPersonalData(const UlqAdsPrivacyStatus& status) {
    std::optional<std::vector<PrivacyHandler>> initHandlers;
    {
        // Swapping the list out under the lock lets the init handlers run for the first status
        // only, even if two arrive together. They are called after the lock is released, so one
        // that leads back here finds the list gone instead of blocking.
        std::lock_guard lock(mInitHandlersLock);
        initHandlers.swap(mInitHandlers);
    }
    if (initHandlers)
        for (const auto& handler : *initHandlers)
            if (handler) handler(status);
    // These run on every status, and on the first one after the init handlers, so they can count
    // on initialisation having been requested.
    for (const auto& handler : mConsentUpdateHandlers)
        if (handler) handler(status);
}

void UlqAdsAdvertisingRouter::internal_updateCrossPromotion(const std::string& advertisementType,
                                                            const Json& placementMapping, const Json& impressionMapping) {
    if (advertisementType != UlqAds_AdvertisementType_Interstitial &&
        advertisementType != UlqAds_AdvertisementType_RewardedInterstitial)
        return;
    // The cast gives null both when no manager is registered and when it does not take
    // cross-promotion; either way the update is skipped.
    if (auto handler = std::dynamic_pointer_cast<CrossPromotionTrigger>(handlerFor(advertisementType)))
        handler->internal_updateCrossPromotion(advertisementType, placementMapping, impressionMapping);
}

void UlqAdsAdvertisingRouter::onCustomActionReceived(const UlqAdsCustomAction& action) {
    if (auto target = delegate()) target->onCustomActionReceived(action);
}

void UlqAdsAdvertisingRouter::onPlacementEvent(const UlqAdsPlacementEvent& event) {
    // A banner's show-started event with a revenue key and no error serves the event handler
    // alone. The same event without that key, or with an error, still goes to the delegate.
    const bool bannerRevenue = event.advertisementType == UlqAds_AdvertisementType_Banner && !event.error &&
                               event.status == UlqAds_Status_ShowStarted && event.extra.is_object() &&
                               event.extra.contains(UlqAds_RevenueKeyName);
    // Placed before the returns below so that the event handler gets each event whole, including
    // the ones kept from the delegate.
    if (mEventHandler) mEventHandler->onPlacementEvent(event);
    if (event.status == UlqAds_SingularAdRevenueReport) return;
    if (event.status == UlqAds_Status_ShowAttempt || bannerRevenue) return;
    UlqAds_sendPlacementEvent(delegate(), dropPlacementEventExtraIfNotRequired(event));
}

void UlqAdsAdvertisingRouter::onRewardReceived(const UlqAdsReward& reward) {
    if (mEventHandler) mEventHandler->onRewardReceived(reward);
    // The local pointer keeps the delegate alive during the call; with no delegate set, the reward
    // still reaches the event handler.
    if (auto target = delegate()) target->onRewardReceived(reward);
}

} // namespace ulqads
