/*
 * Formats in two passes, measuring the text and then writing it into a string of that size.
 */
#include "sdk/publisher/iOS/Base/TarvelFormat.h"

#include <cstdio>

std::string TarvelFormatV(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its va_list, so it gets a copy and args stays fresh for writing.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Covers an empty result and a formatting error, which is negative.
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string TarvelFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = TarvelFormatV(format, args);
    va_end(args);
    return text;
}
