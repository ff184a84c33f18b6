#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/services/pellin/IPellinNativeAdManager.h"

class MarketingIOSPellinViewController;

namespace Tandrel::ServicePlatform {

// The native-ad manager of image ads ("pellin"): one view controller for the
// whole run, so one image ad at a time is loaded or shown.
class PellinImageNativeAdManager : public IPellinNativeAdManager,
                                   public std::enable_shared_from_this<PellinImageNativeAdManager> {
public:
    PellinImageNativeAdManager();
    ~PellinImageNativeAdManager() override;

    // A new image ad; its parameters become the manager's payload.
    std::shared_ptr<IAd> CreateAd(const std::map<std::string, std::string>& params) override;
    void LoadAd(const std::string& tag, std::function<void(bool)> onLoaded);
    // True when this call put the ad on screen.
    bool ShowAd(std::function<void()> onClose, std::function<void()> onClick);
    void SetPayload(const std::map<std::string, std::string>& params) { mPayload = params; }

    void SetTestAdsEnabled(bool) override {}
    bool AreTestAdsEnabled() override { return false; }
    void SetAgeVerified(bool) override {}
    void SetAge(int) override {}
    void SetConsent(bool) override {}
    void SetTargetedMarketing(bool) override {}
    void SetViewCallback(void (*callback)(const char*)) override { mViewCallback = callback; }
    void SetActionCallback(void (*callback)(const char*)) override;

    MarketingIOSPellinViewController& ViewController() { return *mViewController; }

private:
    void (*mViewCallback)(const char*) = nullptr;
    std::string mTag;
    std::unique_ptr<MarketingIOSPellinViewController> mViewController;
    std::map<std::string, std::string> mPayload;
};

// An image ad: loads and shows through its manager's view controller.
class NativePellinAdImpl : public IAd, public std::enable_shared_from_this<NativePellinAdImpl> {
public:
    NativePellinAdImpl(std::string tag, std::shared_ptr<PellinImageNativeAdManager> manager,
                       const std::map<std::string, std::string>& params);
    void LoadAd(std::function<void(bool)> onLoaded) override;
    bool Show(std::function<void()> onClose, std::function<void()> onClick) override;
    bool IsAdLoaded() const override { return mLoaded; }

private:
    std::string mTag;
    std::shared_ptr<PellinImageNativeAdManager> mManager;
    bool mLoaded = false;
};

} // namespace Tandrel::ServicePlatform
