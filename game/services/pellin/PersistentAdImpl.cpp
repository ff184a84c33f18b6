/*
 * Moves an ad's texts into the object and sends its tracking through PostTracking, which skips an
 * empty or non-web URL without telling the caller.
 */
#include "game/services/pellin/PersistentAdImpl.h"

#include <utility>

#include "game/services/pellin/WebUrl.h"

namespace Tandrel::ServicePlatform {

PersistentAdImpl::PersistentAdImpl(std::shared_ptr<PellinNetworker> networker, std::string assetUrl,
                                   std::string action, std::string id, std::string viewTrackUrl,
                                   std::string clickTrackUrl)
    : mAssetUrl(std::move(assetUrl)), mAction(std::move(action)), mId(std::move(id)),
      mNetworker(std::move(networker)), mViewTrackUrl(std::move(viewTrackUrl)),
      mClickTrackUrl(std::move(clickTrackUrl)) {}

// Dereferences the networker unchecked, so the constructor must be given one.
void PersistentAdImpl::sendTrackingRequest(const std::string& url) { PostTracking(*mNetworker, url); }

} // namespace Tandrel::ServicePlatform
