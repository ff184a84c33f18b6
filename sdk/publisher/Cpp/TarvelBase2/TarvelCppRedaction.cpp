/*
 * Masks credentials for request logs. Headers are matched by name and lose their whole value,
 * while JSON is rewritten in place, so a caller that still needs the real document must pass a
 * copy.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppRedaction.h"

#include <strings.h>

namespace Qo::Tarvel::Base {

bool isSecretHeader(const std::string& name) {
    for (const char* secret : {"Authorization", "Cookie", "Set-Cookie"})
        if (strcasecmp(name.c_str(), secret) == 0)
            return true;
    return false;
}

std::string loggableHeaderValue(const std::string& name, const std::string& value) {
    return isSecretHeader(name) ? REDACTED_TEXT : value;
}

void redactJson(Json::Value& value) {
    if (value.isObject()) {
        for (const std::string& name : value.getMemberNames()) {
            // The value goes whole, whatever its type: {"clientSecret": {"a": 1}} becomes
            // {"clientSecret": "<redacted>"}.
            if (name == "clientSecret")
                value[name] = REDACTED_TEXT;
            else
                redactJson(value[name]);
        }
    } else if (value.isArray()) {
        for (Json::Value& element : value)
            redactJson(element);
    }
}

} // namespace Qo::Tarvel::Base
