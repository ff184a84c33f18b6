#pragma once

#include "hostkit/adsim/AdNetwork.h"

#include <string>

// The demand-network adapters inside the simulated ironSource mediation SDK
// (AdMob, AppLovin, FAN, Tapjoy, UnityAds, Vungle), in decoratable slots.
// An adapter's own operations record "adapter.<operation>" under
// "sim.ads.ironsource" and answer through the delegate: loads succeed unless
// "sim.ads.ironsource.adapters.<network>.fill" is false.
namespace hostkit::adsim::ironsource {

struct Error {
    std::string domain;
    long code = 0;
    std::string description;
};

// What an adapter tells the SDK about its ads; every callback is optional.
class AdapterDelegate {
public:
    virtual ~AdapterDelegate() = default;
    virtual void adapterRewardedVideoDidLoad() {}
    virtual void adapterRewardedVideoDidFailToLoad(const Error&) {}
    virtual void adapterRewardedVideoDidOpen() {}
    virtual void adapterRewardedVideoDidFailToShow(const Error&) {}
    virtual void adapterInterstitialDidLoad() {}
    virtual void adapterInterstitialDidFailToLoad(const Error&) {}
    virtual void adapterInterstitialDidOpen() {}
    virtual void adapterInterstitialDidFailToShow(const Error&) {}
};

class Adapter {
public:
    explicit Adapter(std::string network) : mNetwork(std::move(network)) {}
    virtual ~Adapter() = default;
    const std::string& Network() const { return mNetwork; }
    // The adapter's class name, as logs name it.
    std::string ClassName() const { return "ISSim" + mNetwork + "Adapter"; }

    virtual void initSDK(const std::string& appKey, const Value& config);
    virtual void loadRewardedVideo(const Value& config, AdapterDelegate& delegate);
    virtual void showRewardedVideo(const Value& config, AdapterDelegate& delegate);
    virtual void loadInterstitial(const Value& config, AdapterDelegate& delegate);
    virtual void showInterstitial(const Value& config, AdapterDelegate& delegate);

private:
    bool Fills() const;
    std::string mNetwork;
};

AdapterRegistry<Adapter>& Adapters();

} // namespace hostkit::adsim::ironsource
