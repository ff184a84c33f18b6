/*
 * Gates the FAN adapter of the ironSource SDK and turns the tracking authorisation and the opt-out
 * choice into audience network settings.
 */
#include "platforms/ios/ulqads/AdNetworks/UlqAdsFAN.h"

#include "platforms/ios/ulqads/AdNetworks/UlqAdsISAdapterGate.h"
#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

#include "hostkit/adsim/NetworkSettings.h"

namespace ulqads {

void UlqAdsFAN::installISAdapterGate(bool debug) {
    UlqAds_installISAdapterGate({"FAN", &UlqAdsMPMediationSettings::facebookAudienceNetworkEnabled,
                                 "[ulqads][IS][FAN disabled]", "[ulqads][IS]FAN disabled", nullptr},
                                debug);
}

// Makes no call below iOS 14, nor from iOS 14.5 on while the status is not determined. That status
// gives true on 14.4, for example, but leaves the flag as it was on 14.5.
void UlqAdsFAN::setAdTrackingFlag() {
    if (!UlqAds_iOSVersionGreaterThanOrEqualIOS14()) return;
    const std::string status = UlqAds_getAppTrackingAuthorizationStatus();
    if (status == UlqAds_ATT_Status_Authorized ||
        (status == UlqAds_ATT_Status_NotDetermined && !UlqAds_iOSVersionGreaterThanOrEqualIOS14_5()))
        hostkit::adsim::fan::SetAdvertiserTrackingEnabled(true);
    else if (status == UlqAds_ATT_Status_Denied || status == UlqAds_ATT_Status_Restricted)
        hostkit::adsim::fan::SetAdvertiserTrackingEnabled(false);
}

void UlqAdsFAN::setLDU(bool limited) {
    // The empty list is passed explicitly so that a later status without an opt-out replaces an
    // earlier "LDU".
    if (limited)
        hostkit::adsim::fan::SetDataProcessingOptions({"LDU"}, 0, 0);
    else
        hostkit::adsim::fan::SetDataProcessingOptions({});
}

} // namespace ulqads
