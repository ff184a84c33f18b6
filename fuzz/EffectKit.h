#pragma once

// The content the particle-effect targets need: the texture the seed effects
// draw from, the software rasteriser, and the effect that saved states are
// loaded into.

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/anim/tests/PIEffectTestKit.h"
#include "framework/graphics/ImageLib.h"
#include "framework/swrender/SWTri.h"
#include "fuzz/FuzzKit.h"

namespace fuzz {

inline const std::string kStateEffect = "fx/state.kpf";

// The seed effect: the effect tests' basic effect (one layer, one placed
// emitter, texture "dot.png") with a second placed emitter over an area.
inline Vilo::PIEffectFile SeedEffect() {
    Vilo::PIEffectFile file = pitest::BasicEffect();
    Vilo::PIEmitterInstanceDef area = file.mLayers[0].mEmitterInstanceDefVector[0];
    area.mEmitterGeom = Vilo::PI_GEOM_AREA;
    area.mNumberOfPoints = 2;
    area.mNumberOfRows = 2;
    file.mLayers[0].mEmitterInstanceDefVector.push_back(area);
    return file;
}

inline Host& EffectHost() {
    Host& host = TheHost();
    static bool ready = false;
    if (!ready) {
        ready = true;
        Vilo::SWTri_AddAllDrawTriFuncs();
        ImageLib::Image dot(4, 4);
        for (int i = 0; i < 16; ++i) dot.GetBits()[i] = 0xFFFFFFFFu;
        host.Write("fx/dot.png", "");
        ImageLib::WritePNGImage(host.Path("fx/dot.png"), &dot);
        const std::vector<uint8_t> bytes = Vilo::WritePIEffect(SeedEffect());
        host.Write(kStateEffect, bytes.data(), bytes.size());
    }
    return host;
}

} // namespace fuzz
