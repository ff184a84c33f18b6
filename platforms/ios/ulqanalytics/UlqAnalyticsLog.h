#pragma once

#include <string_view>

// The analytics module's log lines go to the platform's system log. Values
// are always passed as data, never as a format.
namespace ulqanalytics {

// Info lines tell the module's working and are printed only when the
// platform's log is set to show them; warnings are always printed.
enum class UlqLogLevel { Info, Warning };

void ulqLog(std::string_view line, UlqLogLevel level = UlqLogLevel::Info);

} // namespace ulqanalytics
