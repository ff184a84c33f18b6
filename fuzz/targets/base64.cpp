// Base64 texts in both alphabets, decoded into a fixed area and a buffer.
#include <vector>

#include "framework/foundation/Base64.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> out(size * 3 / 4 + 1);
    for (Vilo::Base64::Mode mode : {Vilo::Base64::Standard, Vilo::Base64::Url}) {
        Vilo::Base64 codec;
        codec.SetMode(mode);
        if (size_t(codec.Decode(out.data(), data, size)) > size * 3 / 4) __builtin_trap();
        Vilo::Buffer buffer;
        codec.Decode(&buffer, data, size);
    }
    return 0;
}
