#pragma once

#include <string>
#include <string_view>

namespace hostkit::log {

// A secret (a token, an id, a receipt) as a log line shows it: its length
// only, "<redacted, N characters>".
std::string Redacted(std::string_view secret);

// An address as a log line shows it: the part before "?" as it stands and
// the query (which carries ids) redacted.
std::string RedactedQuery(std::string_view url);

} // namespace hostkit::log
