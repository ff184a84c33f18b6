/*
 * Static entry points that find the persistence service through the SDK core and turn an
 * application or component request into a store identifier. They hold no state, and the calls that
 * return a store give null when there is no core or service.
 */
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

std::shared_ptr<TarvelPersistenceService> TarvelPersistenceService::getComponent() {
    auto core = TarvelBaseCore::getInstance();
    return core ? core->persistenceService() : nullptr;
}

TarvelPersistenceRef TarvelPersistenceService::getAppPersistence(int32_t location) {
    auto service = getComponent();
    return service ? service->getPersistence("[APPLICATION]", location) : nullptr;
}

// The prefix keeps component stores apart from the application store: the id "ads" becomes
// "[COMPONENT]ads", which cannot equal "[APPLICATION]".
TarvelPersistenceRef TarvelPersistenceService::getPersistenceForTarvelComponent(const std::string& componentId,
                                                                                int32_t location) {
    if (componentId.empty()) {
        TarvelLog::getComponent().writeTitle(TARVEL_LOG_FATAL, "PersistenceService",
                                             "Invalid componentId %s for component persistence", "(null)");
        return nullptr;
    }
    auto service = getComponent();
    return service ? service->getPersistence("[COMPONENT]" + componentId, location) : nullptr;
}

// Has to build the same prefixed identifier as getPersistenceForTarvelComponent, or the service
// would not find the entry to drop.
void TarvelPersistenceService::cleanPersistenceReferenceForTarvelComponent(const std::string& componentId,
                                                                           int32_t location) {
    if (componentId.empty()) {
        TarvelLog::getComponent().writeTitle(TARVEL_LOG_FATAL, "PersistenceService",
                                             "Invalid componentId %s for component persistence", "(null)");
        return;
    }
    if (auto service = getComponent())
        service->cleanPersistenceReference("[COMPONENT]" + componentId, location);
}

// The result is used in log texts, so "document" there can also stand for an unknown location such
// as 9.
std::string TarvelPersistenceService::persistenceStorageToName(int32_t location) {
    switch (location) {
    case TARVEL_PERSISTENCE_CACHE: return "cache";
    case TARVEL_PERSISTENCE_TEMP: return "temp";
    case TARVEL_PERSISTENCE_KEYCHAIN: return "keychain";
    default: return "document";
    }
}
