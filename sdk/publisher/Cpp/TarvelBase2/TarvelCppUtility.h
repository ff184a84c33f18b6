#pragma once

#include <cstdint>
#include <string>

namespace Qo::Tarvel::Base {

class TarvelCppApplicationConfiguration {
public:
    // The Info dictionary's boolean under key into value; false (value left
    // alone, a warning logged) when the key is missing.
    static bool getConfigValue(const std::string& key, bool& value);
};

class TarvelCppUtility {
public:
    // Standard Base64 with padding, over every byte.
    static std::string base64Encode(const std::string& bytes);
    // Every byte printable ASCII or ASCII white space.
    static bool isPrintable(const std::string& text);
    // The leading decimal integer (optional white space and sign); false when
    // the text holds no digit there or the number is out of range.
    static bool parseInt64(const std::string& text, int64_t& value);
};

} // namespace Qo::Tarvel::Base
