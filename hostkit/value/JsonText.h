#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

// JSON text of documents that may hold texts from outside (a caller's
// string, a peer's name). JSON texts are UTF-8: a document holding other
// bytes has no JSON form, and the JSON library throws when asked for one.
namespace hostkit {

// The document's text for a file or a peer, or nothing when one of its
// names or strings is not UTF-8. indent as nlohmann's dump takes it.
std::optional<std::string> JsonText(const nlohmann::json& doc, int indent = -1);

// The document's text for a log line, a message or a query, where a byte
// that is not UTF-8 may be written as U+FFFD. Never throws.
std::string LenientJsonText(const nlohmann::json& doc, int indent = -1);

} // namespace hostkit
