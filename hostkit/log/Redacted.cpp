#include "hostkit/log/Redacted.h"

namespace hostkit::log {

std::string Redacted(std::string_view secret) {
    return "<redacted, " + std::to_string(secret.size()) + " characters>";
}

std::string RedactedQuery(std::string_view url) {
    const size_t query = url.find('?');
    if (query == std::string_view::npos)
        return std::string(url);
    return std::string(url.substr(0, query + 1)) + Redacted(url.substr(query + 1));
}

} // namespace hostkit::log
