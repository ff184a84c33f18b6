#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsMPMediationSettings.h"

#include <atomic>
#include <functional>
#include <string>

// A gate in front of one demand adapter of the ironSource mediation SDK:
// while the network's flag is on, each operation goes to the adapter as it
// was called; while it is off the operation is refused, logged, and a load
// or show is answered through the adapter's delegate with an error of empty
// domain, code -1 and the gate's failure description. The flag is read at
// every call.
namespace ulqads {

struct UlqAdsISAdapterGate {
    std::string adapter;                                   // the SDK's adapter slot
    std::atomic<bool> UlqAdsMPMediationSettings::*flag;    // the network's switch
    std::string logTag;                                    // "[ulqads][IS][AdMob disabled]"
    std::string failureDescription;                        // "[ulqads][IS]AdMob disabled"
    std::function<void()> beforeInitialise;                // run before a passed initialise
};

// Puts the gate in the adapter's slot; with debug each gated operation is
// logged.
void UlqAds_installISAdapterGate(const UlqAdsISAdapterGate& gate, bool debug);

// Logs "<tag> Error: <description>" of the disabled-network error naming the
// refused operation.
void UlqAds_logRefusedAdapterOperation(const std::string& logTag, const std::string& operation);

} // namespace ulqads
