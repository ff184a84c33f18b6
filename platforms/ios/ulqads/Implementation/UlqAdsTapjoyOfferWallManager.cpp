/*
 * Runs an offer wall show as a chain of callbacks: show picks the ad unit and claims the playing
 * flag, Tapjoy takes the user id if it has not done so, requestContent asks for the content and
 * contentIsReady presents it. Outcomes reach the delegate through send, which turns the ad unit
 * back into the placement that show recorded. State that changes after construction is guarded by
 * mLock, which is released before the delegate or Tapjoy is called.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsTapjoyOfferWallManager.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsTapjoy.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsConfigUtil.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/ui/Ui.h"

namespace ulqads {

namespace tapjoy = hostkit::adsim::tapjoy;

std::shared_ptr<UlqAdsTapjoyOfferWallManager> UlqAdsTapjoyOfferWallManager::initWithUIViewControllerGetter(
    std::function<void*()> getter, const Json& placementMapping, bool indicatorView) {
    return std::make_shared<UlqAdsTapjoyOfferWallManager>(std::move(getter), placementMapping, indicatorView);
}

// A mapping that is not an object becomes an empty one, so the lookups need no type check. The
// default unit is read from the member, not the parameter, and so relies on placementMapping being
// declared before defaultAdUnitId.
UlqAdsTapjoyOfferWallManager::UlqAdsTapjoyOfferWallManager(std::function<void*()> getter, const Json& mapping,
                                                           bool indicatorView)
    : indicatorViewEnabled(indicatorView),
      uiViewControllerGetter(std::move(getter)),
      placementMapping(mapping.is_object() ? mapping : Json::object()),
      defaultAdUnitId(UlqAdsConfigUtil::getString(placementMapping, "*", std::nullopt)) {}

// With {"*": "A", "shop": "B"}, "shop" gives B and "menu" gives A. An entry that is not a string
// counts as missing and also falls back to the "*" unit.
std::optional<std::string> UlqAdsTapjoyOfferWallManager::placementToUnitId(const std::string& placement) const {
    auto it = placementMapping.find(placement);
    if (it != placementMapping.end() && it->is_string()) return it->get<std::string>();
    return defaultAdUnitId;
}

// Knows only the units that show has recorded. When several placements share a unit, such as the
// "*" one, the placement shown last is the answer.
std::optional<std::string> UlqAdsTapjoyOfferWallManager::unitIdToPlacement(const std::string& adUnit) {
    std::lock_guard lock(mLock);
    auto it = adUnitIdToPlacement.find(adUnit);
    if (it == adUnitIdToPlacement.end()) return std::nullopt;
    return it->second;
}

// The lookup and delegate() each take mLock and release it again, so the delegate runs without it.
// The mutex is not recursive, and a delegate calling back into the manager would otherwise
// deadlock.
void UlqAdsTapjoyOfferWallManager::send(const std::string& adUnit, const std::string& status,
                                        const std::optional<UlqAdsError>& error) {
    UlqAdsPlacementEvent e =
        UlqAds_placementEvent(UlqAds_AdvertisementType_OfferWall, unitIdToPlacement(adUnit).value_or(""), status,
                              "tapjoy");
    e.error = error;
    UlqAds_sendPlacementEvent(delegate(), e);
}

void UlqAdsTapjoyOfferWallManager::setPlaying(bool playing) {
    std::lock_guard lock(mLock);
    isAdPlaying = playing;
}

void UlqAdsTapjoyOfferWallManager::hideIndicator() {
    if (indicatorViewEnabled) UlqAds_hideActivityIndicator();
}

void UlqAdsTapjoyOfferWallManager::show(const std::string&, const std::string& placement, const Json&) {
    std::optional<std::string> unit = placementToUnitId(placement);
    if (!unit) {
        // There is no ad unit to translate back here, so the event is built directly from the
        // caller's placement instead of going through send.
        UlqAdsPlacementEvent e =
            UlqAds_placementEvent(UlqAds_AdvertisementType_OfferWall, placement, UlqAds_Status_ShowStarted, "tapjoy");
        e.error = UlqAds_error(2, "No mapping for placement.");
        return UlqAds_sendPlacementEvent(delegate(), e);
    }
    {
        std::lock_guard lock(mLock);
        // Recorded before the checks below, because their failure events find the placement
        // through this map.
        adUnitIdToPlacement[*unit] = placement;
        lastShowStartedAdUnitId = *unit;
    }
    if (!tapjoy::IsConnected()) return adDidFailToPlayWithAdUnitId(*unit, UlqAds_error(3, "Tapjoy isn't connected."));
    std::string id;
    bool idAccepted;
    {
        // Both values are copied under one lock, so they describe the same moment.
        std::lock_guard lock(mLock);
        id = userId;
        idAccepted = isUserIdSuccess;
    }
    if (id.empty()) return adDidFailToPlayWithAdUnitId(*unit, UlqAds_error(3, "Tapjoy userId is empty."));
    bool wasPlaying;
    {
        // Testing and setting the flag under one lock lets only one of two concurrent shows go on.
        std::lock_guard lock(mLock);
        wasPlaying = isAdPlaying;
        isAdPlaying = true;
    }
    // The flag belongs to the show already running, so this refusal reports the error without
    // requestContentFailed, which would clear it.
    if (wasPlaying) return adDidFailToPlayWithAdUnitId(*unit, UlqAds_error(3, "Tapjoy offerwall is playing."));
    if (indicatorViewEnabled) {
        // The action is kept for as long as the indicator is up; a weak reference stops it from
        // extending the manager's life.
        std::weak_ptr<UlqAdsTapjoyOfferWallManager> weak = weak_from_this();
        void* controller = uiViewControllerGetter ? uiViewControllerGetter() : nullptr;
        UlqAds_showActivityIndicator(
            [weak] {
                if (auto self = weak.lock()) self->indicatorClosed();
            },
            static_cast<hostkit::ui::ViewController*>(controller));
    }
    if (idAccepted) return requestContent(*unit);
    std::weak_ptr<UlqAdsTapjoyOfferWallManager> weak = weak_from_this();
    const std::string adUnit = *unit;
    // The answer may come after show has returned, so the ad unit is captured by value and the
    // manager is looked up again.
    UlqAdsTapjoy::setUserIdentifier(id, [weak, adUnit](bool success, const std::optional<tapjoy::Error>&) {
        std::shared_ptr<UlqAdsTapjoyOfferWallManager> self = weak.lock();
        if (!self) return;
        if (success) {
            {
                std::lock_guard lock(self->mLock);
                self->isUserIdSuccess = true;
            }
            return self->requestContent(adUnit);
        }
        // Released before the event goes out, so that a show started from the event handler is not
        // refused as already playing.
        self->setPlaying(false);
        self->adDidFailToPlayWithAdUnitId(adUnit, UlqAds_error(3, "Tapjoy setUserId is failed."));
        self->hideIndicator();
    });
}

// Needs the manager to be owned by a shared_ptr, since shared_from_this throws otherwise. The map
// keeps the placement referenced after this call returns, until a later request for the same unit
// replaces it.
void UlqAdsTapjoyOfferWallManager::requestContent(const std::string& adUnit) {
    std::shared_ptr<tapjoy::Placement> placement = tapjoy::Placement::Make(adUnit, shared_from_this());
    {
        std::lock_guard lock(mLock);
        mPlacements[adUnit] = placement;
    }
    // Called with mLock released, so a callback arriving during the call can take it.
    placement->requestContent();
}

void UlqAdsTapjoyOfferWallManager::requestContentFailed(const std::string& adUnit, const UlqAdsError& error) {
    setPlaying(false);
    adDidFailToPlayWithAdUnitId(adUnit, error);
    hideIndicator();
}

// The close action carries no ad unit, so the one recorded by show is used. It is copied out first
// because requestContentFailed takes mLock itself.
void UlqAdsTapjoyOfferWallManager::indicatorClosed() {
    std::string unit;
    {
        std::lock_guard lock(mLock);
        unit = lastShowStartedAdUnitId;
    }
    requestContentFailed(unit, UlqAds_error(3, "Tapjoy offerwall is cancelled."));
}

void UlqAdsTapjoyOfferWallManager::adDidAppearWithPlacement(const std::string& adUnit) {
    send(adUnit, UlqAds_Status_ShowStarted, std::nullopt);
}

void UlqAdsTapjoyOfferWallManager::adDidDisappearWithPlacement(const std::string& adUnit) {
    send(adUnit, UlqAds_Status_ShowFinished, std::nullopt);
}

void UlqAdsTapjoyOfferWallManager::adDidFailToPlayWithAdUnitId(const std::string& adUnit, const UlqAdsError& error) {
    send(adUnit, UlqAds_Status_ShowStarted, error);
}

// Tapjoy's code and description are kept, but the error gets this module's domain from
// UlqAds_error.
void UlqAdsTapjoyOfferWallManager::requestDidFail(tapjoy::Placement& placement, const tapjoy::Error& error) {
    requestContentFailed(placement.name(), UlqAds_error(error.code, error.description));
}

void UlqAdsTapjoyOfferWallManager::contentIsReady(tapjoy::Placement& placement) {
    // A request can complete without any content to show; that counts as a failure with code 3.
    if (!placement.isContentAvailable())
        return requestContentFailed(placement.name(), UlqAds_error(3, "Tapjoy offerwall is not available."));
    // The indicator doubles as the cancel signal: if it is down by now, the content is not
    // presented, the flag is released and the show ends with "showFinished".
    if (indicatorViewEnabled) {
        if (!UlqAds_isActivityIndicatorVisible()) {
            setPlaying(false);
            return adDidDisappearWithPlacement(placement.name());
        }
        UlqAds_hideActivityIndicator();
    }
    // The controller is asked for again here, as the one on screen may have changed since show.
    placement.showContent(uiViewControllerGetter ? uiViewControllerGetter() : nullptr);
}

void UlqAdsTapjoyOfferWallManager::contentDidAppear(tapjoy::Placement& placement) {
    adDidAppearWithPlacement(placement.name());
}

void UlqAdsTapjoyOfferWallManager::contentDidDisappear(tapjoy::Placement& placement) {
    setPlaying(false);
    adDidDisappearWithPlacement(placement.name());
}

// Unlike the callback in show, this one stores either outcome and sends no event; after a failure
// the next show sends the id again.
void UlqAdsTapjoyOfferWallManager::sendUserId(const std::string& id) {
    std::weak_ptr<UlqAdsTapjoyOfferWallManager> weak = weak_from_this();
    UlqAdsTapjoy::setUserIdentifier(id, [weak](bool success, const std::optional<tapjoy::Error>&) {
        std::shared_ptr<UlqAdsTapjoyOfferWallManager> self = weak.lock();
        if (!self) return;
        // Declared after self, so the mutex is unlocked before this reference to its owner is
        // dropped.
        std::lock_guard lock(self->mLock);
        self->isUserIdSuccess = success;
    });
}

// A missing identifier is stored as an empty one, which makes show fail with "Tapjoy userId is
// empty."
void UlqAdsTapjoyOfferWallManager::setUserIdentifier(const std::optional<std::string>& identifier, const Json&) {
    const std::string id = identifier.value_or("");
    {
        std::lock_guard lock(mLock);
        userId = id;
    }
    sendUserId(id);
}

// Fills the same userId as setUserIdentifier, so whichever of the two is called last decides the
// id.
void UlqAdsTapjoyOfferWallManager::internal_setRazeData(const std::optional<std::string>& data, const Json&) {
    const std::string id = UlqAdsRazeDataUtil::base64Encode(data.value_or("")).value_or("");
    {
        std::lock_guard lock(mLock);
        userId = id;
    }
    sendUserId(id);
}

// The returned strong reference keeps the delegate alive during the call made on it; it is null
// once the delegate is gone, and the event is then dropped.
std::shared_ptr<UlqAdsAdvertisingDelegate> UlqAdsTapjoyOfferWallManager::delegate() {
    std::lock_guard lock(mLock);
    return mDelegate.lock();
}

void UlqAdsTapjoyOfferWallManager::setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& d) {
    std::lock_guard lock(mLock);
    mDelegate = d;
}

} // namespace ulqads
