// Configuration texts through the ads module's minifier and JSON reader: the
// minified text is never longer than the input.
#include <string>

#include "platforms/ios/ulqads/Implementation/UlqAdsUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> minified = ulqads::UlqAds_jsonMinify(text);
    if (!minified || minified->size() > text.size()) __builtin_trap();
    ulqads::UlqAds_parseJsonObject(*minified);
    return 0;
}
