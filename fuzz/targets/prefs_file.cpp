// A preferences domain's file of any bytes, read as a domain reads its own:
// each entry the reader takes holds what the file has, and the first change
// writes the file again with exactly those entries, kind and value as they
// were, and the change; the new file reads back the same.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzKit.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"

namespace {

namespace prefs = hostkit::prefs;
using Json = nlohmann::json;

constexpr char kChanged[] = "fuzz.changed";

Json ReadJson(const std::string& path) {
    const std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(path);
    return bytes ? Json::parse(bytes->begin(), bytes->end(), nullptr, false) : Json();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheHost();
    const std::string path = hostkit::fs::DataDir() + "/Library/Preferences/fuzz.json";
    hostkit::fs::MakeFolders(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const Json written = Json::parse(data, data + size, nullptr, false);

    prefs::testing::Forget();
    prefs::Domain* domain = prefs::Open("fuzz");
    std::map<std::string, prefs::Value> taken;
    if (written.is_object())
        for (const auto& [key, entry] : written.items())
            if (const std::optional<prefs::Value> value = domain->Get(key)) taken.emplace(key, *value);

    if (!domain->Set(kChanged, int32_t{7})) __builtin_trap();
    const Json rewritten = ReadJson(path);
    if (!rewritten.is_object() || rewritten.size() != taken.size() + (taken.count(kChanged) ? 0 : 1)) __builtin_trap();
    for (const auto& [key, entry] : rewritten.items()) {
        if (key == kChanged) continue;
        if (!taken.count(key) || entry.at("t") != written.at(key).at("t") || entry.at("v") != written.at(key).at("v"))
            __builtin_trap();
    }

    prefs::testing::Forget();
    domain = prefs::Open("fuzz");
    for (const auto& [key, value] : taken)
        if (key != kChanged && domain->Get(key) != value) __builtin_trap();
    if (domain->Get(kChanged) != prefs::Value(int32_t{7})) __builtin_trap();
    return 0;
}
