// Font descriptors over a glyph sheet, and (when the first byte is odd) the
// legacy form: the sheet as a strip with a width file. The font is then
// measured and drawn.
#include "fuzz/FontKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::TheHost();
    fuzz::WriteSheet(host);
    const bool legacy = size > 0 && (data[0] & 1) != 0;
    host.Write("fonts/font.txt", data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    if (legacy) {
        Vilo::MemoryImage strip(&host.app);
        strip.Create(32, 8);
        Vilo::ImageFont font(&strip, host.Path("fonts/font.txt"));
        fuzz::UseFont(host, font);
    } else {
        Vilo::ImageFont font(&host.app, host.Path("fonts/font.txt"));
        fuzz::UseFont(host, font);
    }
    return 0;
}
