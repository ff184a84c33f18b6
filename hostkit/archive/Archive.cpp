/*
 * Turns values into bytes and back as a magic prefix followed by compact JSON text. Both encoders
 * go through Write and both decoders through Read, which checks the prefix and parses the rest
 * before Value::FromJson rebuilds the values. Each form has its own magic, so the decoder of one
 * refuses the bytes of the other.
 */
#include "hostkit/archive/Archive.h"

#include "hostkit/fault/Fault.h"

#include <algorithm>
#include <set>
#include <nlohmann/json.hpp>

namespace hostkit::archive {
namespace {

constexpr std::string_view kRootMagic = "HKAR1\n";
constexpr std::string_view kKeyedMagic = "HKKA1\n";

Bytes Write(std::string_view magic, const nlohmann::json& body) {
    std::string text(magic);
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default strict handler
    // would throw.
    text += body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return Bytes(text.begin(), text.end());
}

// The JSON after the magic, or nothing.
std::optional<nlohmann::json> Read(std::string_view magic, std::span<const uint8_t> bytes) {
    if (fault::Hit("archive.decode"))
        return std::nullopt;
    // The size test comes first because std::equal would read past the end of a shorter input.
    if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin()))
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(bytes.data());
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    nlohmann::json body = nlohmann::json::parse(text + magic.size(), text + bytes.size(), nullptr, false);
    if (body.is_discarded())
        return std::nullopt;
    return body;
}

} // namespace

Bytes Encode(const Value& root) {
    return Write(kRootMagic, root.ToJson());
}

std::optional<Value> Decode(std::span<const uint8_t> bytes) {
    std::optional<nlohmann::json> body = Read(kRootMagic, bytes);
    if (!body)
        return std::nullopt;
    return Value::FromJson(*body);
}

Bytes EncodeKeyed(const Entries& entries) {
    nlohmann::json list = nlohmann::json::array();
    // Pairs in an array keep the order of the entries, which a JSON object sorted by key would
    // lose. A repeated key is written as it stands, and DecodeKeyed then refuses the archive.
    for (const auto& [key, value] : entries)
        list.push_back(nlohmann::json::array({key, value.ToJson()}));
    return Write(kKeyedMagic, list);
}

std::optional<Entries> DecodeKeyed(std::span<const uint8_t> bytes) {
    std::optional<nlohmann::json> body = Read(kKeyedMagic, bytes);
    if (!body || !body->is_array())
        return std::nullopt;
    Entries entries;
    std::set<std::string> keys;
    for (const nlohmann::json& pair : *body) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string())
            return std::nullopt;
        std::string key = pair[0].get<std::string>();
        std::optional<Value> value = Value::FromJson(pair[1]);
        // One bad value or repeated key rejects the whole archive; the entries read before it are
        // not returned.
        if (!value || !keys.insert(key).second)
            return std::nullopt;
        entries.emplace_back(std::move(key), std::move(*value));
    }
    return entries;
}

const Value* Find(const Entries& entries, std::string_view key) {
    // The answer points into entries, so it holds only until the caller changes or destroys them.
    for (const auto& [k, v] : entries)
        if (k == key)
            return &v;
    return nullptr;
}

} // namespace hostkit::archive
