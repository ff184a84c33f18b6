// Text files of any encoding, read character by character.
#include "framework/foundation/EncodingParser.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz::TheHost().Write("fuzz.txt", data, size);
    // The detected encoding (from the byte-order mark) and each forced one.
    for (int type = -1; type <= Vilo::EncodingParser::Utf16Be; ++type) {
        Vilo::EncodingParser parser;
        if (type >= 0) parser.SetEncodingType(Vilo::EncodingParser::EncodingType(type));
        if (!parser.OpenFile(name)) continue;
        wchar_t c;
        while (parser.GetChar(&c) != Vilo::EncodingParser::CharEndOfInput) {
        }
    }
    return 0;
}
