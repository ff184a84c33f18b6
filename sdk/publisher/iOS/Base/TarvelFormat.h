#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting into a std::string, for the SDK's messages.
#define TARVEL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

std::string TarvelFormatV(const char* format, va_list args);
std::string TarvelFormat(const char* format, ...) TARVEL_PRINTF(1, 2);
