// Stored tag documents of the services SDK's tag cache: read, resolved with
// their payloads, answered locally and turned into conditional headers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"

using namespace ulqcentralservices;

namespace {

// Stores the input as the document of tag F, then reads it by two paths. The direct read may fail,
// but without an error its info must parse as a JSON object and yield exactly two headers. The
// local answer must hold a JSON object in either case, so it is checked outside that branch. The
// platform and its folders are built once and shared by all inputs of the process.
struct Host {
    Host() {
        hostkit::testing::Reset();
        hostkit::fs::testing::ForceRoots(roots.Content(), roots.Data());
        platform = createPlatformIOS([] { return nullptr; });
    }
    // Declared before the platform, so the folders are destroyed after it.
    hostkit::testing::TempRoots roots;
    std::shared_ptr<Platform> platform;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host host;
    Platform& platform = *host.platform;
    platform.writePrivateData("tags/F", size, data);
    GetTagOutput out;
    const std::string error = io_readTagData(&out, platform, "F", true);
    if (error.empty()) {
        // What was read splits into JSON texts.
        Json info;
        std::string parseError;
        if (!parseJSONText(out.info, info, parseError) || !info.is_object()) __builtin_trap();
        Platform::Headers headers;
        io_readTagMd5(platform, &out, &headers);
        if (headers.size() != 2) __builtin_trap();
    }
    GetTagOutput local;
    io_getTagLocally(&local, platform, "F", R"({"d": 1})", "");
    Json merged;
    std::string parseError;
    if (!parseJSONText(local.set, merged, parseError) || !merged.is_object()) __builtin_trap();
    return 0;
}
