/*
 * Fetches a JSON document, checks it, and keeps its raw bytes with a download time in the user
 * defaults. Start runs the transfer; its completion handler passes a 200 body to ParseDocument,
 * writes both keys and hands a Download to the caller. IsFresh reads the time back through
 * StoredTime to tell whether the cached copy is still young enough.
 */
#include "framework/platform/ios/app/ViloBehaviorControlCache.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>
#include <variant>

#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"

namespace Vilo::BehaviorControlCache {

namespace {

constexpr size_t kMaxDocumentBytes = 1 << 20;

// Accepts either integer width the store may hand back. A value of another type counts as no time
// at all, which IsFresh treats as expired.
std::optional<double> StoredTime(const hostkit::prefs::Domain& defaults) {
    const std::optional<hostkit::prefs::Value> stored = defaults.Get(kTimestampKey);
    if (!stored) return std::nullopt;
    if (const auto* at = std::get_if<int64_t>(&*stored)) return static_cast<double>(*at);
    if (const auto* at = std::get_if<int32_t>(&*stored)) return *at;
    return std::nullopt;
}

// The current time in whole seconds; fmax also turns a NaN clock into 0, so
// the conversion is always defined.
int64_t WholeSeconds(double now) { return static_cast<int64_t>(std::fmin(std::fmax(now, 0.0), 9.0e18)); }

} // namespace

hostkit::prefs::Domain* Defaults() { return hostkit::prefs::Open("standard"); }

bool IsFresh(const hostkit::prefs::Domain& defaults, double now) {
    const std::optional<double> at = StoredTime(defaults);
    // The limit itself is excluded: a time of 1000 is fresh at 87399 and expired at 87400, where
    // the difference reaches 86400.
    return at && *at <= now && now - *at < kMaxAgeSeconds;
}

std::shared_ptr<const nlohmann::json> ParseDocument(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxDocumentBytes) return nullptr;
    // The parser checks every string for well-formed UTF-8 and takes no other
    // byte above 0x7F, so text that is not UTF-8 fails here too.
    nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // With exceptions off, a failed parse gives a discarded value, which is not an object either,
    // so this one test covers both cases.
    if (!document.is_object()) return nullptr;
    return std::make_shared<const nlohmann::json>(std::move(document));
}

hostkit::net::Transfer Start(const std::string& path, uint64_t timeoutMs, std::function<void(Download)> done) {
    hostkit::net::Request request;
    request.url = hostkit::settings::Get("behaviorControl.baseUrl", "https://behaviorcontrol.example") + path;
    request.totalTimeoutMs = timeoutMs;
    request.reloadIgnoringCache = true;
    return hostkit::net::FetchAsync(std::move(request), [done = std::move(done)](const hostkit::net::FetchResult& result) {
        Download download;
        download.status = result.status;
        download.error = result.error;
        if (!result.error && result.status == 200) download.document = ParseDocument(result.body);
        if (download.document) {
            hostkit::prefs::Domain* defaults = Defaults();
            // The document goes first: if that write fails, the chain stops and no new time is put
            // beside an old document.
            download.stored = defaults != nullptr && defaults->Set(kDocumentKey, result.body)
                              && defaults->Set(kTimestampKey, WholeSeconds(hostkit::clock::WallSeconds()));
        }
        done(std::move(download));
    });
}

} // namespace Vilo::BehaviorControlCache
