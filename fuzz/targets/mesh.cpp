// Mesh files.
#include "framework/render/MeshFile.h"
#include "fuzz/FuzzKit.h"

// The bytes are parsed in place, with no file written first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vilo::MeshFile file;
    file.Read(data, size);
    return 0;
}
