#pragma once

#include <string>
#include <string_view>

namespace hostkit::log {

// A secret (a token, an id, a receipt) as a log line shows it: its length
// only, "<redacted, N characters>".
std::string Redacted(std::string_view secret);

} // namespace hostkit::log
