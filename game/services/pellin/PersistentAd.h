#pragma once

#include <string>

namespace Tandrel::ServicePlatform {

// An ad of a placement the game draws itself: an asset and an action, with
// view and action tracking.
class PersistentAd {
public:
    virtual std::string GetAssetUrl() = 0;
    virtual std::string GetAction() = 0;
    virtual std::string GetId() = 0;
    virtual void TrackView() = 0;
    virtual void TrackAction() = 0;
    virtual ~PersistentAd() = default;
};

} // namespace Tandrel::ServicePlatform
