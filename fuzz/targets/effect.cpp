// Particle effect files (".kpf", and the older tagged form by the first
// byte), loaded, updated, drawn and their state saved.
#include "framework/anim/PIEffect.h"
#include "framework/foundation/Buffer.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "fuzz/EffectKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::EffectHost();
    if (size == 0) return 0;
    const std::string name = (data[0] & 1) != 0 ? "fx/fuzz.kpf" : "fx/fuzz.pfx";
    host.Write(name, data + 1, size - 1);
    Vilo::PIEffect effect;
    if (!effect.LoadEffect(name)) return 0;
    Vilo::MemoryImage canvas(&host.app);
    canvas.Create(16, 16);
    Vilo::Graphics g(&canvas);
    effect.Update();
    effect.Update();
    effect.Draw(&g);
    Vilo::Buffer state;
    effect.SaveState(state, false);
    return 0;
}
