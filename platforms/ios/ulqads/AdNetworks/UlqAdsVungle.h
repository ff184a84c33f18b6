#pragma once

// The gate in front of the ironSource SDK's Vungle adapter (see
// UlqAdsISAdapterGate.h).
namespace ulqads {

class UlqAdsVungle {
public:
    static void installISAdapterGate(bool debug);
};

} // namespace ulqads
