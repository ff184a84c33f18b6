// PNG images decoded from memory.
#include <memory>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/ImageLib.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vilo::Buffer buffer;
    buffer.SetData(std::vector<unsigned char>(data, data + size));
    // Owns the decoded image, so each run frees it on return; a null pointer would need no check
    // here.
    std::unique_ptr<ImageLib::Image> image(ImageLib::GetPNGImage(buffer));
    return 0;
}
