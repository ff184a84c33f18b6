// The background fetch of the behaviour-control document into the standard
// user defaults, where the game's behaviour control finds it.

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/app/ViloBehaviorControlCache.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/device/Device.h"

namespace {

constexpr int kNewData = 0, kNoData = 1, kFailed = 2;

} // namespace

void ViloApplicationDelegate::OnBackgroundFetch(std::function<void(int)> done) {
    hostkit::prefs::Domain* defaults = Vilo::BehaviorControlCache::Defaults();
    if (defaults == nullptr) {
        done(kFailed);
        return;
    }
    if (Vilo::BehaviorControlCache::IsFresh(*defaults, hostkit::clock::WallSeconds())) {
        done(kNoData);
        return;
    }
    const char* path = hostkit::device::Idiom() == 1 ? "/v2/qv3hdbehaviorcontrol-ios.json" : "/v2/qv3behaviorcontrol-ios.json";
    Vilo::BehaviorControlCache::Start(path, 10000, [done](const Vilo::BehaviorControlCache::Download& download) {
        done(download.stored ? kNewData : kFailed);
    });
}
