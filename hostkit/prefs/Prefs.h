#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Preferences: small typed values per domain, kept in one JSON file per
// domain at <data>/Library/Preferences/<domain>.json and rewritten atomically
// on every change. Each value keeps its kind, so a read can tell a number
// from a text or a truth value.
namespace hostkit::prefs {

// A JSON document stored as one value (dictionaries kept whole under a key).
struct Object {
    nlohmann::json json;
    bool operator==(const Object&) const = default;
};

// A stored value: truth value, 32-bit number, UTF-8 text, UTF-16 text, bytes,
// 64-bit number or a JSON document.
using Value = std::variant<bool, int32_t, std::string, std::u16string, std::vector<uint8_t>, int64_t, Object>;

class Domain {
public:
    // The value under the key, or nothing when absent.
    std::optional<Value> Get(const std::string& key) const;
    // Stores the value and writes the domain's file; false when the write
    // fails (fault point "prefs.write") or when the key or a text of the
    // value is not UTF-8 (warned about), in which case the value is not kept.
    bool Set(const std::string& key, const Value& value);
    bool Remove(const std::string& key);
    const std::string& Name() const { return mName; }

private:
    friend Domain* Open(std::string_view name);
    explicit Domain(std::string name);
    bool Save(const std::string& key, const std::optional<Value>& value);

    std::string mName;
};

// The domain of that name, read from its file on first use. Nothing for a
// name that is empty or holds '/', '\' or "..".
Domain* Open(std::string_view name);

namespace testing {
// Forgets what every open domain holds, so its next use reads its file again.
// The domains stay valid: another thread may be using one.
void Forget();
} // namespace testing

} // namespace hostkit::prefs
