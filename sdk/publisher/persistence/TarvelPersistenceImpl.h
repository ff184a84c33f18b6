#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/iOS/Base/TarvelEncryptor.h"
#include "sdk/publisher/persistence/TarvelPersistence.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// One persistence store: entries kept as keyed-archive blocks of one value
// each, stored as a whole in a file of the SDK's document, cache or temp
// folder or in one keychain item, half a second after the last change.
// Stored files are outside input: a file that does not read back opens an
// empty store and stays in place until the next successful save.
class TarvelPersistenceImpl : public TarvelPersistence,
                              public TarvelLogSource,
                              public std::enable_shared_from_this<TarvelPersistenceImpl> {
public:
    static constexpr int32_t kVersion = 101;

    TarvelPersistenceImpl(std::string identifier, int32_t location, std::shared_ptr<TarvelEncryptor> encryptor,
                          std::string accessGroup);
    // A copy of the source's entries and flags under a new identifier, marked
    // changed so it is written.
    static std::shared_ptr<TarvelPersistenceImpl> initWithPersistence(const TarvelPersistenceImpl& source,
                                                                      std::string identifier);
    ~TarvelPersistenceImpl() override;

    // Loads the stored bytes.
    void restore();
    // 0: the source's entries replace the target's; 1: source values win; 2:
    // target values win. Marks the target changed, to be written by its next
    // save.
    void merge(TarvelPersistenceImpl& source, int policy);

    // The file of a store (its folder made on the way); nothing for the
    // keychain or an unknown location.
    static std::optional<std::string> getPersistencePath(const std::string& identifier, int32_t location);
    static bool existsWithIdentifier(const std::string& identifier, int32_t location, const std::string& accessGroup);

    bool hasKey(const std::string& key) override;
    void setValue(const std::optional<hostkit::Value>& value, const std::string& key) override;
    std::optional<hostkit::Value> getValue(const std::string& key) override;
    std::optional<std::string> getStringValue(const std::string& key) override;
    bool getBoolValue(const std::string& key) override;
    void addEntries(const std::vector<hostkit::Value>& list) override;
    void addEntriesFromDictionary(const hostkit::Dict& entries) override;
    void clean() override;
    void synchronize() override;
    std::string identifier() override { return m_identifier; }
    int32_t storage() override { return m_storage; }
    int32_t remote() override { return m_remote; }
    bool encryption() override;
    void setEncryption(bool encryption) override;
    bool backUp() override;
    void setBackUp(bool backUp) override;
    std::string getLogSourceTitle() override { return "Persistence"; }

    bool changed();

private:
    void loadPersistenceData();
    bool savePersistenceData();
    void putValue(const hostkit::Value& value, const std::string& key);
    void flagChange();
    std::string storageName() const;

    std::recursive_mutex m_lock;
    std::map<std::string, std::vector<uint8_t>> m_content;
    std::string m_identifier;
    int32_t m_storage;
    int32_t m_remote = 0;
    std::shared_ptr<TarvelEncryptor> m_encryptor;
    bool m_encryption = false;
    bool m_backUp = false;
    bool m_changed = false;
    uint64_t m_synchronizeTimer = 0;
    std::string m_keychainAccessGroup;
};
