#include "hostkit/prefs/Prefs.h"

#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/value/JsonText.h"

namespace hostkit::prefs {

namespace {

using Json = nlohmann::json;

// The domains handed out live for the process, as the platform's do: a
// worker may still use one while a test forgets what they hold or while the
// process exits.
struct Store {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Domain>> domains;
    std::map<std::string, std::map<std::string, Value>> values; // by domain, then key; held ones only
};

Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

std::string FilePath(const std::string& domain) {
    return fs::DataDir() + "/Library/Preferences/" + domain + ".json";
}

// Tagged JSON form of a value: {"t": kind, "v": value}.
Json Encode(const Value& value) {
    struct Visitor {
        Json operator()(bool v) const { return {{"t", "bool"}, {"v", v}}; }
        Json operator()(int32_t v) const { return {{"t", "i32"}, {"v", v}}; }
        Json operator()(const std::string& v) const { return {{"t", "text"}, {"v", v}}; }
        Json operator()(const std::u16string& v) const {
            return {{"t", "wtext"}, {"v", std::vector<uint16_t>(v.begin(), v.end())}};
        }
        Json operator()(const std::vector<uint8_t>& v) const { return {{"t", "bytes"}, {"v", v}}; }
        Json operator()(int64_t v) const { return {{"t", "i64"}, {"v", v}}; }
        Json operator()(const Object& v) const { return {{"t", "json"}, {"v", v.json}}; }
    };
    return std::visit(Visitor{}, value);
}

// The array's items as whole numbers of type T, or nothing when one of them
// is not a whole number in T's range.
template <class T>
std::optional<std::vector<T>> WholeNumbers(const Json& items) {
    std::vector<T> numbers;
    numbers.reserve(items.size());
    for (const Json& item : items) {
        const std::optional<T> n = settings::NumberAs<T>(item);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

// A stored value, or nothing when its kind is unknown or its value is not
// one of that kind (a number out of the kind's range included).
std::optional<Value> Decode(const Json& json) {
    if (!json.is_object() || !json.contains("t") || !json.contains("v")) return std::nullopt;
    const Json& t = json["t"];
    const Json& v = json["v"];
    if (!t.is_string()) return std::nullopt;
    const std::string kind = t.get<std::string>();
    if (kind == "bool" && v.is_boolean()) return Value(v.get<bool>());
    if (kind == "i32") {
        if (const std::optional<int32_t> n = settings::NumberAs<int32_t>(v)) return Value(*n);
    }
    if (kind == "text" && v.is_string()) return Value(v.get<std::string>());
    if (kind == "wtext" && v.is_array()) {
        if (const auto units = WholeNumbers<uint16_t>(v)) return Value(std::u16string(units->begin(), units->end()));
    }
    if (kind == "bytes" && v.is_array()) {
        if (auto bytes = WholeNumbers<uint8_t>(v)) return Value(std::move(*bytes));
    }
    if (kind == "i64") {
        if (const std::optional<int64_t> n = settings::NumberAs<int64_t>(v)) return Value(*n);
    }
    if (kind == "json") return Value(Object{v});
    return std::nullopt;
}

// Reads a domain's file; a missing or damaged file gives an empty domain and
// entries that cannot be decoded are dropped.
std::map<std::string, Value> Load(const std::string& domain) {
    std::map<std::string, Value> values;
    std::optional<fs::Bytes> bytes = fs::ReadFile(FilePath(domain));
    if (!bytes) return values;
    Json json = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!json.is_object()) return values;
    for (auto& [key, item] : json.items())
        if (std::optional<Value> value = Decode(item)) values.emplace(key, *value);
    return values;
}

// The domain's values, read from its file when they are not held (its first
// use, or the first after a Forget). The store's mutex is held.
std::map<std::string, Value>& HeldValues(Store& store, const std::string& domain) {
    auto it = store.values.find(domain);
    if (it == store.values.end()) it = store.values.emplace(domain, Load(domain)).first;
    return it->second;
}

bool ValidName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos
           && name.find("..") == std::string_view::npos;
}

} // namespace

Domain::Domain(std::string name) : mName(std::move(name)) {}

std::optional<Value> Domain::Get(const std::string& key) const {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto& values = HeldValues(store, mName);
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool Domain::Set(const std::string& key, const Value& value) { return Save(key, value); }

bool Domain::Remove(const std::string& key) { return Save(key, std::nullopt); }

bool Domain::Save(const std::string& key, const std::optional<Value>& value) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    std::map<std::string, Value> changed = HeldValues(store, mName);
    if (value)
        changed.insert_or_assign(key, *value);
    else
        changed.erase(key);

    if (fault::Hit("prefs.write")) return false;
    Json json = Json::object();
    for (const auto& [k, v] : changed) json[k] = Encode(v);
    // What the file holds came through the JSON reader, so only the new key
    // or value can fail here: it is refused and the file stays as it was.
    const std::optional<std::string> text = JsonText(json, 1);
    if (!text) {
        log::Write(log::Stream::Err, "prefs: " + mName + ": not stored under " + LenientJsonText(Json(key)) +
                                         ": a key or text that is not UTF-8");
        return false;
    }
    const std::string path = FilePath(mName);
    if (!fs::MakeFolders(fs::DataDir() + "/Library/Preferences")) return false;
    if (!fs::WriteFileAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size())))
        return false;
    store.values[mName] = std::move(changed);
    return true;
}

Domain* Open(std::string_view name) {
    if (!ValidName(name)) return nullptr;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    std::string key(name);
    auto it = store.domains.find(key);
    if (it != store.domains.end()) return it->second.get();
    HeldValues(store, key);
    Domain* domain = new Domain(key);
    store.domains.emplace(key, std::unique_ptr<Domain>(domain));
    return domain;
}

namespace testing {
void Forget() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
}
} // namespace testing

} // namespace hostkit::prefs
