/*
 * Keeps one ad's texts as given and turns a view or an action into a post to the matching stored
 * URL, through a networker shared with other owners.
 */
#pragma once

#include <memory>
#include <string>

#include "game/services/pellin/PersistentAd.h"

namespace Tandrel::ServicePlatform {

class PellinNetworker;

// One ad of a persistent-ads reply.
class PersistentAdImpl : public PersistentAd {
public:
    PersistentAdImpl(std::shared_ptr<PellinNetworker> networker, std::string assetUrl, std::string action,
                     std::string id, std::string viewTrackUrl, std::string clickTrackUrl);
    std::string GetAssetUrl() override { return mAssetUrl; }
    std::string GetAction() override { return mAction; }
    std::string GetId() override { return mId; }
    // No earlier view is remembered: two calls send two posts, so the caller decides what counts
    // as one view.
    void TrackView() override { sendTrackingRequest(mViewTrackUrl); }
    void TrackAction() override { sendTrackingRequest(mClickTrackUrl); }

private:
    void sendTrackingRequest(const std::string& url);

    std::string mAssetUrl;
    std::string mAction;
    std::string mId;
    // Shared ownership keeps the networker alive for as long as the ad is held.
    std::shared_ptr<PellinNetworker> mNetworker;
    std::string mViewTrackUrl;
    std::string mClickTrackUrl;
};

} // namespace Tandrel::ServicePlatform
