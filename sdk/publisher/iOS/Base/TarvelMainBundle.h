#pragma once

#include "hostkit/value/Value.h"

#include <optional>
#include <string>

// The main bundle as the SDK reads it: the information dictionary and the
// property lists shipped with the application.
namespace TarvelMainBundle {

// The Info dictionary's entry, or nothing.
std::optional<hostkit::Value> info(const std::string& key);
// The property list "<name>" of the bundle (its "<name>.json" file), or nothing.
std::optional<hostkit::Value> plist(const std::string& name);

} // namespace TarvelMainBundle
