// XML documents, read item by item from a file.
#include "framework/foundation/XMLParser.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz::TheHost().Write("fuzz.xml", data, size);
    Vilo::XMLParser parser;
    if (parser.OpenFile(name)) {
        Vilo::XMLElement element;
        while (parser.NextElement(&element)) {
        }
    }
    return 0;
}
