#include "hostkit/bundle/Bundle.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace hostkit::bundle {

namespace {

struct Cache {
    std::mutex mutex;
    std::string contentDir; // the folder the cached files came from
    std::optional<Value> info;
    std::map<std::string, Value> tables;
};

Cache& C() {
    static Cache cache;
    return cache;
}

// The JSON file as a value; nothing when missing, an error line when malformed.
std::optional<Value> ReadJson(const std::string& file) {
    std::optional<std::string> path = fs::Resolve(file, fs::Root::Content);
    if (!path || !fs::Stat(*path).exists)
        return std::nullopt;
    std::optional<fs::Bytes> bytes = fs::ReadFile(*path);
    if (!bytes)
        return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (j.is_discarded()) {
        log::Write(log::Stream::Err, "hostkit: " + file + " is not valid JSON");
        return std::nullopt;
    }
    return Value::FromPlainJson(j);
}

// Drops what was read from another content folder. Caller holds the lock.
void CheckFolder(Cache& c) {
    const std::string dir = fs::ContentDir();
    if (dir != c.contentDir) {
        c.contentDir = dir;
        c.info.reset();
        c.tables.clear();
    }
}

} // namespace

Value Info() {
    Cache& c = C();
    std::lock_guard lock(c.mutex);
    CheckFolder(c);
    if (!c.info) {
        std::optional<Value> v = ReadJson("Info.json");
        c.info = v && v->kind() == Value::Kind::Dict ? *v : Value(Dict{});
    }
    return *c.info;
}

std::optional<Value> Info(const std::string& key) {
    const Value info = Info();
    if (const Value* v = info.Find(key))
        return *v;
    return std::nullopt;
}

std::string Identifier() {
    std::optional<Value> id = Info("CFBundleIdentifier");
    return id ? id->AsText() : std::string();
}

std::string ResourcePath() {
    std::string dir = fs::ContentDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::optional<std::string> PathForResource(const std::string& name, const std::string& type) {
    if (name.empty())
        return std::nullopt;
    std::optional<std::string> path = fs::Resolve(type.empty() ? name : name + "." + type, fs::Root::Content);
    if (!path || !fs::Stat(*path).exists)
        return std::nullopt;
    return path;
}

std::string LocalizedString(const std::string& key, const std::string& fallback, const std::string& table) {
    Cache& c = C();
    std::lock_guard lock(c.mutex);
    CheckFolder(c);
    auto it = c.tables.find(table);
    if (it == c.tables.end()) {
        std::optional<Value> v = ReadJson(table + ".strings.json");
        it = c.tables.emplace(table, v ? *v : Value(Dict{})).first;
    }
    if (const Value* text = it->second.Find(key); text && text->Text())
        return *text->Text();
    return fallback.empty() ? key : fallback;
}

std::optional<Value> Plist(const std::string& name) {
    return ReadJson(name + ".json");
}

namespace testing {

void Forget() {
    Cache& c = C();
    std::lock_guard lock(c.mutex);
    c.contentDir.clear();
    c.info.reset();
    c.tables.clear();
}

} // namespace testing
} // namespace hostkit::bundle
