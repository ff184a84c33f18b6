#include "game/services/AppStoreManager.h"

#include "hostkit/record/Record.h"

namespace Vilo {

void AppStoreManager::Init() {
    sInitialized = true;
    hostkit::record::Add("services", "AppStoreManager.Init");
}

void AppStoreManager::Shutdown() {
    sInitialized = false;
    hostkit::record::Add("services", "AppStoreManager.Shutdown");
}

} // namespace Vilo
