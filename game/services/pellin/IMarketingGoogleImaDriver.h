#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/services/pellin/PellinMarketingDriver.h"

namespace Tandrel::ServicePlatform {

// The driver of ad type "google_ima": video ads given by a VAST tag URL
// (the creation parameter "tag_url"), loaded and played full screen over the
// game. One driver serves the whole run.
class IMarketingGoogleImaDriver : public PellinMarketingDriver,
                                  public std::enable_shared_from_this<IMarketingGoogleImaDriver> {
public:
    // The platform's driver for the language of the ads.
    static std::shared_ptr<IMarketingGoogleImaDriver> CreateIOSMarketingGoogleImaDriver(const std::string& language);

    // A video ad for params["tag_url"]; the null ad when there is none.
    std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>& params) override;
    std::string GetAdType() const override { return "google_ima"; }
    void SetTestAdsEnabled(bool) override {}
    bool AreTestAdsEnabled() override { return false; }
    void SetAgeVerified(bool) override {}
    void SetUserConsent(bool) override {}
    void SetTargetedMarketing(bool) override {}

    // Requests the ad of the tag; onLoaded hears whether it loaded.
    virtual void LoadAd(const std::string& tagUrl, std::function<void(bool)> onLoaded) = 0;
    // Plays the loaded ad; onClose runs once it has gone, onClick on its
    // first click. False when there is nothing to play.
    virtual bool ShowAd(std::function<void()> onClose, std::function<void()> onClick) = 0;
};

} // namespace Tandrel::ServicePlatform
