// Keyed and root archives (the persistence stores' files): decoded, and what
// decodes is encoded again and must read back the same.
#include "hostkit/archive/Archive.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    if (std::optional<hostkit::archive::Entries> entries = hostkit::archive::DecodeKeyed(bytes))
        if (hostkit::archive::DecodeKeyed(hostkit::archive::EncodeKeyed(*entries)) != entries)
            std::abort();
    if (std::optional<hostkit::Value> root = hostkit::archive::Decode(bytes))
        if (hostkit::archive::Decode(hostkit::archive::Encode(*root)) != root)
            std::abort();
    return 0;
}
