// Property files given as a buffer.
#include "framework/foundation/Buffer.h"
#include "framework/foundation/PropertiesParser.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vilo::ViloAppBase& app = fuzz::TheHost().app;
    Vilo::Buffer buffer;
    // The parser works on this copy of the input, so no file is written, and nothing is checked
    // after the parse.
    buffer.SetData(std::vector<unsigned char>(data, data + size));
    Vilo::PropertiesParser parser(&app);
    parser.ParsePropertiesBuffer(buffer);
    return 0;
}
