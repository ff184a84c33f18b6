#pragma once

// The gate in front of the ironSource SDK's UnityAds adapter (see
// UlqAdsISAdapterGate.h).
namespace ulqads {

class UlqAdsUnityAds {
public:
    static void installISAdapterGate(bool debug);
};

} // namespace ulqads
