#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "game/services/pellin/IPellinNativeAdManager.h"

namespace Vilo {
class AdTelemetryProvider;
class TelemetryAd;
} // namespace Vilo

namespace Tandrel::ServicePlatform {

// The native-ad manager of ironSource interstitials ("ironsource"): each ad
// it makes shows the services SDK's standard interstitial through the ads
// facade, and the ads listener reports that interstitial's lifecycle back
// through the static hooks, which feed the telemetry record of the ad made
// last. Main thread only.
class PellinIronSourceNativeAdManager : public IPellinNativeAdManager,
                                        public std::enable_shared_from_this<PellinIronSourceNativeAdManager> {
public:
    // The key and the two flags are accepted for the component's set-up and
    // not used; the provider (not owned, may be null) receives the ads'
    // telemetry, the visit prefix (the device id) starts each record's visit id.
    PellinIronSourceNativeAdManager(const std::string& key, bool ageVerified, bool targetedMarketing,
                                    Vilo::AdTelemetryProvider* provider, std::string visitPrefix);
    ~PellinIronSourceNativeAdManager() override;
    PellinIronSourceNativeAdManager(const PellinIronSourceNativeAdManager&) = delete;
    PellinIronSourceNativeAdManager& operator=(const PellinIronSourceNativeAdManager&) = delete;

    // An ironSource ad for the parameters "adUnit", "adPlacement" and "id";
    // its telemetry record replaces the current one. Without all three: no
    // record and the null ad.
    std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>& params) override;
    void SetTestAdsEnabled(bool) override {}
    bool AreTestAdsEnabled() override { return false; }
    void SetAgeVerified(bool) override {}
    void SetAge(int) override {}
    void SetConsent(bool) override {}
    void SetTargetedMarketing(bool) override {}
    void SetViewCallback(void (*)(const char*)) override {}
    void SetActionCallback(void (*)(const char*)) override {}

    // The interstitial's lifecycle, from the ads listener. Each prints its
    // own name, then reports on the current record of the live manager.
    static void OnNotifyAdLoadedHook();
    static void OnNotifyAdOpenedHook();
    static void OnNotifyAdClosedHook();
    static void OnNotifyAdFailedHook(const std::string& error);

    // The record of the ad made last (none before the first).
    const std::shared_ptr<Vilo::TelemetryAd>& CurrentRecord() const { return mCurrentRecord; }

private:
    // Announces the hook on standard output; the live manager when it has a
    // record to report on.
    static PellinIronSourceNativeAdManager* Reporting(const char* hook);

    std::string mVisitPrefix;
    Vilo::AdTelemetryProvider* mTelemetryProvider;
    std::shared_ptr<Vilo::TelemetryAd> mCurrentRecord;

    // The manager the hooks report to; set by the constructor.
    static PellinIronSourceNativeAdManager* sInstance;
};

// The services SDK's standard interstitial as a marketing ad. Loading asks
// the ads facade to load it and calls back nothing: whether it is there is
// read through IsAdLoaded. Showing asks the facade to show it and answers
// false; its close comes through the ads listener, not through onClose.
class IronSourceAd : public IAd {
public:
    // The ad keeps its manager, and with it the hooks' record, alive.
    explicit IronSourceAd(std::shared_ptr<PellinIronSourceNativeAdManager> manager) : mManager(std::move(manager)) {}
    void LoadAd(std::function<void(bool)> onLoaded) override;
    bool Show(std::function<void()> onClose, std::function<void()> onClick) override;
    bool IsAdLoaded() const override;

private:
    std::shared_ptr<PellinIronSourceNativeAdManager> mManager;
};

} // namespace Tandrel::ServicePlatform
