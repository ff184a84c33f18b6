#pragma once

#include "hostkit/settings/Settings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// The settings document's JSON values themselves, for the few readers that
// take a whole object or array and for tests that override settings.
namespace hostkit::settings {

// The value at the key, or nothing when a step of the path is missing.
std::optional<nlohmann::json> Find(std::string_view dottedKey);

// Replaces the value at the key, creating the objects along the path.
void Override(std::string_view dottedKey, nlohmann::json value);

} // namespace hostkit::settings
