/*
 * Splits the time into calendar fields and a fraction of a second, then walks the pattern one run
 * of equal characters at a time, writing each run as a zero-padded number or as plain text.
 */
#include "sdk/publisher/iOS/Base/TarvelDateFormat.h"

#include <cmath>
#include <ctime>
#include <cstdio>

namespace {

std::string Padded(long value, size_t width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*ld", static_cast<int>(width), value);
    return buffer;
}

} // namespace

std::string TarvelFormatDate(const std::string& pattern, double seconds, bool utc) {
    // Floor, not truncation, keeps the fraction in 0 to 1 before 1970 too: -0.25 gives second -1
    // and fraction 0.75.
    const double whole = std::floor(seconds);
    const time_t t = static_cast<time_t>(whole);
    std::tm tm{};
    if (utc)
        gmtime_r(&t, &tm);
    else
        localtime_r(&t, &tm);
    const double fraction = seconds - whole;

    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            size_t end = pattern.find('\'', i + 1);
            // An unclosed quote copies the rest of the pattern, and the index then passes the end
            // and stops the loop.
            if (end == std::string::npos)
                end = pattern.size();
            out.append(pattern, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        switch (c) {
        case 'y':
        case 'Y':
            // Only a run of two shortens the year: 2024 gives "24" for yy, but "2024" for both y
            // and yyyy.
            out += run == 2 ? Padded((tm.tm_year + 1900) % 100, 2) : Padded(tm.tm_year + 1900, run);
            break;
        case 'M': out += Padded(tm.tm_mon + 1, run); break;
        case 'd': out += Padded(tm.tm_mday, run); break;
        case 'H': out += Padded(tm.tm_hour, run); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case 'h': out += Padded(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, run); break;
        case 'm': out += Padded(tm.tm_min, run); break;
        case 's': out += Padded(tm.tm_sec, run); break;
        case 'S': {
            // Digits are cut off, not rounded: a fraction of 0.75 gives "7" for S and "75" for SS.
            long digits = static_cast<long>(std::floor(fraction * std::pow(10.0, static_cast<double>(run))));
            out += Padded(digits, run);
            break;
        }
        default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}
