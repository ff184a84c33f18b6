#pragma once

#include "platforms/ios/ulqads/Implementation/UlqAdsBlocker.h"

// Hands a frequency document to a manager's two caps: each placement's rule
// updates the own-ads counts, its "crossPromo" entry the cross-promotion
// counts (forced when the own rule changed); the cross-promotion rules go to
// their cap under the ad type, the only form a cap reads; the own-ads cap
// takes the whole document.
namespace ulqads {

void UlqAds_updateFrequencyWithCrossPromo(const std::string& advertisementType, const Json& document,
                                          UlqAdsBlocker& frequencyCap, UlqAdsBlocker& frequencyCapCrossPromo);

} // namespace ulqads
