// Animation mod files over the seed animation, loaded, played and drawn.
#include "fuzz/AnimKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::AnimHost();
    host.Write("anims/fuzz.txt", data, size);
    Vilo::KelAnim anim(1, nullptr);
    if (anim.LoadFile("anims/fuzz.txt", false)) fuzz::PlayAnim(host, anim);
    return 0;
}
