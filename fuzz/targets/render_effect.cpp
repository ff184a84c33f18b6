// Render-effect files (".kelfx").
#include "framework/render/KelFXFormat.h"
#include "fuzz/FuzzKit.h"

// Each input meets a fresh reader, and whether it parses is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vilo::KelFXFormat format;
    format.Read(data, size);
    return 0;
}
