#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/services/pellin/IMarketingGoogleImaDriver.h"

namespace Tandrel::ServicePlatform {

class MarketingIOSGoogleImaViewController;

// The video-ad driver over the platform's video-ad SDK: one view controller
// requests the ads and plays them over the game.
class MarketingIOSGoogleImaDriver : public IMarketingGoogleImaDriver {
public:
    explicit MarketingIOSGoogleImaDriver(const std::string& language);
    ~MarketingIOSGoogleImaDriver() override;

    void LoadAd(const std::string& tagUrl, std::function<void(bool)> onLoaded) override;
    bool ShowAd(std::function<void()> onClose, std::function<void()> onClick) override;

    MarketingIOSGoogleImaViewController& viewController() { return *mViewController; }

private:
    std::unique_ptr<MarketingIOSGoogleImaViewController> mViewController;
};

} // namespace Tandrel::ServicePlatform
