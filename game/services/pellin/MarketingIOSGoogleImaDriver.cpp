/*
 * Forwards loading and showing to the one view controller the driver owns, which does the work and
 * runs the callbacks.
 */
#include "game/services/pellin/MarketingIOSGoogleImaDriver.h"

#include <utility>

#include "game/services/pellin/MarketingIOSGoogleImaViewController.h"

namespace Tandrel::ServicePlatform {

MarketingIOSGoogleImaDriver::MarketingIOSGoogleImaDriver(const std::string& language)
    : mViewController(std::make_unique<MarketingIOSGoogleImaViewController>(language)) {}

// Defined here because deleting the controller requires its complete type. The controller's own
// destructor calls cleanup() again, which is harmless as the second call finds no observer.
MarketingIOSGoogleImaDriver::~MarketingIOSGoogleImaDriver() { mViewController->cleanup(); }

void MarketingIOSGoogleImaDriver::LoadAd(const std::string& tagUrl, std::function<void(bool)> onLoaded) {
    mViewController->requestAdsWithTag(tagUrl, std::move(onLoaded));
}

bool MarketingIOSGoogleImaDriver::ShowAd(std::function<void()> onClose, std::function<void()> onClick) {
    return mViewController->showAdWithCallback(std::move(onClose), std::move(onClick));
}

} // namespace Tandrel::ServicePlatform
