/*
 * Joins the module's advertising interface to Tapjoy's placement callbacks in one object: calls
 * come in through one base, results through the other, and both meet in the members under mLock.
 * The object has to live in a shared_ptr, because it hands itself to Tapjoy and gives weak
 * references to its callbacks.
 */
#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsAdvertising.h"

#include "hostkit/adsim/Tapjoy.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The offer wall through Tapjoy: a show asks Tapjoy for the placement's
// content (first for the player's user id when Tapjoy has not taken it yet),
// with the module's loading indicator up meanwhile, and presents it when it
// is ready. One show at a time; every failure ends in a "showStarted" with
// an error.
namespace ulqads {

class UlqAdsTapjoyOfferWallManager : public UlqAdsAdvertisingBase,
                                     public hostkit::adsim::tapjoy::PlacementDelegate,
                                     public std::enable_shared_from_this<UlqAdsTapjoyOfferWallManager> {
public:
    // Creates the manager inside a shared_ptr, which requestContent and the weak callbacks depend
    // on.
    static std::shared_ptr<UlqAdsTapjoyOfferWallManager> initWithUIViewControllerGetter(
        std::function<void*()> uiViewControllerGetter, const Json& placementMapping, bool indicatorView);
    UlqAdsTapjoyOfferWallManager(std::function<void*()> uiViewControllerGetter, const Json& placementMapping,
                                 bool indicatorView);

    std::optional<std::string> placementToUnitId(const std::string& placement) const;
    std::optional<std::string> unitIdToPlacement(const std::string& adUnit);
    void requestContent(const std::string& adUnit);
    // Ends a show that has already claimed the playing flag: releases it, reports the error and
    // takes the indicator down.
    void requestContentFailed(const std::string& adUnit, const UlqAdsError& error);
    void indicatorClosed();
    void adDidAppearWithPlacement(const std::string& adUnit);
    void adDidDisappearWithPlacement(const std::string& adUnit);
    // Only reports the error and leaves the playing flag alone, which suits a show refused before
    // it claimed the flag.
    void adDidFailToPlayWithAdUnitId(const std::string& adUnit, const UlqAdsError& error);

    // Nothing is loaded ahead of time: load does nothing and show fetches the content itself, so a
    // caller is never held back here.
    bool isLoaded(const std::string&, const std::string&, const Json&) override { return true; }
    void load(const std::string&, const std::string&, const Json&) override {}
    void show(const std::string& type, const std::string& placement, const Json& extra) override;
    void onAdvertisementImpression(const std::string&, const std::string&, const Json&) override {}
    void onAdvertisementClick(const std::string&, const std::string&, const Json&) override {}
    void setUserIdentifier(const std::optional<std::string>& identifier, const Json& extra) override;
    void discard(const std::string&, const std::string&, const Json&) override {}
    void setCustomProperties(const Json&) override {}
    std::optional<UlqAdsReward> getReward(const std::string&, const std::string&) override { return std::nullopt; }
    void internal_updateRewardList(const Json&) override {}
    void internal_updateAdsFrequency(const Json&) override {}
    void internal_setRazeData(const std::optional<std::string>& data, const Json& extra) override;
    void internal_onNewSession() override {}
    std::shared_ptr<UlqAdsAdvertisingDelegate> delegate() override;
    void setDelegate(const std::shared_ptr<UlqAdsAdvertisingDelegate>& delegate) override;

    void requestDidFail(hostkit::adsim::tapjoy::Placement& placement,
                        const hostkit::adsim::tapjoy::Error& error) override;
    void contentIsReady(hostkit::adsim::tapjoy::Placement& placement) override;
    void contentDidAppear(hostkit::adsim::tapjoy::Placement& placement) override;
    void contentDidDisappear(hostkit::adsim::tapjoy::Placement& placement) override;

private:
    // Sends the user id to Tapjoy; the answer sets isUserIdSuccess.
    void sendUserId(const std::string& userId);
    void setPlaying(bool playing);
    void hideIndicator();
    void send(const std::string& adUnit, const std::string& status, const std::optional<UlqAdsError>& error);

    // Not recursive: no method may call another that locks while holding it.
    std::mutex mLock;
    const bool indicatorViewEnabled;
    // Set by show once its checks pass; cleared when the wall disappears, the show fails or its
    // content arrives after the indicator went down.
    bool isAdPlaying = false;
    // While false, show sends the user id first and requests content only after Tapjoy accepts it.
    bool isUserIdSuccess = false;
    std::weak_ptr<UlqAdsAdvertisingDelegate> mDelegate;
    std::function<void*()> uiViewControllerGetter;
    // Must stay above defaultAdUnitId, whose initialiser reads it.
    Json placementMapping;
    std::optional<std::string> defaultAdUnitId;
    // Written by show for a mapped placement and read by indicatorClosed.
    std::string lastShowStartedAdUnitId;
    std::string userId;
    // Ad unit to the placement last shown with it, the reverse of placementToUnitId for event
    // delivery.
    std::map<std::string, std::string> adUnitIdToPlacement;
    std::map<std::string, std::shared_ptr<hostkit::adsim::tapjoy::Placement>> mPlacements;
};

} // namespace ulqads
