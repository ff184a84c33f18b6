#pragma once

#include <optional>
#include <string>

// JSON text of documents that may hold texts from outside (a caller's
// string, a peer's name). JSON texts are UTF-8: a document holding other
// bytes has no JSON form, and the JSON library throws when asked for one.
// Json is the library's document type (nlohmann::json); the caller has the
// library included already, so this header needs none of it.
namespace hostkit {

// The document's text for a file or a peer, or nothing when one of its
// names or strings is not UTF-8. indent as nlohmann's dump takes it.
template <class Json>
std::optional<std::string> JsonText(const Json& doc, int indent = -1) {
    try {
        return doc.dump(indent);
    } catch (const typename Json::type_error&) {
        return std::nullopt; // a text that is not UTF-8 (type_error 316)
    }
}

// The document's text for a log line, a message or a query, where a byte
// that is not UTF-8 may be written as U+FFFD. Never throws.
template <class Json>
std::string LenientJsonText(const Json& doc, int indent = -1) {
    return doc.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace hostkit
