/*
 * Implements three ads behind one interface: an empty one, one that adds tracking to another, and
 * a chain link that changes to its fallback when a load fails. Loading answers through a callback,
 * and a link's later Show and IsAdLoaded go to whichever ad it then holds.
 */
#include "game/services/pellin/AdWrappers.h"

#include <utility>

#include "game/services/pellin/PellinNetworker.h"
#include "game/services/pellin/WebUrl.h"

namespace Tandrel::ServicePlatform {

void NoAdImpl::LoadAd(std::function<void(bool)> onLoaded) {
    // Answers before returning, so a chain that reaches this ad ends without waiting.
    if (onLoaded) onLoaded(false);
}

bool NoAdImpl::Show(std::function<void()> onClose, std::function<void()>) {
    // The close is reported although nothing was shown, so a caller that resumes on close still
    // goes on.
    if (onClose) onClose();
    return false;
}

TrackedAd::TrackedAd(std::shared_ptr<IAd> ad, const std::string& viewTrackUrl, const std::string& clickTrackUrl,
                     std::shared_ptr<PellinNetworker> networker)
    : mAd(std::move(ad)), mViewTrackUrl(viewTrackUrl), mClickTrackUrl(clickTrackUrl),
      mNetworker(std::move(networker)) {}

void TrackedAd::LoadAd(std::function<void(bool)> onLoaded) { mAd->LoadAd(std::move(onLoaded)); }

bool TrackedAd::IsAdLoaded() const { return mAd->IsAdLoaded(); }

bool TrackedAd::Show(std::function<void()> onClose, std::function<void()> onClick) {
    // Captures copies instead of this, so a click can still be tracked after the wrapper is gone.
    auto tracked = [networker = mNetworker, url = mClickTrackUrl, onClick = std::move(onClick)] {
        PostTracking(*networker, url);
        if (onClick) onClick();
    };
    const bool shown = mAd->Show(std::move(onClose), std::move(tracked));
    // A view is posted only once the inner ad says it was shown.
    if (shown) PostTracking(*mNetworker, mViewTrackUrl);
    return shown;
}

FallBackAdImpl::FallBackAdImpl(std::shared_ptr<IAd> primary, std::shared_ptr<IAd> fallback)
    : mCurrent(std::move(primary)), mFallback(std::move(fallback)) {}

void FallBackAdImpl::LoadAd(std::function<void(bool)> onLoaded) {
    if (!mCurrent) return;
    // The chain stays alive until the ad in use has answered.
    mCurrent->LoadAd([self = shared_from_this(), onLoaded](bool loaded) {
        if (loaded) {
            if (onLoaded) onLoaded(true);
            return;
        }
        if (!self->mFallback) return;
        // Emptying mFallback makes the change a one-time step for this link.
        self->mCurrent = std::exchange(self->mFallback, nullptr);
        if (onLoaded) onLoaded(false);
        // The fallback gets onLoaded directly, as a fallback link handles its own failures. If A
        // fails and B loads, onLoaded receives false and then true, so it must accept several
        // calls.
        self->mCurrent->LoadAd(onLoaded);
    });
}

bool FallBackAdImpl::Show(std::function<void()> onClose, std::function<void()> onClick) {
    return mCurrent ? mCurrent->Show(std::move(onClose), std::move(onClick)) : false;
}

bool FallBackAdImpl::IsAdLoaded() const { return mCurrent && mCurrent->IsAdLoaded(); }

} // namespace Tandrel::ServicePlatform
