#include "hostkit/settings/SettingsJson.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/process/ProcessWide.h"
#include "hostkit/value/JsonText.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>
#include <set>
#include <type_traits>

namespace hostkit::settings {
namespace {

struct State {
    std::mutex mutex;
    bool loaded = false;
    nlohmann::json doc = nlohmann::json::object();
    std::set<std::string, std::less<>> warned; // keys whose value was reported as not used
};

// Read by the network engine's thread, which runs until the process ends.
State& Get() { return process::ProcessWide<State>(); }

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

template <class T>
T Get(std::string_view dottedKey, T fallback) {
    std::optional<nlohmann::json> v = Find(dottedKey);
    if (!v)
        return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return v->is_boolean() ? v->get<bool>() : fallback;
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (std::is_integral_v<T> ? !v->is_number_integer() : !v->is_number()) return fallback;
        const std::optional<T> number = NumberAs<T>(*v);
        if (!number) WarnUnused(dottedKey, *v);
        return number.value_or(fallback);
    } else {
        static_assert(std::is_same_v<T, std::string>, "bool, integer, floating or string");
        return v->is_string() ? v->get<std::string>() : fallback;
    }
}

template <class T>
T GetInRange(std::string_view dottedKey, T fallback, T low, T high) {
    const std::optional<nlohmann::json> v = Find(dottedKey);
    if (!v) return fallback;
    const std::optional<T> number = NumberIn(*v, low, high);
    if (!number) WarnUnused(dottedKey, *v);
    return number.value_or(fallback);
}

template int GetInRange(std::string_view, int, int, int);
template int64_t GetInRange(std::string_view, int64_t, int64_t, int64_t);
template float GetInRange(std::string_view, float, float, float);
template double GetInRange(std::string_view, double, double, double);

template bool Get(std::string_view, bool);
template char Get(std::string_view, char);
template signed char Get(std::string_view, signed char);
template unsigned char Get(std::string_view, unsigned char);
template short Get(std::string_view, short);
template unsigned short Get(std::string_view, unsigned short);
template int Get(std::string_view, int);
template unsigned Get(std::string_view, unsigned);
template long Get(std::string_view, long);
template unsigned long Get(std::string_view, unsigned long);
template long long Get(std::string_view, long long);
template unsigned long long Get(std::string_view, unsigned long long);
template float Get(std::string_view, float);
template double Get(std::string_view, double);
template std::string Get(std::string_view, std::string);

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

void WarnUnused(std::string_view dottedKey, const nlohmann::json& value) {
    State& s = Get();
    {
        std::lock_guard lock(s.mutex);
        if (!s.warned.emplace(dottedKey).second) return;
    }
    log::Write(log::Stream::Err, "hostkit: setting " + std::string(dottedKey) + " = " + LenientJsonText(value) +
                                     " is not a number in its range; the default is used");
}

void Override(std::string_view dottedKey, nlohmann::json value) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.warned.clear();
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
    s.warned.clear();
}

void Reload() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.warned.clear();
}

} // namespace testing
} // namespace hostkit::settings
