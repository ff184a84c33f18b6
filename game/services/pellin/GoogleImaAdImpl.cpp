#include "game/services/pellin/GoogleImaAdImpl.h"

#include <utility>

#include "game/services/pellin/IMarketingGoogleImaDriver.h"

namespace Tandrel::ServicePlatform {

GoogleImaAdImpl::GoogleImaAdImpl(std::string tagUrl, std::shared_ptr<IMarketingGoogleImaDriver> driver)
    : mTagUrl(std::move(tagUrl)), mDriver(std::move(driver)) {}

void GoogleImaAdImpl::LoadAd(std::function<void(bool)> onLoaded) {
    mDriver->LoadAd(mTagUrl, [weak = weak_from_this(), onLoaded = std::move(onLoaded)](bool loaded) {
        if (auto ad = weak.lock()) ad->mLoaded = loaded;
        if (onLoaded) onLoaded(loaded);
    });
}

bool GoogleImaAdImpl::Show(std::function<void()> onClose, std::function<void()> onClick) {
    // The driver plays the last ad loaded through it: an ad that has not
    // loaded would show another ad's video.
    const bool shown = mLoaded && mDriver->ShowAd(onClose, std::move(onClick));
    if (!shown && onClose) onClose();
    return shown;
}

} // namespace Tandrel::ServicePlatform
