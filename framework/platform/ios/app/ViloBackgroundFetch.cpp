// The background fetch of the behaviour-control document into the standard
// user defaults, where the game's behaviour-control reader finds it.

#include <nlohmann/json.hpp>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/device/Device.h"
#include "hostkit/net/Net.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/Settings.h"

namespace {

constexpr int kNewData = 0, kNoData = 1, kFailed = 2;
constexpr size_t kMaxDocumentBytes = 1 << 20;

// A stored time in the future counts as expired: a clock set back must not
// keep an old document for ever.
bool StoredDocumentIsFresh(hostkit::prefs::Domain& defaults, double now) {
    const std::optional<hostkit::prefs::Value> stored = defaults.Get("QBCTimestamp");
    const int32_t* at = stored ? std::get_if<int32_t>(&*stored) : nullptr;
    return at != nullptr && *at <= now && now - *at < 86400;
}

bool IsJsonDocument(const hostkit::net::Bytes& body) {
    return body.size() <= kMaxDocumentBytes && nlohmann::json::accept(body.begin(), body.end());
}

} // namespace

void ViloApplicationDelegate::OnBackgroundFetch(std::function<void(int)> done) {
    hostkit::prefs::Domain* defaults = hostkit::prefs::Open("standard");
    if (defaults == nullptr) {
        done(kFailed);
        return;
    }
    if (StoredDocumentIsFresh(*defaults, hostkit::clock::WallSeconds())) {
        done(kNoData);
        return;
    }
    hostkit::net::Request request;
    request.url = hostkit::settings::Get("behaviorControl.baseUrl", "http://127.0.0.1:8091")
                  + (hostkit::device::Idiom() == 1 ? "/v2/qv3hdbehaviorcontrol-ios.json" : "/v2/qv3behaviorcontrol-ios.json");
    request.totalTimeoutMs = 10000;
    request.reloadIgnoringCache = true;
    hostkit::net::FetchAsync(std::move(request), [done](const hostkit::net::FetchResult& result) {
        hostkit::prefs::Domain* store = hostkit::prefs::Open("standard");
        if (result.error || result.status != 200 || !IsJsonDocument(result.body) || store == nullptr
            || !store->Set("QBC", result.body)) {
            done(kFailed);
            return;
        }
        store->Set("QBCTimestamp", static_cast<int32_t>(hostkit::clock::WallSeconds()));
        done(kNewData);
    });
}
