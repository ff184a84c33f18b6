#pragma once

#include <string_view>

// The analytics module's log lines go to the platform's system log. Values
// are always passed as data, never as a format.
namespace ulqanalytics {

void ulqLog(std::string_view line);

} // namespace ulqanalytics
