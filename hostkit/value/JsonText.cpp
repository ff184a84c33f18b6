/*
 * Serves nlohmann::json itself through plain functions: the strict one turns the library's
 * type_error into an empty result, the lenient one replaces bad bytes.
 */
#include "hostkit/value/JsonText.h"

#include <nlohmann/json.hpp>

namespace hostkit {

std::optional<std::string> JsonText(const nlohmann::json& doc, int indent) {
    try {
        return doc.dump(indent);
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt; // a text that is not UTF-8 (type_error 316)
    }
}

std::string LenientJsonText(const nlohmann::json& doc, int indent) {
    return doc.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace hostkit
