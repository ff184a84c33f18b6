/*
 * Installs, once per process, an alsa-lib error handler that formats each message and writes it to
 * the log.
 */
#include "hostkit/audio/AlsaMessages.h"

#include "hostkit/log/Log.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace hostkit::audio::detail {
namespace {

void ToTheLog(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Cuts a message to 511 characters and still ends it with a null.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                        (function ? function : "?") + ") ";
    // The error's own text is added only for a non-zero code, since 0 stands for no error.
    if (err != 0) where += std::string(snd_strerror(err)) + ": ";
    log::Write(log::Stream::Err, "ALSA " + where + text, log::Level::Debug);
}

} // namespace

void RouteAlsaMessagesToTheLog() {
    static std::once_flag routed;
    std::call_once(routed, [] { snd_lib_error_set_handler(ToTheLog); });
}

} // namespace hostkit::audio::detail
