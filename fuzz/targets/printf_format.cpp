// Format strings of the printf engine, as the string tables give them: the
// first byte chooses the narrow or the wide engine, the rest is the format.
// Every argument the format may read is there: eight doubles, then pointers
// to a zeroed block (an empty text of either width, a zero vector for the
// handlers, zeros for numbers), as many as the engine's 256 indices read at
// most (14 words each for a handler's arguments).
#include <cstdint>
#include <string>

#include "framework/foundation/Common.h"

namespace {

alignas(16) char gZeros[256] = {};

} // namespace

#define FUZZ_D8 0.5, -2.0, 1e300, 0.0, 3.25, -0.0, 1e-300, 42.0
#define FUZZ_P4 gZeros, gZeros, gZeros, gZeros
#define FUZZ_P16 FUZZ_P4, FUZZ_P4, FUZZ_P4, FUZZ_P4
#define FUZZ_P64 FUZZ_P16, FUZZ_P16, FUZZ_P16, FUZZ_P16
#define FUZZ_P256 FUZZ_P64, FUZZ_P64, FUZZ_P64, FUZZ_P64
#define FUZZ_P1024 FUZZ_P256, FUZZ_P256, FUZZ_P256, FUZZ_P256
#define FUZZ_ARGS FUZZ_D8, FUZZ_P1024, FUZZ_P1024, FUZZ_P1024, FUZZ_P1024

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string format(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        const std::wstring wide(format.begin(), format.end());
        Vilo::StrFormat(wide.c_str(), FUZZ_ARGS);
    } else {
        Vilo::StrFormat(format.c_str(), FUZZ_ARGS);
    }
    return 0;
}
