#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "hostkit/prefs/Prefs.h"

// The Game Center flags kept in the standard user defaults.
namespace Vilo::gamecenter_defaults {

inline constexpr const char* kAchievementsLoaded = "kGameCenterAchievementsLoaded";
inline constexpr const char* kLeaderboardsLoaded = "kGameCenterLeaderboardsLoaded";
inline constexpr const char* kAliasLoaded = "kGameCenterAliasLoaded";
inline constexpr const char* kAuthError = "kGameCenterAuthError";

inline void Write(const char* key, const hostkit::prefs::Value& value) {
    if (hostkit::prefs::Domain* defaults = hostkit::prefs::Open("standard")) defaults->Set(key, value);
}

// The value of the kind T under the key; a missing one (or one of another
// kind) answers T's zero, which is written.
template <class T>
T Read(const char* key) {
    hostkit::prefs::Domain* defaults = hostkit::prefs::Open("standard");
    if (defaults == nullptr) return T{};
    const std::optional<hostkit::prefs::Value> stored = defaults->Get(key);
    if (stored && std::holds_alternative<T>(*stored)) return std::get<T>(*stored);
    defaults->Set(key, T{});
    return T{};
}

} // namespace Vilo::gamecenter_defaults
