#pragma once

#include "hostkit/value/Value.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Keyed archives: the stand-in for the platform's keyed archiver. Two forms,
// each a magic line followed by the tagged JSON form of hostkit::Value:
// - a root archive ("HKAR1\n"): one value, as archiving a single object;
// - a keyed archive ("HKKA1\n"): named values in the order they were written,
//   as an archiver encoding one object under several keys.
// Decoding bad input (wrong magic, truncated, damaged, an unknown tag, nesting
// too deep) gives nothing, never a crash.
namespace hostkit::archive {

using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::pair<std::string, Value>>;

Bytes Encode(const Value& root);
// Fault point "archive.decode".
std::optional<Value> Decode(std::span<const uint8_t> bytes);

Bytes EncodeKeyed(const Entries& entries);
// Fault point "archive.decode". Duplicate keys are refused.
std::optional<Entries> DecodeKeyed(std::span<const uint8_t> bytes);

// The value under the key, or null.
const Value* Find(const Entries& entries, std::string_view key);

} // namespace hostkit::archive
