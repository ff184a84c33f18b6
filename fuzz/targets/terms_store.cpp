// The terms library's store files: a file either reads as a dictionary of the
// allowed value and record kinds or is refused with a reason; what reads is
// written again and must read back to the same bytes.
#include "Session/DataStore.h"

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    terms::StoreDictionary dictionary;
    try {
        dictionary = terms::DataStore::Decode(std::vector<uint8_t>(data, data + size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::vector<uint8_t> once = terms::DataStore::Encode(dictionary);
    if (terms::DataStore::Encode(terms::DataStore::Decode(once)) != once)
        std::abort();
    return 0;
}
