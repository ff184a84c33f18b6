/*
 * Records each adapter operation, with the network's name and the config, before answering it.
 * Loads and shows call the delegate directly, so the answer arrives before the method returns, and
 * a load turns on one setting per network. An adapter remembers nothing between calls: a show
 * reports the ad open whether or not a load came first.
 */
#include "hostkit/adsim/IronSourceAdapters.h"

#include "hostkit/record/Record.h"
#include "hostkit/settings/Settings.h"

namespace hostkit::adsim::ironsource {
namespace {
constexpr char kService[] = "sim.ads.ironsource";

void RecordAdapterCall(const std::string& network, const std::string& operation, Value config) {
    record::Add(kService, "adapter." + operation, Value(Dict{{"network", Value(network)}, {"config", std::move(config)}}));
}

Error NoFill() { return Error{"sim.ads.ironsource", 509, "No ads to show"}; }
} // namespace

// Looked up at each load rather than kept, so a changed setting applies from the next load; a
// network without the setting fills.
bool Adapter::Fills() const { return settings::Get(std::string(kService) + ".adapters." + mNetwork + ".fill", true); }

void Adapter::initSDK(const std::string&, const Value& config) {
    // The key is a secret: it is never recorded.
    RecordAdapterCall(mNetwork, "initSDK", config);
}

void Adapter::loadRewardedVideo(const Value& config, AdapterDelegate& delegate) {
    RecordAdapterCall(mNetwork, "loadRewardedVideo", config);
    if (Fills())
        delegate.adapterRewardedVideoDidLoad();
    else
        delegate.adapterRewardedVideoDidFailToLoad(NoFill());
}

void Adapter::showRewardedVideo(const Value& config, AdapterDelegate& delegate) {
    RecordAdapterCall(mNetwork, "showRewardedVideo", config);
    delegate.adapterRewardedVideoDidOpen();
}

void Adapter::loadInterstitial(const Value& config, AdapterDelegate& delegate) {
    RecordAdapterCall(mNetwork, "loadInterstitial", config);
    if (Fills())
        delegate.adapterInterstitialDidLoad();
    else
        delegate.adapterInterstitialDidFailToLoad(NoFill());
}

void Adapter::showInterstitial(const Value& config, AdapterDelegate& delegate) {
    RecordAdapterCall(mNetwork, "showInterstitial", config);
    delegate.adapterInterstitialDidOpen();
}

// The registry is built once, on the first call, and shared by all callers afterwards; its entries
// start in the order of the list below.
AdapterRegistry<Adapter>& Adapters() {
    static AdapterRegistry<Adapter> registry([] {
        std::vector<AdapterRegistry<Adapter>::Entry> entries;
        for (const char* network : {"AdMob", "AppLovin", "FAN", "Tapjoy", "UnityAds", "Vungle"})
            entries.emplace_back(network, std::make_shared<Adapter>(network));
        return entries;
    }());
    return registry;
}

} // namespace hostkit::adsim::ironsource
