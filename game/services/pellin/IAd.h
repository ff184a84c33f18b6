#pragma once

#include <functional>

namespace Tandrel::ServicePlatform {

// One loadable, showable marketing ad.
class IAd {
public:
    virtual ~IAd() = default;
    // onLoaded(true) once the ad is ready, onLoaded(false) when it is not.
    virtual void LoadAd(std::function<void(bool)> onLoaded) = 0;
    // True when the ad was shown. onClose runs when the ad goes away (or at
    // once when nothing could be shown), onClick when the player follows it.
    virtual bool Show(std::function<void()> onClose, std::function<void()> onClick) = 0;
    virtual bool IsAdLoaded() const = 0;
};

} // namespace Tandrel::ServicePlatform
