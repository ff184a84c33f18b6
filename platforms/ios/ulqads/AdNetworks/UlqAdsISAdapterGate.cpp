/*
 * Wraps a registered ironSource adapter in one that checks an enabled flag before it passes an
 * operation on. Installing swaps the adapter through the registry's Decorate. From then on an
 * operation either reaches the inner adapter or is refused with a log line and, for loads and
 * shows, a failure callback to the delegate.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"

#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/adsim/IronSourceAdapters.h"
#include "hostkit/log/Log.h"

namespace ulqads {
namespace {

namespace is = hostkit::adsim::ironsource;

// Used only for the install log; the gating itself lies in the overrides of GatedAdapter, so the
// two must be changed together.
const char* const kGatedOperations[] = {"initSDK", "loadRewardedVideo", "showRewardedVideo", "loadInterstitial",
                                        "showInterstitial"};

class GatedAdapter : public is::Adapter {
public:
    // The base class is built before the members, so inner can still be read for Network() and is
    // moved from only afterwards.
    GatedAdapter(std::shared_ptr<is::Adapter> inner, UlqAdsISAdapterGate gate)
        : is::Adapter(inner->Network()), mInner(std::move(inner)), mGate(std::move(gate)) {}

    void initSDK(const std::string& appKey, const hostkit::Value& config) override {
        // There is no delegate to tell here, so a refusal is only logged. The optional hook runs
        // before every initialise that passes, not just the first.
        if (!Enabled()) return Refuse("initSDK");
        if (mGate.beforeInitialise) mGate.beforeInitialise();
        mInner->initSDK(appKey, config);
    }
    void loadRewardedVideo(const hostkit::Value& config, is::AdapterDelegate& delegate) override {
        if (Enabled()) return mInner->loadRewardedVideo(config, delegate);
        Refuse("loadRewardedVideo");
        // The delegate is told of the failure, so the caller is not left waiting for a result from
        // an adapter that was never asked.
        delegate.adapterRewardedVideoDidFailToLoad(Failure());
    }
    void showRewardedVideo(const hostkit::Value& config, is::AdapterDelegate& delegate) override {
        if (Enabled()) return mInner->showRewardedVideo(config, delegate);
        Refuse("showRewardedVideo");
        delegate.adapterRewardedVideoDidFailToShow(Failure());
    }
    void loadInterstitial(const hostkit::Value& config, is::AdapterDelegate& delegate) override {
        if (Enabled()) return mInner->loadInterstitial(config, delegate);
        Refuse("loadInterstitial");
        delegate.adapterInterstitialDidFailToLoad(Failure());
    }
    void showInterstitial(const hostkit::Value& config, is::AdapterDelegate& delegate) override {
        if (Enabled()) return mInner->showInterstitial(config, delegate);
        Refuse("showInterstitial");
        delegate.adapterInterstitialDidFailToShow(Failure());
    }

private:
    // Reads the flag afresh for each operation, so a setting changed after installation counts
    // from the next call.
    bool Enabled() const { return (UlqAdsMPMediationSettings::sharedInstance().*(mGate.flag)).load(); }
    void Refuse(const char* operation) const { UlqAds_logRefusedAdapterOperation(mGate.logTag, operation); }
    is::Error Failure() const { return is::Error{"", -1, mGate.failureDescription}; }

    std::shared_ptr<is::Adapter> mInner;
    UlqAdsISAdapterGate mGate;
};

} // namespace

void UlqAds_installISAdapterGate(const UlqAdsISAdapterGate& gate, bool debug) {
    const bool installed = is::Adapters().Decorate(gate.adapter, [&](std::shared_ptr<is::Adapter> inner) {
        // The wrapper keeps its own copy of the gate, since callers pass a temporary. The inner
        // pointer is copied, not moved, because the log lines below still need it.
        std::shared_ptr<is::Adapter> gated = std::make_shared<GatedAdapter>(inner, gate);
        for (const char* operation : kGatedOperations)
            UlqUtilLog(debug, "Gate installed for " + inner->ClassName() + " " + operation);
        return gated;
    });
    if (!installed) UlqUtilLog(debug, "No ironSource adapter " + gate.adapter + " to gate");
}

void UlqAds_logRefusedAdapterOperation(const std::string& logTag, const std::string& operation) {
    hostkit::log::Write(hostkit::log::Stream::System,
                        logTag + " Error: " + UlqAdsDisabledAdNetworkError(operation).localizedDescription());
}

} // namespace ulqads
