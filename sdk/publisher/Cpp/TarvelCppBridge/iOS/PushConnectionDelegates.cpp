/*
 * Turns each reply or error of a push connection into one console line and then, if a callback is
 * set, one call to it. The bytes are checked as UTF-8 and copied into a string that lives until
 * the callback returns. The template bodies are compiled here for just the two callback types
 * instantiated at the end; another type needs its own instantiation.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/PushConnectionDelegates.h"

#include "hostkit/log/Log.h"

#include <cstdio>
#include <optional>
#include <string>

namespace Qo::Tarvel::Base {

namespace {

// The bytes as text when they are well-formed UTF-8 (no overlong forms,
// surrogates or values past U+10FFFF).
std::optional<std::string> Utf8Text(const hostkit::Bytes* data) {
    if (!data)
        return std::nullopt;
    const hostkit::Bytes& b = *data;
    for (size_t i = 0; i < b.size();) {
        const uint8_t c = b[i];
        // n counts the continuation bytes to follow; 4 marks a byte that cannot start a character,
        // such as 0x80 or 0xFF.
        size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
        if (n == 4 || (n > 0 && i + n >= b.size()))
            return std::nullopt;
        // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for n = 1, 2, 3. E2
        // 82 AC starts with 2 and ends as 0x20AC.
        uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (size_t k = 1; k <= n; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return std::nullopt;
            cp = cp << 6 | (b[i + k] & 0x3F);
        }
        // Smallest code point that needs each length: C0 80 decodes to 0, below 0x80, and is
        // rejected as overlong.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        i += n + 1;
    }
    return std::string(b.begin(), b.end());
}

void Console(const char* format, const std::string& text) {
    // The first pass measures, so long bodies are not cut; the extra byte takes the terminator and
    // is popped again.
    const int size = std::snprintf(nullptr, 0, format, text.c_str());
    std::string line(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
    std::snprintf(line.data(), line.size(), format, text.c_str());
    line.pop_back();
    hostkit::log::Write(hostkit::log::Stream::System, line);
}

} // namespace

template <class Callback>
void PushConnectionForwarder<Callback>::forward(const Callback& callback, const char* consoleFormat,
                                                const hostkit::Bytes* data, int64_t statusCode) {
    const std::optional<std::string> text = Utf8Text(data);
    Console(consoleFormat, text.value_or("(null)"));
    if (callback)
        callback(static_cast<int>(statusCode), text ? text->c_str() : nullptr);
}

template <class Callback>
void PushConnectionForwarder<Callback>::connectionError(const hostkit::Error& error) {
    Console("Push Notification Connection Error: %s",
            "Error Domain=" + error.domain + " Code=" + std::to_string(error.code));
    auto body = error.userInfo.find("responseBody");
    const std::optional<std::string> text =
        Utf8Text(body != error.userInfo.end() ? body->second.Data() : nullptr);
    // The callback gets status 0 and the response body; domain and code go to the console alone.
    if (m_errorCallback)
        m_errorCallback(0, text ? text->c_str() : nullptr);
}

template class PushConnectionForwarder<FastDelegate<void(int, const char*)>>;
template class PushConnectionForwarder<std::function<void(int, const char*)>>;

} // namespace Qo::Tarvel::Base
