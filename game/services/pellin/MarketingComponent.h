/*
 * Declares the component that implements the game's ad interface on top of a networker, an ad
 * factory and a set of drivers keyed by ad type. Loading fills one current ad, which showing then
 * uses; settings are passed on to the drivers.
 */
#pragma once

#include "game/services/pellin/AdFactory.h"
#include "game/services/pellin/Pellin.h"

namespace Tandrel::ServicePlatform {

class MarketingComponent : public Pellin {
public:
    MarketingComponent(std::vector<std::shared_ptr<PellinMarketingDriver>> drivers,
                       std::shared_ptr<PellinNetworker> networker, std::string server, std::string appName,
                       std::string platform, std::string language);

    void LoadAd(const std::string& placement, const Params& params, std::function<void(bool)> onLoaded) override;
    bool ShowAd(std::function<void(bool)> onClosed) override;
    bool IsAdLoaded() override;
    void GetAds(std::string placementType, Params gameVariables,
                std::function<void(std::vector<std::shared_ptr<PersistentAd>>)> onAds) override;
    void SetTestAdsEnabled(bool enabled) override;
    bool AreTestAdsEnabled() override { return mTestAdsEnabled; }
    void SetAgeVerified(bool verified) override;
    void SetUserConsent(bool consent) override;
    void SetTargetedMarketing(bool targeted) override;
    // Must not be null: LoadAd and GetAds call the throttle without checking. The replacement
    // takes effect from the next request.
    void SetThrottle(std::shared_ptr<PellinThrottle> throttle) override { mThrottle = std::move(throttle); }
    void SetLogLevel(ELogLevel level) override { PellinLog::SetLogLevel(level); }
    std::string GetServer() override { return mServer; }
    // Applies to URLs built afterwards; requests already sent are unaffected. The value must end
    // with a slash.
    void SetServer(std::string server) override { mServer = std::move(server); }
    bool DidAdFailedToLoad() override { return mAdFactory.DidAdFailedToLoad(); }

    // "<server>2/<app>/<platform>/<language>/<placement>/?k=v&...", keys in
    // byte order, placement, keys and values percent-encoded.
    std::string makePellinRequestUrl(const std::string& placement, const Params& params) const;
    // "<server>3/<app>/<platform>/<language>/<placementType>".
    std::string makePellinPersistentAdsRequestUrl(const std::string& placementType) const;

private:
    // A pointer to a pointer, so that reply and close handlers can swap the current ad through
    // their own reference, even once the component is destroyed.
    std::shared_ptr<std::shared_ptr<IAd>> mCurrentAd;
    std::shared_ptr<PellinThrottle> mThrottle;
    std::shared_ptr<PellinNetworker> mNetworker;
    std::string mServer;
    std::string mAppName;
    std::string mPlatform;
    std::string mLanguage;
    // Keep this declared after mNetworker: the constructor copies the networker there first, then
    // moves it into the factory.
    AdFactory mAdFactory;
    std::map<std::string, std::shared_ptr<PellinMarketingDriver>> mDrivers;
    bool mTestAdsEnabled = false;
};

} // namespace Tandrel::ServicePlatform
