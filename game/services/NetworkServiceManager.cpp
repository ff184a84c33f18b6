/*
 * Adds a record entry when the object is made, nothing more.
 */
#include "game/services/NetworkServiceManager.h"

#include "hostkit/record/Record.h"

namespace Vilo {

NetworkServiceManager::NetworkServiceManager() { hostkit::record::Add("services", "NetworkServiceManager"); }

} // namespace Vilo
