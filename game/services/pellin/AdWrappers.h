#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/services/pellin/IAd.h"

namespace Tandrel::ServicePlatform {

class PellinNetworker;

// The empty ad: never loads, and closes at once when asked to show.
class NoAdImpl : public IAd {
public:
    void LoadAd(std::function<void(bool)> onLoaded) override;
    bool Show(std::function<void()> onClose, std::function<void()> onClick) override;
    bool IsAdLoaded() const override { return false; }
};

// A driver's ad with the server's tracking: a view is reported right after
// each successful show, a click before the caller hears of it.
class TrackedAd : public IAd {
public:
    TrackedAd(std::shared_ptr<IAd> ad, const std::string& viewTrackUrl, const std::string& clickTrackUrl,
              std::shared_ptr<PellinNetworker> networker);
    void LoadAd(std::function<void(bool)> onLoaded) override;
    bool Show(std::function<void()> onClose, std::function<void()> onClick) override;
    bool IsAdLoaded() const override;

private:
    std::shared_ptr<IAd> mAd;
    std::string mViewTrackUrl;
    std::string mClickTrackUrl;
    std::shared_ptr<PellinNetworker> mNetworker;
};

// An ad that falls back to a second one when it fails to load. The caller
// hears false for every ad of a chain that failed, then the outcome of the
// ad tried last.
class FallBackAdImpl : public IAd, public std::enable_shared_from_this<FallBackAdImpl> {
public:
    FallBackAdImpl(std::shared_ptr<IAd> primary, std::shared_ptr<IAd> fallback);
    void LoadAd(std::function<void(bool)> onLoaded) override;
    bool Show(std::function<void()> onClose, std::function<void()> onClick) override;
    bool IsAdLoaded() const override;

private:
    std::shared_ptr<IAd> mCurrent;
    std::shared_ptr<IAd> mFallback;
};

} // namespace Tandrel::ServicePlatform
