/*
 * Adapts the picture view controller to the ad interface, with every ad from one manager sharing
 * its controller, payload and tag. CreateAd stores the parameters in the manager, the ad's LoadAd
 * passes them to the controller, and Show presents whatever that controller holds.
 */
#include "game/services/pellin/PellinImageNativeAdManager.h"

#include <utility>

#include "game/services/pellin/MarketingIOSPellinViewController.h"

namespace Tandrel::ServicePlatform {

namespace {
// Every image ad carries the main menu's placement as its tag.
constexpr char kImageAdTag[] = "MainMenu_IronSource";
} // namespace

PellinImageNativeAdManager::PellinImageNativeAdManager()
    : mViewController(std::make_unique<MarketingIOSPellinViewController>()) {
    mViewController->create();
}

PellinImageNativeAdManager::~PellinImageNativeAdManager() {
    mViewController->cleanup();
    mViewController.reset();
    mPayload.clear();
    mTag.clear();
}

// The manager must already be owned by a shared_ptr for shared_from_this. Creating an ad replaces
// the shared payload, so a later LoadAd on an older ad requests the newest ad's picture.
std::shared_ptr<IAd> PellinImageNativeAdManager::CreateAd(const std::map<std::string, std::string>& params) {
    return std::make_shared<NativePellinAdImpl>(kImageAdTag, shared_from_this(), params);
}

void PellinImageNativeAdManager::LoadAd(const std::string& tag, std::function<void(bool)> onLoaded) {
    mTag = tag;
    mViewController->requestAdsWithTag(tag, std::move(onLoaded), mPayload);
}

bool PellinImageNativeAdManager::ShowAd(std::function<void()> onClose, std::function<void()> onClick) {
    // Read beforehand because showed() stays true when a second show is refused: true before and
    // true after gives false, while false before and true after gives true.
    const bool wasShowing = mViewController->showed();
    mViewController->showAdWithCallback(std::move(onClose), std::move(onClick));
    if (mViewCallback) mViewCallback(mTag.c_str());
    // Only a show that put the picture up counts (and is tracked as a view).
    return !wasShowing && mViewController->showed();
}

void PellinImageNativeAdManager::SetActionCallback(void (*callback)(const char*)) {
    mViewController->cbActionCallback = callback;
}

NativePellinAdImpl::NativePellinAdImpl(std::string tag, std::shared_ptr<PellinImageNativeAdManager> manager,
                                       const std::map<std::string, std::string>& params)
    : mTag(std::move(tag)), mManager(std::move(manager)) {
    mManager->SetPayload(params);
}

void NativePellinAdImpl::LoadAd(std::function<void(bool)> onLoaded) {
    // The weak reference lets the ad be released during the download; onLoaded still runs, and
    // only the update of mLoaded is skipped.
    mManager->LoadAd(mTag, [self = weak_from_this(), onLoaded = std::move(onLoaded)](bool loaded) {
        if (auto ad = self.lock()) ad->mLoaded = loaded;
        if (onLoaded) onLoaded(loaded);
    });
}

bool NativePellinAdImpl::Show(std::function<void()> onClose, std::function<void()> onClick) {
    return mManager->ShowAd(std::move(onClose), std::move(onClick));
}

} // namespace Tandrel::ServicePlatform
