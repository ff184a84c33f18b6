// Saved states of a particle effect, loaded into the seed effect.
#include "framework/anim/PIEffect.h"
#include "framework/foundation/Buffer.h"
#include "fuzz/EffectKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EffectHost();
    Vilo::Buffer state;
    state.SetData(std::vector<unsigned char>(data, data + size));
    state.SeekFront();
    Vilo::PIEffect effect;
    if (!effect.LoadEffect(fuzz::kStateEffect)) __builtin_trap();
    fuzz::KeepSmall(effect);
    for (bool shortForm : {false, true}) {
        state.SeekFront();
        if (effect.LoadState(state, shortForm)) effect.Update();
    }
    return 0;
}
