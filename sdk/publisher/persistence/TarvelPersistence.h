#pragma once

#include "hostkit/value/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Storage locations of persistence stores.
enum TarvelPersistenceStorage : int32_t {
    TARVEL_PERSISTENCE_DOCUMENT = 0,
    TARVEL_PERSISTENCE_CACHE = 1,
    TARVEL_PERSISTENCE_TEMP = 2,
    TARVEL_PERSISTENCE_KEYCHAIN = 3,
};

// A named, keyed collection of small values kept across runs.
class TarvelPersistence {
public:
    virtual ~TarvelPersistence() = default;
    virtual bool hasKey(const std::string& key) = 0;
    // Stores or replaces the value; no value removes the entry.
    virtual void setValue(const std::optional<hostkit::Value>& value, const std::string& key) = 0;
    virtual std::optional<hostkit::Value> getValue(const std::string& key) = 0;
    virtual std::optional<std::string> getStringValue(const std::string& key) = 0;
    virtual bool getBoolValue(const std::string& key) = 0;
    // value, key, value, key ...
    virtual void addEntries(const std::vector<hostkit::Value>& list) = 0;
    virtual void addEntriesFromDictionary(const hostkit::Dict& entries) = 0;
    virtual void clean() = 0;
    virtual void synchronize() = 0;
    virtual std::string identifier() = 0;
    virtual int32_t storage() = 0;
    virtual int32_t remote() = 0;
    virtual bool encryption() = 0;
    virtual void setEncryption(bool encryption) = 0;
    virtual bool backUp() = 0;
    virtual void setBackUp(bool backUp) = 0;
};
using TarvelPersistenceRef = std::shared_ptr<TarvelPersistence>;
