/*
 * Wraps the listed MAX adapters in a decorator that looks up the network's switch at each
 * operation and either forwards the call or refuses it. The table ties an adapter name to a
 * settings flag and a log tag; installation walks it, decorates the adapters and logs what was
 * wrapped. As the switch is read per call, flipping it after installation takes effect from the
 * next operation.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsMAXAdapterGate.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/adsim/Max.h"

namespace ulqads {
namespace {

namespace max = hostkit::adsim::max;

// flag is a pointer to member: a row names a switch, not its value, which is read from the shared
// settings later.
struct MAXGate {
    const char* adapter;
    std::atomic<bool> UlqAdsMPMediationSettings::*flag;
    const char* logTag;
};

// The first text is the lookup key in the adapter registry and the last is only for the log, so
// the spellings ironSource and Ironsource may differ without harm.
const MAXGate kGates[] = {
    {"FAN", &UlqAdsMPMediationSettings::facebookAudienceNetworkEnabled, "[ulqads][MAX][FAN disabled]"},
    {"AdMob", &UlqAdsMPMediationSettings::adMobEnabled, "[ulqads][MAX][AdMob disabled]"},
    {"GAM", &UlqAdsMPMediationSettings::gamEnabled, "[ulqads][MAX][GAM disabled]"},
    {"Fyber", &UlqAdsMPMediationSettings::fyberEnabled, "[ulqads][MAX][Fyber disabled]"},
    {"ironSource", &UlqAdsMPMediationSettings::ironSourceEnabled, "[ulqads][MAX][Ironsource disabled]"},
    {"Mintegral", &UlqAdsMPMediationSettings::mintegralEnabled, "[ulqads][MAX][Mintegral disabled]"},
    {"UnityAds", &UlqAdsMPMediationSettings::unityAdsEnabled, "[ulqads][MAX][UnityAds disabled]"},
    {"Vungle", &UlqAdsMPMediationSettings::vungleEnabled, "[ulqads][MAX][Vungle disabled]"},
};

class MAXGatedAdapter : public max::Adapter {
public:
    // inner must not be null, as Network() is called on it. The base class is initialised before
    // mInner, so that call happens before the pointer is moved away.
    MAXGatedAdapter(std::shared_ptr<max::Adapter> inner, const MAXGate& gate)
        : max::Adapter(inner->Network()), mInner(std::move(inner)), mGate(gate) {}

    void initialize(const hostkit::Value& parameters, const InitCompletion& completion) override {
        if (Enabled()) return mInner->initialize(parameters, completion);
        Refuse("initialize");
        // The completion may be empty, hence the test before the call.
        if (completion) completion(0, std::nullopt);
    }
    void loadInterstitialAd(const hostkit::Value& parameters, max::AdapterListener& listener) override {
        if (Enabled()) return mInner->loadInterstitialAd(parameters, listener);
        Refuse("loadInterstitialAd");
        // Load and display failures have separate listener callbacks, for interstitial and
        // rewarded ads alike, so a refusal must use the one that matches its operation.
        listener.didFailToLoadInterstitialAd(max::NotInitializedAdapterError());
    }
    void showInterstitialAd(const hostkit::Value& parameters, max::AdapterListener& listener) override {
        if (Enabled()) return mInner->showInterstitialAd(parameters, listener);
        Refuse("showInterstitialAd");
        listener.didFailToDisplayInterstitialAd(max::NotInitializedAdapterError());
    }
    void loadRewardedAd(const hostkit::Value& parameters, max::AdapterListener& listener) override {
        if (Enabled()) return mInner->loadRewardedAd(parameters, listener);
        Refuse("loadRewardedAd");
        listener.didFailToLoadRewardedAd(max::NotInitializedAdapterError());
    }
    void showRewardedAd(const hostkit::Value& parameters, max::AdapterListener& listener) override {
        if (Enabled()) return mInner->showRewardedAd(parameters, listener);
        Refuse("showRewardedAd");
        listener.didFailToDisplayRewardedAd(max::NotInitializedAdapterError());
    }

private:
    // Applies the row's member pointer to the shared settings; for the Vungle row this loads
    // vungleEnabled.
    bool Enabled() const { return (UlqAdsMPMediationSettings::sharedInstance().*(mGate.flag)).load(); }
    void Refuse(const char* operation) const { UlqAds_logRefusedAdapterOperation(mGate.logTag, operation); }

    std::shared_ptr<max::Adapter> mInner;
    MAXGate mGate;
};

// Names the class that sits in the slot at this moment, so it has to run after Decorate to show
// the wrapper; an empty slot gives no line.
void LogInstalled(bool debug, const std::string& adapter, const char* operation) {
    if (std::shared_ptr<max::Adapter> a = max::Adapters().Get(adapter))
        UlqUtilLog(debug, "Gate installed for " + a->ClassName() + " " + operation);
}

} // namespace

void UlqAds_installMAXAdapterGates(bool debug) {
    for (const MAXGate& gate : kGates) {
        // Capturing gate by reference holds even if the lambda runs later, because kGates has
        // static storage.
        max::Adapters().Decorate(gate.adapter, [&gate](std::shared_ptr<max::Adapter> inner) {
            return std::make_shared<MAXGatedAdapter>(std::move(inner), gate);
        });
        LogInstalled(debug, gate.adapter, "initialize");
    }
    // Eight rows with four operations give at most 32 lines, after the initialize lines of the
    // first loop.
    for (const MAXGate& gate : kGates)
        for (const char* operation : {"loadInterstitialAd", "showInterstitialAd", "loadRewardedAd", "showRewardedAd"})
            LogInstalled(debug, gate.adapter, operation);
}

} // namespace ulqads
