#pragma once

// A small particle effect for the mode drawing tests: red 4 x 4 dots
// emitted one per update at (32, 32) of the effect, written as content and
// loaded, drawn by the software rasteriser.

#include <algorithm>

#include <gtest/gtest.h>

#include "framework/anim/PIEffect.h"
#include "framework/anim/tests/PIEffectTestKit.h"
#include "framework/graphics/MemoryImage.h"
#include "hostkit/testing/Testing.h"

namespace gametest {

// The effect may be changed before it is written (its timeline shortened).
inline ::testing::AssertionResult LoadRedParticles(const hostkit::testing::TempRoots& roots, Vilo::PIEffect& effect,
                                                   void (*change)(Vilo::PIEffectFile&) = nullptr) {
    Vilo::SWTri_AddAllDrawTriFuncs();
    ImageLib::Image dot(4, 4);
    std::fill(dot.GetBits(), dot.GetBits() + 16, 0xFFFFFFFFu);
    roots.WriteContent("fx/dot.png", "");
    if (!ImageLib::WritePNGImage(roots.Content() + "/fx/dot.png", &dot))
        return ::testing::AssertionFailure() << "dot.png not written";
    Vilo::PIEffectFile file = pitest::BasicEffect();
    if (change != nullptr) change(file);
    roots.WriteContent("fx/red.kpf", pitest::Bytes(Vilo::WritePIEffect(file)));
    if (!effect.LoadEffect("fx/red.kpf")) return ::testing::AssertionFailure() << "fx/red.kpf not loaded";
    return ::testing::AssertionSuccess();
}

// Pixels of the image tinted red, however faintly (the particles may be
// drawn with a low alpha over black).
inline int RedPixels(Vilo::MemoryImage& image) {
    int count = 0;
    const uint32_t* bits = image.GetBits();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i) {
        const uint32_t c = bits[i];
        const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        if (r >= 2 && 2 * g < r && 2 * b < r) ++count;
    }
    return count;
}

} // namespace gametest
