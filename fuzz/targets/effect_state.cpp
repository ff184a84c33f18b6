// Saved states of a particle effect, loaded into the seed effect in both
// forms; a state that loads is updated three times and drawn.
#include "framework/anim/PIEffect.h"
#include "framework/foundation/Buffer.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "fuzz/EffectKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::EffectHost();
    Vilo::Buffer state;
    state.SetData(std::vector<unsigned char>(data, data + size));
    Vilo::PIEffect effect;
    if (!effect.LoadEffect(fuzz::kStateEffect)) __builtin_trap();
    Vilo::MemoryImage canvas(&host.app);
    canvas.Create(16, 16);
    Vilo::Graphics g(&canvas);
    for (bool shortForm : {false, true}) {
        state.SeekFront();
        if (!effect.LoadState(state, shortForm)) continue;
        for (int i = 0; i < 3; ++i) effect.Update();
        effect.Draw(&g);
    }
    return 0;
}
