/*
 * Converts a store's dictionary to one archive and back, and moves it between memory and disk.
 * Construction settles the path and reads the file; after that the typed accessors touch memory
 * alone, so a changed entry reaches the disk only with a later write. Both write routes take their
 * bytes from Snapshot and differ in who does the file work, the calling thread or the archive
 * writer. With no path, reading does nothing and writing reports success.
 */
#include "Session/DataStore.h"

#include "Server Data/TermsServerData.h"
#include "Session/AgeCompliance.h"
#include "Session/TermsSharedData.h"
#include "Utils/TermsAssert.h"

#include "hostkit/archive/Archive.h"
#include "hostkit/archive/Writer.h"

#include <cstring>
#include <stdexcept>

namespace terms {

namespace {

const char* const kReadFailure = "[Quarrow] Exception in data store readFromFile %@";
const char* const kWriteFailure = "[Quarrow] Exception in data store writeToFile %@";

// Checks that a record's archive holds only the archive's value kinds and
// records of the library's kinds; throws the reason otherwise.
void CheckArchived(const hostkit::Value& value, int depth);

void CheckObject(const hostkit::Object& object, int depth) {
    static const char* const kKinds[] = {TermsSharedData::kClassName, TermsServerData::kClassName,
                                         UserSharedData::kClassName, AgeCompliance::kClassName};
    bool known = false;
    for (const char* kind : kKinds)
        known = known || object.className == kind;
    if (!known)
        throw std::runtime_error("unrecognised record kind " + object.className);
    // Members count one level deeper than their record. The fields of a top-level record are at
    // depth 1, a value at depth 8 still passes and one at depth 9 throws, which bounds the mutual
    // recursion whatever the file holds.
    for (const auto& [key, member] : object.fields)
        CheckArchived(member, depth + 1);
}

void CheckArchived(const hostkit::Value& value, int depth) {
    if (depth > 8)
        throw std::runtime_error("records nested too deep");
    // Flags pass as numbers, because field::OfFlag writes them that way. A new value kind in a
    // record has to be admitted here as well, or the whole file is refused on the next read.
    switch (value.kind()) {
    case hostkit::Value::Kind::Null:
    case hostkit::Value::Kind::Text:
    case hostkit::Value::Kind::Number:
    case hostkit::Value::Kind::Date:
        return;
    case hostkit::Value::Kind::Object:
        CheckObject(*value.Obj(), depth);
        return;
    default:
        throw std::runtime_error("unsupported value kind in a record");
    }
}

std::shared_ptr<StoreRecord> DecodeRecord(const hostkit::Object& object) {
    // The whole tree is checked before any field is read. The field readers turn a value of the
    // wrong kind into none, so without this step foreign content would be dropped silently instead
    // of being reported.
    CheckObject(object, 0);
    const std::string& kind = object.className;
    if (kind == TermsSharedData::kClassName)
        return TermsSharedData::Decode(object.fields);
    if (kind == TermsServerData::kClassName)
        return TermsServerData::Decode(object.fields);
    if (kind == UserSharedData::kClassName)
        return UserSharedData::Decode(object.fields);
    // Only AgeCompliance is left here, since CheckObject has refused unknown kinds. A new record
    // kind needs an entry in kKinds and its own branch above this line, or its fields would be
    // decoded as an AgeCompliance.
    return AgeCompliance::Decode(object.fields);
}

hostkit::Value EncodeValue(const StoreValue& value) {
    return std::visit(
        [](const auto& v) -> hostkit::Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::shared_ptr<StoreRecord>>)
                return v ? v->Archive() : hostkit::Value();
            else
                return hostkit::Value(v);
        },
        value);
}

} // namespace

DataStore::DataStore(std::optional<std::string> storeId) {
    if (storeId)
        mSaveFilePath = saveFilePathForID(storeId);
    readFromFile();
}

std::string DataStore::saveFilePathForID(const std::optional<std::string>& storeId) {
    Require(storeId && storeId->size() >= 2, "saveFilePathForID:", "Need to have a valid identifier to use this");
    return hostkit::fs::DocumentsDir() + "/" + *storeId;
}

std::vector<uint8_t> DataStore::Encode(const StoreDictionary& dictionary) {
    hostkit::Dict root;
    for (const auto& [key, value] : dictionary)
        root[key] = EncodeValue(value);
    return hostkit::archive::Encode(root);
}

StoreDictionary DataStore::Decode(const std::vector<uint8_t>& bytes) {
    std::optional<hostkit::Value> root = hostkit::archive::Decode(bytes);
    if (!root)
        throw std::runtime_error("the archive is damaged");
    if (!root->Map())
        throw std::runtime_error("the archive's root is no dictionary");
    StoreDictionary out;
    for (const auto& [key, value] : *root->Map()) {
        if (value.Text())
            out[key] = *value.Text();
        else if (value.Num())
            out[key] = *value.Num();
        else if (value.When())
            out[key] = *value.When();
        else if (value.Obj())
            out[key] = DecodeRecord(*value.Obj());
        else
            throw std::runtime_error("unsupported value kind under " + key);
    }
    return out;
}

void DataStore::readFromFile() {
    if (!mSaveFilePath)
        return;
    std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(*mSaveFilePath);
    if (!bytes)
        return; // no file yet
    try {
        // The assignment happens only once Decode has returned, so one bad entry rejects the file
        // as a whole and the dictionary stays as it was before the call.
        mDictionary = Decode(*bytes);
    } catch (const std::exception& e) {
        Log(Format(kReadFailure, e.what()));
    }
}

std::optional<std::vector<uint8_t>> DataStore::Snapshot() {
    // doWriteToFile already holds this lock when it calls here, which is why the mutex has to be
    // recursive.
    std::lock_guard lock(mLock);
    try {
        return Encode(mDictionary);
    } catch (const std::exception& e) {
        Log(Format(kWriteFailure, e.what()));
        // Without bytes neither write route touches the file, so its earlier content survives a
        // failed encoding.
        return std::nullopt;
    }
}

bool DataStore::doWriteToFile() {
    if (!mSaveFilePath)
        return true;
    // Held until the file is written, so two waiting writes on this store run one after the other,
    // each with its own snapshot.
    std::lock_guard lock(mLock);
    std::optional<std::vector<uint8_t>> bytes = Snapshot();
    if (!bytes)
        return false;
    hostkit::fs::Status status = hostkit::archive::WriteFileNow(*mSaveFilePath, std::move(*bytes));
    if (!status)
        Log(Format(kWriteFailure, std::strerror(status.error)));
    return status.ok();
}

bool DataStore::writeToFileAndWait(bool wait) {
    if (wait)
        return doWriteToFile();
    if (!mSaveFilePath)
        return true;
    std::optional<std::vector<uint8_t>> bytes = Snapshot();
    if (bytes) {
        // The bytes are moved into the job, so later changes to the dictionary are not part of
        // this write. The callback captures nothing and can therefore run after the store is gone.
        // Its failures reach only the log; a caller that needs the outcome has to pass wait as
        // true.
        hostkit::archive::WriteFileLater(*mSaveFilePath, std::move(*bytes), [](hostkit::fs::Status status) {
            if (!status)
                Log(Format(kWriteFailure, std::strerror(status.error)));
        });
    }
    return true;
}

// The file is not deleted but replaced by an archive of an empty dictionary. Records that others
// still hold stay alive.
void DataStore::clearData() {
    mDictionary.clear();
    writeToFileAndWait(false);
}

std::optional<std::string> DataStore::countryCode() const { return Entry<std::string>("shared_countryCode"); }

void DataStore::setCountryCode(std::optional<std::string> code) { SetEntry("shared_countryCode", std::move(code)); }

std::optional<hostkit::Date> DataStore::firstActivationTimestamp() const {
    return Entry<hostkit::Date>("firstActivationTimestamp");
}

void DataStore::setFirstActivationTimestamp(std::optional<hostkit::Date> when) {
    SetEntry("firstActivationTimestamp", when);
}

void DataStore::FlushAll() { hostkit::archive::Flush(); }

} // namespace terms
