#pragma once

#include "hostkit/adsim/AdNetwork.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The simulated AppLovin MAX mediation SDK: version, settings object,
// privacy settings, the shared SDK instance (its accessor can be replaced),
// initialisation, user id, mediation debugger, rewarded and interstitial ad
// objects, and eight demand-network adapters in decoratable slots through
// which loads run when "sim.ads.max.waterfall" lists them. A load while one
// is under way is ignored; an unanswered load leaves the unit as it was. Calls are
// recorded under "sim.ads.max"; the SDK key is recorded as "<redacted>".
namespace hostkit::adsim::max {

AdNetwork& Network();
// "sim.ads.max.version", default "12.1.0".
std::string Version();

enum class AdFormat { Interstitial, Rewarded };
// The format's text label: "INTER" or "REWARDED".
std::string Label(AdFormat format);

struct Ad {
    std::string adUnit;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    double revenue = 0.0;
    std::string revenuePrecision;
    std::string placement;
    std::optional<std::string> creativeIdentifier;
};

struct Error {
    long code = 0;
    std::string message;
    std::string waterfall;
};

struct Reward {
    int64_t amount = 0;
    std::string label;
};

// The callbacks of an ad object; each is optional.
class AdDelegate {
public:
    virtual ~AdDelegate() = default;
    virtual void didLoad(const Ad&) {}
    virtual void didFailToLoad(const std::string& /*adUnit*/, const Error&) {}
    virtual void didDisplay(const Ad&) {}
    virtual void didClick(const Ad&) {}
    virtual void didHide(const Ad&) {}
    virtual void didFailToDisplay(const Ad&, const Error&) {}
    virtual void didStartRewardedVideo(const Ad&) {}
    virtual void didCompleteRewardedVideo(const Ad&) {}
    virtual void didRewardUser(const Ad&, const Reward&) {}
};

class AdRevenueDelegate {
public:
    virtual ~AdRevenueDelegate() = default;
    virtual void didPayRevenue(const Ad&) = 0;
};

class SdkSettings {
public:
    void setExtraParameter(const std::string& key, const std::string& value);
    std::optional<std::string> extraParameter(const std::string& key) const;
    void setCreativeDebuggerEnabled(bool enabled);
    bool creativeDebuggerEnabled() const;
    void setTestDeviceAdvertisingIdentifiers(std::vector<std::string> identifiers);
    std::vector<std::string> testDeviceAdvertisingIdentifiers() const;

private:
    mutable std::mutex mMutex;
    std::map<std::string, std::string> mExtra;
    bool mCreativeDebugger = false;
    std::vector<std::string> mTestDevices;
};

// Process-wide privacy settings; none until set.
namespace privacy {
void setIsAgeRestrictedUser(bool value);
void setHasUserConsent(bool value);
void setDoNotSell(bool value);
std::optional<bool> isAgeRestrictedUser();
std::optional<bool> hasUserConsent();
std::optional<bool> isDoNotSell();
} // namespace privacy

class Sdk {
public:
    static constexpr char kMediationProviderMax[] = "max";

    // The shared instance, through the current accessor (by default one
    // instance made without a key on first use).
    static std::shared_ptr<Sdk> shared();
    static void setSharedAccessor(std::function<std::shared_ptr<Sdk>()> accessor);
    static std::shared_ptr<Sdk> make(const std::string& sdkKey, std::shared_ptr<SdkSettings> settings);

    Sdk(std::string sdkKey, std::shared_ptr<SdkSettings> settings);
    const std::shared_ptr<SdkSettings>& settings() const { return mSettings; }
    bool hasKey(const std::string& sdkKey) const { return mKey == sdkKey; }
    void setMediationProvider(const std::string& provider);
    std::string mediationProvider() const;
    // Initialises every adapter, then calls the completion where the SDK
    // calls back.
    void initialize(std::function<void()> completion);
    int initializations() const;
    void setUserIdentifier(const std::string& identifier);
    std::string userIdentifier() const;
    void showMediationDebugger();

private:
    std::string mKey;
    std::shared_ptr<SdkSettings> mSettings;
    mutable std::mutex mMutex;
    std::string mProvider;
    std::string mUserId;
    int mInitializations = 0;
};

class AdapterListener;

// A full-screen ad object of one ad unit.
class FullscreenAd : public std::enable_shared_from_this<FullscreenAd> {
public:
    FullscreenAd(std::string adUnit, AdFormat format);
    const std::string& adUnit() const { return mAdUnit; }
    void setDelegate(const std::shared_ptr<AdDelegate>& delegate);
    void setRevenueDelegate(const std::shared_ptr<AdRevenueDelegate>& delegate);
    bool isReady() const;
    void load();

protected:
    void showAd(const std::optional<std::string>& placement, const std::optional<std::string>& customData);

private:
    std::string UnitKey() const;
    std::string Kind() const;
    std::string RunWaterfall(std::optional<Error>& failure);
    bool AdapterShows(const std::string& network, Error& failure);
    std::shared_ptr<AdDelegate> Delegate() const;
    std::shared_ptr<AdRevenueDelegate> RevenueDelegate() const;

    std::string mAdUnit;
    AdFormat mFormat;
    mutable std::mutex mMutex;
    std::weak_ptr<AdDelegate> mDelegate;
    std::weak_ptr<AdRevenueDelegate> mRevenueDelegate;
    Ad mAd;
    std::string mAdapter; // the adapter that filled the loaded ad, if any
    uint64_t mLoadSerial = 0;
};

class RewardedAd : public FullscreenAd {
public:
    // One object per ad unit, kept by the SDK.
    static std::shared_ptr<RewardedAd> shared(const std::string& adUnit);
    explicit RewardedAd(std::string adUnit) : FullscreenAd(std::move(adUnit), AdFormat::Rewarded) {}
    void show(const std::optional<std::string>& placement, const std::optional<std::string>& customData) {
        showAd(placement, customData);
    }
};

class InterstitialAd : public FullscreenAd {
public:
    explicit InterstitialAd(std::string adUnit) : FullscreenAd(std::move(adUnit), AdFormat::Interstitial) {}
    void show() { showAd(std::nullopt, std::nullopt); }
};

// What a demand adapter reports to the SDK; every callback is optional.
class AdapterListener {
public:
    virtual ~AdapterListener() = default;
    virtual void didLoadInterstitialAd() {}
    virtual void didFailToLoadInterstitialAd(const Error&) {}
    virtual void didDisplayInterstitialAd() {}
    virtual void didFailToDisplayInterstitialAd(const Error&) {}
    virtual void didLoadRewardedAd() {}
    virtual void didFailToLoadRewardedAd(const Error&) {}
    virtual void didDisplayRewardedAd() {}
    virtual void didFailToDisplayRewardedAd(const Error&) {}
};

// The SDK's predefined adapter error for a network that is not initialised.
Error NotInitializedAdapterError();

// A demand adapter. Its own operations record "adapter.<operation>", load
// unless "sim.ads.max.adapters.<network>.fill" is false, and complete their
// initialisation with status 3.
class Adapter {
public:
    using InitCompletion = std::function<void(int status, const std::optional<std::string>& message)>;
    explicit Adapter(std::string network) : mNetwork(std::move(network)) {}
    virtual ~Adapter() = default;
    const std::string& Network() const { return mNetwork; }
    std::string ClassName() const { return "MASim" + mNetwork + "Adapter"; }

    virtual void initialize(const Value& parameters, const InitCompletion& completion);
    virtual void loadInterstitialAd(const Value& parameters, AdapterListener& listener);
    virtual void showInterstitialAd(const Value& parameters, AdapterListener& listener);
    virtual void loadRewardedAd(const Value& parameters, AdapterListener& listener);
    virtual void showRewardedAd(const Value& parameters, AdapterListener& listener);

private:
    bool Fills() const;
    std::string mNetwork;
};

// Slots "FAN", "AdMob", "GAM", "Fyber", "ironSource", "Mintegral",
// "UnityAds", "Vungle".
AdapterRegistry<Adapter>& Adapters();

} // namespace hostkit::adsim::max
