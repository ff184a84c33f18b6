/*
 * Converts the impression data of two mediation networks into placement events of one common
 * shape. Report fills in the status, platform and currency, and each converter then adds the
 * fields its network supplies.
 */
#include "platforms/ios/ulqads/Implementation/UlqAdsSingularRevenue.h"

namespace ulqads {
namespace {

UlqAdsPlacementEvent Report(const char* platform) {
    UlqAdsPlacementEvent event;
    event.status = UlqAds_SingularAdRevenueReport;
    event.extra = Json{{"ad_platform", platform}, {"ad_currency", "USD"}};
    return event;
}

// A text field is left out when its source is empty.
void PutText(Json& extra, const char* key, const std::string& value) {
    if (!value.empty()) extra[key] = value;
}

} // namespace

// The revenue and the ad type are written whatever their value; only the two text fields can be
// absent.
UlqAdsPlacementEvent SingularRevenueEventWithMAXImpression(const hostkit::adsim::max::Ad& ad) {
    UlqAdsPlacementEvent event = Report("AppLovin");
    event.extra["ad_revenue"] = ad.revenue;
    PutText(event.extra, "setAdUnitId", ad.adUnit);
    PutText(event.extra, "setNetworkName", ad.networkName);
    event.extra["setAdType"] = hostkit::adsim::max::Label(ad.format);
    return event;
}

// Revenue is optional here, and without it the event still goes out lacking "ad_revenue". The
// names shift on the way: instanceId becomes "setAdUnitId", while adUnit becomes "setAdType".
UlqAdsPlacementEvent SingularRevenueEventWithIronSourceImpression(
    const hostkit::adsim::ironsource::ImpressionData& impression) {
    UlqAdsPlacementEvent event = Report("IronSource");
    if (impression.revenue) event.extra["ad_revenue"] = *impression.revenue;
    PutText(event.extra, "setAdUnitId", impression.instanceId);
    PutText(event.extra, "setAdUnitName", impression.instanceName);
    PutText(event.extra, "setImpressionId", impression.auctionId);
    PutText(event.extra, "setNetworkName", impression.adNetwork);
    PutText(event.extra, "setAdPlacementName", impression.placement);
    PutText(event.extra, "setAdType", impression.adUnit);
    return event;
}

} // namespace ulqads
