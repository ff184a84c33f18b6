#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "hostkit/net/Net.h"
#include "hostkit/prefs/Prefs.h"

// The behaviour-control document's cache in the standard user defaults: the
// document's bytes under "QBC" and the time of their download under
// "QBCTimestamp" (whole seconds since 1970). The platform's background fetch
// and the game's behaviour control both download into it, with one rule for
// what is worth keeping.
namespace Vilo::BehaviorControlCache {

inline constexpr const char* kDocumentKey = "QBC";
inline constexpr const char* kTimestampKey = "QBCTimestamp";
inline constexpr double kMaxAgeSeconds = 86400;

// The standard user defaults; nothing when they cannot be opened.
hostkit::prefs::Domain* Defaults();

// Whether the cached document was downloaded less than a day before now. A
// missing or non-numeric time, or one in the future (a clock set back),
// counts as expired: an old document must not be kept for ever.
bool IsFresh(const hostkit::prefs::Domain& defaults, double now);

// The document the bytes hold: a JSON object of at most 1 MiB in UTF-8.
// Null for any other root, for text that is not UTF-8 and for more bytes.
std::shared_ptr<const nlohmann::json> ParseDocument(std::span<const uint8_t> bytes);

struct Download {
    std::shared_ptr<const nlohmann::json> document; // set when the reply was a document
    bool stored = false;                    // the document and its time were cached
    int status = -1;                        // the HTTP status, -1 when the transfer failed
    std::optional<hostkit::net::Error> error;
};

// Downloads the document at path below the behaviour-control server (setting
// "behaviorControl.baseUrl"), bypassing any HTTP cache. Only a 200 reply that
// holds a document is cached, with the current time; anything else leaves the
// cache as it was. done hears the outcome on the main loop unless the returned
// transfer is cancelled first.
hostkit::net::Transfer Start(const std::string& path, uint64_t timeoutMs, std::function<void(Download)> done);

} // namespace Vilo::BehaviorControlCache
