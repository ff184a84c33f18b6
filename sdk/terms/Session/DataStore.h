#pragma once

#include "Session/StoreRecord.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace terms {

// What a store keeps under a key: a text, a number, a date or a record (held
// by reference: later changes to the record are in the store at once).
using StoreValue = std::variant<std::string, hostkit::Number, hostkit::Date, std::shared_ptr<StoreRecord>>;
using StoreDictionary = std::map<std::string, StoreValue>;

// A small persistent key-value store: one dictionary per store id, kept in
// memory and saved whole as one archive file in the documents folder.
//
// A write turns the dictionary into bytes on the calling thread, under the
// store's lock, and hands them to the archive writer thread, which replaces
// the file through a temporary file and a rename. Reading accepts only text,
// number, date and the library's four record kinds; anything else makes the
// file count as damaged (logged, the dictionary left empty).
class DataStore {
public:
    // The store of the id (none: a store that lives in memory only), read
    // from its file.
    explicit DataStore(std::optional<std::string> storeId);
    static std::shared_ptr<DataStore> initWithStoreID(std::optional<std::string> storeId) {
        return std::make_shared<DataStore>(std::move(storeId));
    }

    // The documents folder joined with the id; the id must be at least two
    // characters long.
    static std::string saveFilePathForID(const std::optional<std::string>& storeId);

    void readFromFile();
    bool doWriteToFile();
    // With wait false, the write runs in the background and true comes back
    // at once.
    bool writeToFileAndWait(bool wait);
    void clearData();

    std::optional<std::string> countryCode() const;
    void setCountryCode(std::optional<std::string> code);
    std::optional<hostkit::Date> firstActivationTimestamp() const;
    void setFirstActivationTimestamp(std::optional<hostkit::Date> when);

    StoreDictionary& dictionary() { return mDictionary; }
    const StoreDictionary& dictionary() const { return mDictionary; }
    void setDictionary(StoreDictionary dictionary) { mDictionary = std::move(dictionary); }
    const std::optional<std::string>& saveFilePath() const { return mSaveFilePath; }
    void setSaveFilePath(std::optional<std::string> path) { mSaveFilePath = std::move(path); }

    // The record of the kind under the key, or none.
    template <class Record>
    std::shared_ptr<Record> RecordFor(const std::string& key) const {
        auto it = mDictionary.find(key);
        if (it == mDictionary.end())
            return nullptr;
        const auto* record = std::get_if<std::shared_ptr<StoreRecord>>(&it->second);
        return record ? std::dynamic_pointer_cast<Record>(*record) : nullptr;
    }

    // Waits until every background write of every store has reached its file.
    static void FlushAll();

    // The file form of a dictionary and back; Decode throws std::runtime_error
    // with the reason for a damaged file.
    static std::vector<uint8_t> Encode(const StoreDictionary& dictionary);
    static StoreDictionary Decode(const std::vector<uint8_t>& bytes);

private:
    // A typed entry: none when missing or of another kind.
    template <class T>
    std::optional<T> Entry(const std::string& key) const {
        auto it = mDictionary.find(key);
        const T* value = it == mDictionary.end() ? nullptr : std::get_if<T>(&it->second);
        return value ? std::optional<T>(*value) : std::nullopt;
    }
    // Sets the entry, or removes it for none.
    template <class T>
    void SetEntry(const std::string& key, std::optional<T> value) {
        if (value)
            mDictionary[key] = std::move(*value);
        else
            mDictionary.erase(key);
    }

    // The dictionary's bytes, taken under the lock; none after a failure
    // (logged).
    std::optional<std::vector<uint8_t>> Snapshot();

    StoreDictionary mDictionary;
    std::optional<std::string> mSaveFilePath;
    std::recursive_mutex mLock;
};

} // namespace terms
