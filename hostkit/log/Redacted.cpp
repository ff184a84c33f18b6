#include "hostkit/log/Redacted.h"

namespace hostkit::log {

std::string Redacted(std::string_view secret) {
    return "<redacted, " + std::to_string(secret.size()) + " characters>";
}

} // namespace hostkit::log
