/*
 * Builds the platform's video-ad driver and turns creation parameters into ads tied to it. An ad
 * made here loads and plays by calling back into the driver that made it.
 */
#include "game/services/pellin/IMarketingGoogleImaDriver.h"

#include "game/services/pellin/CommonPellinDriver.h"
#include "game/services/pellin/GoogleImaAdImpl.h"
#include "game/services/pellin/MarketingIOSGoogleImaDriver.h"
#include "game/services/pellin/PellinLog.h"

namespace Tandrel::ServicePlatform {

std::shared_ptr<IMarketingGoogleImaDriver>
IMarketingGoogleImaDriver::CreateIOSMarketingGoogleImaDriver(const std::string& language) {
    return std::make_shared<MarketingIOSGoogleImaDriver>(language);
}

std::shared_ptr<IAd> IMarketingGoogleImaDriver::CreateAd(const std::map<std::string, std::string>& params) {
    const auto tag = params.find("tag_url");
    if (tag == params.end() || tag->second.empty()) {
        PellinLog().Log(kLogError, "GoogleIMA: an ad without a tag_url cannot be made");
        return std::make_shared<MarketingNullAd>();
    }
    // shared_from_this() requires that a shared_ptr already owns the driver, as the factory above
    // ensures; the ad then keeps its driver alive.
    return std::make_shared<GoogleImaAdImpl>(tag->second, shared_from_this());
}

} // namespace Tandrel::ServicePlatform
