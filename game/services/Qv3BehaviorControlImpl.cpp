/*
 * Keeps a JSON settings document and answers numeric lookups in it by key path. Construction reads
 * the cached copy, then starts a download unless the cache still counts as fresh; the document
 * that arrives takes precedence over the cached one from then on. A lookup picks the document in
 * use, walks it key by key, then reads and scales the value it finds. Each step passes on
 * "nothing", so an absent document, key or number ends as an empty optional.
 */
#include "game/services/Qv3BehaviorControlImpl.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "framework/platform/ios/app/ViloBehaviorControlCache.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

namespace cache = BehaviorControlCache;

constexpr const char* kDocumentPath = "/v2/qv3hdbehaviorcontrol-ios.json";
constexpr uint64_t kDownloadTimeoutMs = 15000;

// A JSON number, or a text that is one number and nothing else.
std::optional<double> NumericReading(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be consumed: "1.5" reads as 1.5, while "1.5x" stops before the x and
    // gives nothing. A leading space or plus sign fails too, since from_chars skips neither.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<int> Scaled(const nlohmann::json* value, double factor) {
    const std::optional<double> number = value != nullptr ? NumericReading(*value) : std::nullopt;
    if (!number) return std::nullopt;
    const double product = std::trunc(*number * factor);
    // Converting a double outside int's range is undefined, so the range is tested before the
    // cast. NaN passes both comparisons and from_chars accepts "inf" and "nan" texts, hence the
    // separate finite test. Example: -2.7 with factor 1 is truncated to -2.
    if (!std::isfinite(product) || product < INT_MIN || product > INT_MAX) return std::nullopt;
    return static_cast<int>(product);
}

} // namespace

Qv3BehaviorControl::Qv3BehaviorControlImpl::Qv3BehaviorControlImpl(bool load) {
    if (!load) return;
    // The local step goes first: it removes the stored time when no document could be read, and
    // the remote step then looks at that store to decide about downloading.
    LoadLocalData();
    LoadRemoteData();
}

// The download's callback captures a bare this, so the transfer is cancelled before the object
// goes.
Qv3BehaviorControl::Qv3BehaviorControlImpl::~Qv3BehaviorControlImpl() { mLoader.Cancel(); }

const nlohmann::json* Qv3BehaviorControl::Qv3BehaviorControlImpl::GetData() const {
    return mRemoteData ? mRemoteData.get() : mLocalData.get();
}

const nlohmann::json* Qv3BehaviorControl::Qv3BehaviorControlImpl::GetValueByPath(std::string_view path) const {
    const nlohmann::json* value = GetData();
    if (path.empty()) return nullptr;
    while (value != nullptr) {
        const size_t slash = path.find('/');
        // Without a slash, substr takes the rest as the last key. "a/b" looks up "a", drops "a/",
        // looks up "b" and stops.
        const std::string key(path.substr(0, slash));
        if (!value->is_object()) return nullptr;
        const auto found = value->find(key);
        value = found != value->end() ? &*found : nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return value;
}

std::optional<int> Qv3BehaviorControl::Qv3BehaviorControlImpl::GetScaled(std::string_view path, double factor) const {
    return Scaled(GetValueByPath(path), factor);
}

std::optional<int> Qv3BehaviorControl::Qv3BehaviorControlImpl::GetScaled(std::string_view path, std::string_view key,
                                                                          double factor) const {
    const nlohmann::json* conditions = GetValueByPath(path);
    if (conditions == nullptr || !conditions->is_object()) return std::nullopt;
    // The key is looked up whole, so unlike the path it may itself contain a slash.
    const auto found = conditions->find(std::string(key));
    return Scaled(found != conditions->end() ? &*found : nullptr, factor);
}

// A cache without a document (missing, not bytes, or bytes that are no
// document) loses its time, so that this start downloads again; the bytes
// themselves stay.
void Qv3BehaviorControl::Qv3BehaviorControlImpl::LoadLocalData() {
    hostkit::prefs::Domain* defaults = cache::Defaults();
    if (defaults == nullptr) return;
    const std::optional<hostkit::prefs::Value> stored = defaults->Get(cache::kDocumentKey);
    const auto* bytes = stored ? std::get_if<std::vector<uint8_t>>(&*stored) : nullptr;
    if (bytes != nullptr) mLocalData = cache::ParseDocument(*bytes);
    if (!mLocalData) defaults->Remove(cache::kTimestampKey);
}

void Qv3BehaviorControl::Qv3BehaviorControlImpl::LoadRemoteData() {
    const hostkit::prefs::Domain* defaults = cache::Defaults();
    // Without a defaults store there is no freshness to consult, and the download starts at once.
    if (defaults != nullptr && cache::IsFresh(*defaults, hostkit::clock::WallSeconds())) return;
    mLoader = cache::Start(kDocumentPath, kDownloadTimeoutMs,
                           [this](cache::Download download) { DownloadFinished(std::move(download)); });
}

// There is no retry within a process: the next start looks at the cache again.
void Qv3BehaviorControl::Qv3BehaviorControlImpl::DownloadFinished(cache::Download download) {
    // The handle is cleared whatever the outcome, before the result is looked at.
    mLoader = hostkit::net::Transfer();
    if (download.error) {
        // An offline network's failure: the cached or built-in document stays.
        hostkit::log::Write(hostkit::log::Stream::System,
                            "Error message: " + download.error->description + " (" +
                                std::to_string(download.error->code) + ")",
                            hostkit::log::Level::Info);
    } else if (!download.document) {
        hostkit::log::Write(hostkit::log::Stream::System, "The behaviour-control reply (status "
                                                              + std::to_string(download.status) + ") holds no document");
    } else {
        mRemoteData = std::move(download.document);
    }
}

} // namespace Vilo
