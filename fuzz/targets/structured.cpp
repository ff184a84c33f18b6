// The binary form of structured data, read and written again.
#include "framework/foundation/Buffer.h"
#include "framework/foundation/StructuredData.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vilo::Buffer in;
    in.SetData(std::vector<unsigned char>(data, data + size));
    Vilo::StructuredData tree;
    if (tree.ReadFromBuffer(&in)) {
        Vilo::Buffer out;
        tree.WriteToBuffer(&out);
    }
    return 0;
}
