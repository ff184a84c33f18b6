/*
 * Keeps a single grant record as a JSON file in the data folder and reads it back. Reading is
 * strict: a file without its three strings, or with a value that is not an integer, counts as no
 * record, so a caller gets a whole record or nothing. Writing replaces the file, so the record of
 * one transaction overwrites that of another.
 */
#include "game/services/AppStoreGrantRecord.h"

#include <nlohmann/json.hpp>

#include "framework/foundation/Common.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/value/JsonText.h"

namespace Vilo {

namespace {

std::string RecordFolder() { return hostkit::fs::DataDir() + "/Library/Application Support"; }
std::string RecordPath() { return RecordFolder() + "/PurchaseGrant.json"; }

nlohmann::json ValuesToJson(const GrantValues& values) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, value] : values) json[name] = value;
    return json;
}

// One value of another type rejects the whole map, because a map with gaps would let a completed
// grant skip a value unnoticed. An empty object is valid and gives an empty map.
std::optional<GrantValues> ValuesFromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    GrantValues values;
    for (const auto& [name, value] : json.items()) {
        if (!value.is_number_integer()) return std::nullopt;
        values[name] = value.get<int64_t>();
    }
    return values;
}

void Fail(const std::string& why) { hostkit::log::Write(hostkit::log::Stream::Err, "AppStoreManager: grant record " + why); }

} // namespace

std::optional<GrantRecord> ReadGrantRecord() {
    const std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(RecordPath());
    if (!bytes) return std::nullopt;
    // With exceptions turned off, unparsable bytes give a discarded value. That is not an object,
    // so the three lookups below return null and the file is reported as damaged.
    const nlohmann::json json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    const auto text = [&](const char* key) -> const nlohmann::json* {
        auto it = json.is_object() ? json.find(key) : json.end();
        return json.is_object() && it != json.end() && it->is_string() ? &*it : nullptr;
    };
    // A missing flag, or one that is not a boolean, reads as false.
    const auto flag = [&](const char* key) {
        auto it = json.find(key);
        return it != json.end() && it->is_boolean() && it->get<bool>();
    };
    const nlohmann::json *transaction = text("transaction"), *product = text("product"), *profile = text("profile");
    // This check must stay ahead of the value() calls: they throw on anything but an object, and
    // three strings found prove that it is one.
    if (transaction == nullptr || product == nullptr || profile == nullptr) {
        Fail("is damaged; ignored");
        return std::nullopt;
    }
    // An absent key gives a JSON null, which ValuesFromJson rejects, so a missing map is treated
    // like one with bad values.
    std::optional<GrantValues> before = ValuesFromJson(json.value("before", nlohmann::json()));
    std::optional<GrantValues> after = ValuesFromJson(json.value("after", nlohmann::json()));
    if (!before || !after) {
        Fail("holds values that are not whole numbers; ignored");
        return std::nullopt;
    }
    return GrantRecord{transaction->get<std::string>(), product->get<std::string>(),
                       UTF8StringToWString(profile->get<std::string>()), std::move(*before), std::move(*after),
                       flag("board"), flag("applied")};
}

bool WriteGrantRecord(const GrantRecord& record) {
    const nlohmann::json doc = {{"transaction", record.transaction},
                                {"product", record.product},
                                {"profile", WStringToUTF8String(record.profile)},
                                {"before", ValuesToJson(record.before)},
                                {"after", ValuesToJson(record.after)},
                                {"board", record.board},
                                {"applied", record.applied}};
    const std::optional<std::string> text = hostkit::JsonText(doc);
    if (!text) {
        Fail("names a transaction or product that is not UTF-8; not written");
        return false;
    }
    // The folder may not exist yet, so it is made before the write. A failure of either step ends
    // in the same log line and a false result.
    hostkit::fs::Status status = hostkit::fs::MakeFolders(RecordFolder());
    if (status)
        status =
            hostkit::fs::WriteFileAtomic(RecordPath(), {reinterpret_cast<const uint8_t*>(text->data()), text->size()});
    if (!status) Fail("cannot be written (errno " + std::to_string(status.error) + ")");
    return static_cast<bool>(status);
}

void ClearGrantRecord() { hostkit::fs::Remove(RecordPath()); }

} // namespace Vilo
