#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/persistence/TarvelPersistence.h"

#include <memory>
#include <string>

// The component that owns every persistence store.
class TarvelPersistenceService : public TarvelComponent {
public:
    // The core's persistence service, or null.
    static std::shared_ptr<TarvelPersistenceService> getComponent();
    static TarvelPersistenceRef getAppPersistence(int32_t location);
    // The store "[COMPONENT]<id>" of a component; null for an empty id.
    static TarvelPersistenceRef getPersistenceForTarvelComponent(const std::string& componentId, int32_t location);
    static void cleanPersistenceReferenceForTarvelComponent(const std::string& componentId, int32_t location);
    // 1 "cache", 2 "temp", 3 "keychain", any other "document".
    static std::string persistenceStorageToName(int32_t location);

    virtual TarvelPersistenceRef getPersistence(const std::string& identifier, int32_t location) = 0;
    virtual void cleanPersistenceReference(const std::string& identifier, int32_t location) = 0;
    virtual void migratePersistenceFrom(const std::string& source, int32_t location, const std::string& target,
                                        int mergePolicy) = 0;
    virtual void wipeAllDataAndForceTerminate() = 0;
};
