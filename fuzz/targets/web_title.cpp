// The web engine's answer to "document.title" (the value as JSON) read as the
// page's title: any text gives a title or none, and a title given back as
// JSON reads as itself.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "hostkit/web/Page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string title =
        hostkit::web::engine::TitleFromScriptResult(std::string(reinterpret_cast<const char*>(data), size));
    if (!title.empty() && hostkit::web::engine::TitleFromScriptResult(nlohmann::json(title).dump()) != title)
        __builtin_trap();
    return 0;
}
