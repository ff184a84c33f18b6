/*
 * Keeps the user's age verdict as two nested records, the outer one stored under "userData" and
 * the inner one archived inside it. Loading takes over only the inner record of the stored entry,
 * while saving puts the live outer record itself into the store's dictionary and starts a
 * background write.
 */
#include "Session/AgeCompliance.h"

#include "Session/DataStore.h"

namespace terms {

std::string AgeCompliance::name() const {
    switch (type) {
    case 1:
        return "under";
    case 2:
        return "over";
    default:
        return "unknown";
    }
}

hostkit::Dict AgeCompliance::Encode() const {
    return {{"ageCompliance", hostkit::Value::Int(static_cast<int64_t>(type), 'q')}};
}

std::shared_ptr<AgeCompliance> AgeCompliance::Decode(const hostkit::Dict& fields) {
    auto value = std::make_shared<AgeCompliance>();
    std::optional<hostkit::Number> n = field::Num(fields, "ageCompliance");
    // The range is checked on the signed value before the cast: an archived -1 would otherwise
    // become a huge unsigned type. A 3 is refused too, and both leave type 0.
    if (n && n->AsInt() >= 0 && n->AsInt() <= 2)
        value->type = static_cast<uint64_t>(n->AsInt());
    return value;
}

hostkit::Dict UserSharedData::Encode() const {
    return {{"userAgeCriteria", ageCompliance ? ageCompliance->Archive() : hostkit::Value()}};
}

std::shared_ptr<UserSharedData> UserSharedData::Decode(const hostkit::Dict& fields) {
    auto record = std::make_shared<UserSharedData>();
    const hostkit::Object* archived = field::Obj(fields, "userAgeCriteria");
    if (archived && archived->className == AgeCompliance::kClassName)
        record->ageCompliance = AgeCompliance::Decode(archived->fields);
    return record;
}

namespace {
const char* const kUserDataKey = "userData";
}

void UserSharedData::loadStoredConfig(const DataStore& store) {
    if (std::shared_ptr<UserSharedData> stored = store.RecordFor<UserSharedData>(kUserDataKey))
        ageCompliance = stored->ageCompliance;
}

void UserSharedData::saveStoredConfig(DataStore& store) {
    // shared_from_this needs a record already owned by a shared_ptr; on a plain stack object it
    // throws.
    store.dictionary()[kUserDataKey] = shared_from_this();
    store.writeToFileAndWait(false);
}

} // namespace terms
