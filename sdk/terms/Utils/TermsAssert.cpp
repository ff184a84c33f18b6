/*
 * Raises contract failures, passes log lines to the platform and fills in message patterns.
 */
#include "Utils/TermsAssert.h"

#include "hostkit/log/Log.h"

namespace terms {

void Require(bool condition, std::string operation, const std::string& message) {
    if (!condition)
        throw ContractFailure(std::move(operation), message);
}

void Log(std::string_view line) { hostkit::log::Write(hostkit::log::Stream::System, line); }

// A pattern without the marker comes back unchanged; a second marker stays as it is.
std::string Format(std::string_view pattern, std::string_view argument) {
    std::string out(pattern);
    size_t at = out.find("%@");
    if (at != std::string::npos)
        out.replace(at, 2, argument);
    return out;
}

} // namespace terms
