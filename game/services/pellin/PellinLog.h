#pragma once

#include <cstdarg>

namespace Tandrel::ServicePlatform {

// Levels of the component's log; a line is written when the current level is
// at least the line's level.
enum ELogLevel : int { kLogFatal = 0, kLogError = 1, kLogWarn = 2, kLogInfo = 3, kLogDebug = 4 };

// The current level, shared by every component in the process (WARN at start).
extern int gCurrentLogLevel;

// printf-style logger: "<LEVEL>: <message>", cut to 3999 characters, written
// to the console as one line. Main thread only (one shared buffer).
class PellinLog {
public:
    void Log(ELogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void logVAList(ELogLevel level, const char* format, va_list arguments);
    static void SetLogLevel(ELogLevel level);
};

namespace Internal {
// Writes the text as one line of the platform's console log.
void LogToConsole(const char* text);
} // namespace Internal

} // namespace Tandrel::ServicePlatform
