#include "hostkit/settings/Settings.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

#include <cstdlib>
#include <mutex>

namespace hostkit::settings {
namespace {

struct State {
    std::mutex mutex;
    bool loaded = false;
    nlohmann::json doc = nlohmann::json::object();
};

State& Get() {
    static State state;
    return state;
}

std::string SettingsPath() {
    if (const char* env = std::getenv("QV3_HOST_SETTINGS"); env && *env)
        return env;
    return fs::ContentDir() + "/host/settings.json";
}

// Reads the settings file; a missing file is an empty document, a damaged
// one is reported and ignored.
nlohmann::json Load() {
    const std::string path = SettingsPath();
    std::optional<fs::Bytes> bytes = fs::ReadFile(path);
    if (!bytes)
        return nlohmann::json::object();
    nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!doc.is_object()) {
        log::Write(log::Stream::Err, "hostkit: settings file " + path + " is not a JSON object; ignored");
        return nlohmann::json::object();
    }
    return doc;
}

nlohmann::json& Document(State& s) {
    if (!s.loaded) {
        s.doc = Load();
        s.loaded = true;
    }
    return s.doc;
}

template <class Fn>
void ForEachStep(std::string_view key, Fn fn) {
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        bool last = dot == std::string_view::npos;
        if (!fn(key.substr(start, last ? std::string_view::npos : dot - start), last))
            return;
        if (last)
            return;
        start = dot + 1;
    }
}

} // namespace

std::optional<nlohmann::json> Find(std::string_view dottedKey) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* node = &Document(s);
    ForEachStep(dottedKey, [&](std::string_view step, bool) {
        if (!node || !node->is_object())
            return node = nullptr, false;
        auto it = node->find(step);
        node = it == node->end() ? nullptr : &*it;
        return node != nullptr;
    });
    if (!node)
        return std::nullopt;
    return *node;
}

void Override(std::string_view dottedKey, nlohmann::json value) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    nlohmann::json* node = &Document(s);
    ForEachStep(dottedKey, [&](std::string_view step, bool last) {
        if (!node->is_object())
            *node = nlohmann::json::object();
        node = &(*node)[std::string(step)];
        if (last)
            *node = std::move(value);
        return true;
    });
}

namespace testing {

void Clear() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.doc = nlohmann::json::object();
    s.loaded = true;
}

void Reload() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
}

} // namespace testing
} // namespace hostkit::settings
