#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/services/pellin/IAd.h"

namespace Tandrel::ServicePlatform {

class IMarketingGoogleImaDriver;

// One video ad of a VAST tag, loaded and shown through the video-ad driver.
class GoogleImaAdImpl : public IAd, public std::enable_shared_from_this<GoogleImaAdImpl> {
public:
    GoogleImaAdImpl(std::string tagUrl, std::shared_ptr<IMarketingGoogleImaDriver> driver);

    // Records the outcome (while the ad exists), then tells onLoaded.
    void LoadAd(std::function<void(bool)> onLoaded) override;
    // Asks the driver to show the loaded ad; when it has not loaded or the
    // driver cannot show it, onClose runs at once.
    bool Show(std::function<void()> onClose, std::function<void()> onClick) override;
    bool IsAdLoaded() const override { return mLoaded; }

private:
    std::string mTagUrl;
    std::shared_ptr<IMarketingGoogleImaDriver> mDriver;
    bool mLoaded = false;
};

} // namespace Tandrel::ServicePlatform
