#include "sdk/publisher/iOS/Base/TarvelMainBundle.h"

#include "hostkit/fs/Fs.h"

#include <nlohmann/json.hpp>

namespace TarvelMainBundle {
namespace {

// A JSON document of the content folder as a value; nothing when it is
// missing or not JSON.
std::optional<hostkit::Value> ReadContentJson(const std::string& name) {
    std::optional<std::string> path = hostkit::fs::Resolve(name, hostkit::fs::Root::Content);
    if (!path)
        return std::nullopt;
    std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(*path);
    if (!bytes)
        return std::nullopt;
    nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (doc.is_discarded())
        return std::nullopt;
    return hostkit::Value::FromPlainJson(doc);
}

} // namespace

std::optional<hostkit::Value> info(const std::string& key) {
    std::optional<hostkit::Value> dict = ReadContentJson("Info.json");
    if (!dict)
        return std::nullopt;
    const hostkit::Value* v = dict->Find(key);
    if (!v)
        return std::nullopt;
    return *v;
}

std::optional<hostkit::Value> plist(const std::string& name) {
    return ReadContentJson(name + ".plist");
}

} // namespace TarvelMainBundle
