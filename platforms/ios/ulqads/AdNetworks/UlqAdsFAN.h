#pragma once

// The audience network: the gate in front of its ironSource adapter (see
// UlqAdsISAdapterGate.h) and its privacy settings, which the consent
// handlers of both mediation networks apply.
namespace ulqads {

class UlqAdsFAN {
public:
    static void installISAdapterGate(bool debug);
    // The advertiser-tracking flag from the tracking authorisation.
    static void setAdTrackingFlag();
    // Limited data use: the one option "LDU" (country 0, state 0), or none.
    static void setLDU(bool limited);
};

} // namespace ulqads
