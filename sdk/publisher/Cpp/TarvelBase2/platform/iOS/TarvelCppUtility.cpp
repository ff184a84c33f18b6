#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppUtility.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/iOS/Base/TarvelMainBundle.h"

#include "hostkit/value/Value.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace Qo::Tarvel::Base {

bool TarvelCppApplicationConfiguration::getConfigValue(const std::string& key, bool& value) {
    TarvelLog& log = TarvelLog::getComponent();
    log.writeTitle(TARVEL_LOG_VERBOSE, "AppConfig", "%s [Line %d] called...", __func__, __LINE__);
    std::optional<hostkit::Value> entry = TarvelMainBundle::info(key);
    if (!entry) {
        log.writeTitle(TARVEL_LOG_WARN, "AppConfig",
                       "Config value %s can not be retrieved. Please make sure value exists in config file.",
                       key.c_str());
        return false;
    }
    if (const std::string* text = entry->Text()) {
        // The platform's text reading: "Y", "y", "T", "t" or a digit 1-9 after
        // optional white space and zeros and sign means true.
        size_t i = text->find_first_not_of(" \t\n\r\v\f");
        if (i != std::string::npos && (text->at(i) == '+' || text->at(i) == '-'))
            ++i;
        while (i != std::string::npos && i < text->size() && text->at(i) == '0')
            ++i;
        const char c = i != std::string::npos && i < text->size() ? text->at(i) : '\0';
        value = c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    } else {
        value = entry->AsBool(false);
    }
    return true;
}

std::string TarvelCppUtility::base64Encode(const std::string& bytes) {
    return hostkit::EncodeBase64(hostkit::Bytes(bytes.begin(), bytes.end()));
}

bool TarvelCppUtility::isPrintable(const std::string& text) {
    for (unsigned char c : text)
        if (c > 0x7E || (c < 0x20 && !(c >= '\t' && c <= '\r')))
            return false;
    return true;
}

bool TarvelCppUtility::parseInt64(const std::string& text, int64_t& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(start, &end, 10);
    value = parsed;
    // strtoll reports no error for a text without digits; such a text (a
    // damaged stored number) must not read as 0.
    return errno == 0 && end != start;
}

} // namespace Qo::Tarvel::Base
