#pragma once

#include <string>

// AdMob behind the ironSource SDK: the gate in front of its adapter (see
// UlqAdsISAdapterGate.h) and the test device identifier that a passed
// initialise hands to the mobile ads SDK first.
namespace ulqads {

class UlqAdsAdMob {
public:
    static void installISAdapterGate(bool debug);
    static void setAdMobDeviceId(const std::string& identifier);
};

} // namespace ulqads
