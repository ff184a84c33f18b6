#pragma once

#include <string>

// Formats a time (seconds since 1970) with a date pattern of the platform's
// kind: y (year), M (month), d (day), H (hour 0-23), h (hour 1-12), m
// (minute), s (second), S (fraction digits); a run of a letter sets the
// width, text between single quotes and every other character are copied.
// utc: in UTC; otherwise in the local time zone.
std::string TarvelFormatDate(const std::string& pattern, double seconds, bool utc);
