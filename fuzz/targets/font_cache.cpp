// Font cache payloads (either byte order, by the first byte), then measured
// and drawn when they restore.
#include "fuzz/FontKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::TheHost();
    fuzz::WriteSheet(host);
    if (size == 0) return 0;
    std::vector<unsigned char> payload(data + 1, data + size);
    Vilo::ImageFont font;
    const bool read = (data[0] & 1) != 0 ? font.SerializeReadEndian(payload.data(), int(payload.size()))
                                         : font.SerializeRead(payload.data(), int(payload.size()));
    if (read) fuzz::UseFont(host, font);
    return 0;
}
