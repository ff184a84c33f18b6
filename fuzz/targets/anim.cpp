// Animation files (".kam"), loaded (mirrored by the first byte), played and drawn.
#include "fuzz/AnimKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::AnimHost();
    if (size == 0) return 0;
    host.Write("anims/fuzz.kam", data + 1, size - 1);
    Vilo::KelAnim anim(1, nullptr);
    if (anim.LoadFile("anims/fuzz.kam", (data[0] & 1) != 0)) fuzz::PlayAnim(host, anim);
    return 0;
}
