#pragma once

#include "sdk/publisher/persistence/TarvelPersistenceImpl.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include <map>
#include <mutex>

// Owns every persistence store: one per identifier and location, loaded on
// first use and cached; saves the changed ones on suspend and teardown;
// migrates one store into another; wipes the SDK's folders.
class TarvelPersistenceServiceImpl : public TarvelPersistenceService, public TarvelLogSource {
public:
    std::string getComponentId() override { return "com.qo.tarvel.persistence"; }
    std::string getLogSourceTitle() override { return "PersistenceService"; }
    void setup() override;
    void suspend() override;
    void teardown() override;

    TarvelPersistenceRef getPersistence(const std::string& identifier, int32_t location) override;
    void cleanPersistenceReference(const std::string& identifier, int32_t location) override;
    void migratePersistenceFrom(const std::string& source, int32_t location, const std::string& target,
                                int mergePolicy) override;
    // Ends the process (status 0) after emptying the SDK's folders; the
    // keychain is left alone.
    void wipeAllDataAndForceTerminate() override;

    void synchronize();
    std::shared_ptr<TarvelPersistenceImpl> loadPersistenceById(const std::string& identifier, int32_t location);

private:
    static std::string cacheKey(const std::string& identifier, int32_t location);
    std::shared_ptr<TarvelPersistenceImpl> create(const std::string& identifier, int32_t location);

    std::recursive_mutex m_lock;
    std::map<std::string, std::shared_ptr<TarvelPersistenceImpl>> m_persistences;
    std::shared_ptr<TarvelEncryptor> m_encryptor;
    std::string m_keychainAccessGroup;
};
