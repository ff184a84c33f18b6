/*
 * Puts the ironSource SDK's UnityAds adapter behind the unityAdsEnabled switch; the nullptr leaves
 * out the step before a passed initialise.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsUnityAds.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"

namespace ulqads {

void UlqAdsUnityAds::installISAdapterGate(bool debug) {
    UlqAds_installISAdapterGate({"UnityAds", &UlqAdsMPMediationSettings::unityAdsEnabled, "[ulqads][IS][UnityAds disabled]",
                                 "[ulqads][IS]UnityAds disabled", nullptr},
                                debug);
}

} // namespace ulqads
