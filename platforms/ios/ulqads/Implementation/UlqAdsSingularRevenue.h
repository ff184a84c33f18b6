#pragma once

#include "platforms/ios/ulqads/UlqAdsConstants.h"

#include "hostkit/adsim/IronSourceImpression.h"
#include "hostkit/adsim/Max.h"

// Ad-revenue reports for the attribution service: one placement event with
// the status "singularAdRevenueReport" per paid impression of a mediation
// network; it carries no ad type or placement, so only the bus sees it.
namespace ulqads {

UlqAdsPlacementEvent SingularRevenueEventWithMAXImpression(const hostkit::adsim::max::Ad& ad);
UlqAdsPlacementEvent SingularRevenueEventWithIronSourceImpression(
    const hostkit::adsim::ironsource::ImpressionData& impression);

} // namespace ulqads
