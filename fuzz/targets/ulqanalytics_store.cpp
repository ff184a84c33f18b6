// The analytics transport's stream-file reader: any bytes give whole records
// only, each of which a frame written again reads back the same.
#include <cstdint>
#include <string>

#include "platforms/ios/ulqanalytics/UlqKinesisStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& [savedMs, record] : ulqanalytics::UlqKinesisStore::parse(bytes)) {
        if (record.size() > size)
            __builtin_trap();
        const auto again = ulqanalytics::UlqKinesisStore::parse(ulqanalytics::UlqKinesisStore::frame(savedMs, record));
        if (again.size() != 1 || again[0].second != record || again[0].first != savedMs)
            __builtin_trap();
    }
    return 0;
}
