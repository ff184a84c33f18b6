/*
 * Forwards both lookups unchanged to hostkit's bundle functions and keeps no copy or cache of its
 * own.
 */
#include "sdk/publisher/iOS/Base/TarvelMainBundle.h"

#include "hostkit/bundle/Bundle.h"

namespace TarvelMainBundle {

std::optional<hostkit::Value> info(const std::string& key) { return hostkit::bundle::Info(key); }

std::optional<hostkit::Value> plist(const std::string& name) { return hostkit::bundle::Plist(name); }

} // namespace TarvelMainBundle
