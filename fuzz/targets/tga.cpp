// TGA images read from a file.
#include <memory>

#include "framework/graphics/ImageLib.h"
#include "fuzz/FuzzKit.h"

// Goes through a file because the loader takes a name; the returned image is owned here and freed
// after each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz::TheHost().Write("fuzz.tga", data, size);
    std::unique_ptr<ImageLib::Image> image(GetTGAImage(name));
    return 0;
}
