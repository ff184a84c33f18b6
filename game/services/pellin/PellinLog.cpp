/*
 * Drops lines above the current level, then formats the rest with a level prefix in one static
 * buffer and hands the text to the host's system log stream. Log filters; logVAList does not, so a
 * direct call to it is written at any level.
 */
#include "game/services/pellin/PellinLog.h"

#include <cstdio>

#include "hostkit/log/Log.h"

namespace Tandrel::ServicePlatform {

int gCurrentLogLevel = kLogWarn;

namespace {

const char* LevelName(ELogLevel level) {
    switch (level) {
    case kLogFatal: return "FATAL";
    case kLogError: return "ERROR";
    case kLogWarn: return "WARN";
    case kLogInfo: return "INFO";
    case kLogDebug: return "DEBUG";
    }
    return "UNKNOWN";
}

} // namespace

void PellinLog::Log(ELogLevel level, const char* format, ...) {
    // At WARN (2) an INFO line (3) is dropped because 2 < 3, while an ERROR line (1) passes.
    if (gCurrentLogLevel < static_cast<int>(level)) return;
    va_list arguments;
    va_start(arguments, format);
    logVAList(level, format, arguments);
    va_end(arguments);
}

void PellinLog::logVAList(ELogLevel level, const char* format, va_list arguments) {
    static char buffer[4000];
    const int prefix = std::snprintf(buffer, sizeof buffer, "%s: ", LevelName(level));
    // "WARN: " takes 6 bytes, so 3994 remain here, terminator included.
    std::vsnprintf(buffer + prefix, sizeof buffer - static_cast<size_t>(prefix), format, arguments);
    Internal::LogToConsole(buffer);
}

void PellinLog::SetLogLevel(ELogLevel level) { gCurrentLogLevel = level; }

namespace Internal {
void LogToConsole(const char* text) { hostkit::log::Write(hostkit::log::Stream::System, text); }
} // namespace Internal

} // namespace Tandrel::ServicePlatform
