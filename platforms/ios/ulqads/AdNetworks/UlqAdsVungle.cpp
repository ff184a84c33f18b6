/*
 * Puts the ironSource SDK's Vungle adapter behind the vungleEnabled switch; the nullptr leaves out
 * the step before a passed initialise.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsVungle.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"

namespace ulqads {

void UlqAdsVungle::installISAdapterGate(bool debug) {
    UlqAds_installISAdapterGate({"Vungle", &UlqAdsMPMediationSettings::vungleEnabled, "[ulqads][IS][Vungle disabled]",
                                 "[ulqads][IS]Vungle disabled", nullptr},
                                debug);
}

} // namespace ulqads
