#pragma once

// What the particle effect tests share: an application over temporary
// content roots, curve builders and a small effect description that the
// tests vary and write with the effect file writer.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/swrender/SWTri.h"
#include "hostkit/testing/Testing.h"

namespace pitest {

using namespace Vilo;

inline PIValue Curve(std::initializer_list<std::pair<float, float>> keys) {
    PIValue value;
    for (auto [time, v] : keys) value.mValuePointVector.push_back(PIValuePoint{time, v});
    return value;
}

inline PIValue Constant(float v) { return Curve({{0, v}}); }

inline PIValue2D At(float x, float y) {
    PIValue2D path;
    path.mValuePoint2DVector.push_back(PIValuePoint2D{0, TPoint<float>(x, y)});
    return path;
}

// One layer with one placed emitter at (32, 32) emitting one particle type
// from texture 0 ("dot.png", a 4 x 4 white square): 200 particles a second,
// which at 100 updates a second and the global count scale of 0.5 is one
// particle per update; life 1 s; half size 4; no motion.
inline PIEffectFile BasicEffect() {
    PIEffectFile file;
    file.mNotes = "Rand: 12345";
    file.mFrameRate = 30;
    file.mLastFrame = 1000;
    file.mWidth = 64;
    file.mHeight = 64;
    PIEffectFile::Texture texture;
    texture.mName = "dot";
    texture.mImageFile = "dot.png";
    file.mTextures.push_back(texture);

    PIParticleDef type;
    type.mName = "spark";
    type.mValues[0] = Constant(1);   // life
    type.mValues[1] = Constant(200); // number
    type.mValues[2] = Constant(4);   // size
    type.mValues[16] = Constant(1);  // size over life
    type.mValues[17] = Constant(1);  // velocity over life
    type.mValues[18] = Constant(1);  // weight over life
    type.mValues[19] = Constant(1);  // spin over life
    type.mValues[22] = Constant(1);  // visibility
    type.mValues[23] = Constant(4);  // size y
    type.mValues[25] = Constant(1);  // size y over life
    type.mColor.mInterpolatorPointVector.push_back(PIInterpolatorPoint{0xFFFF0000u, 0});
    type.mAlpha.mInterpolatorPointVector.push_back(PIInterpolatorPoint{255, 0});
    PIEmitter emitter;
    emitter.mName = "emitter";
    emitter.mParticleDefVector.push_back(type);
    file.mEmitters.push_back(emitter);

    PILayerDef layer;
    layer.mName = "Main";
    PIEmitterInstanceDef placed;
    placed.mName = "Spot";
    placed.mPosition = At(32, 32);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17}) placed.mValues[i] = Constant(1);
    placed.mValues[13] = Constant(1); // active
    layer.mEmitterInstanceDefVector.push_back(placed);
    file.mLayers.push_back(layer);
    return file;
}

inline std::string Bytes(const std::vector<uint8_t>& data) { return std::string(data.begin(), data.end()); }

class EffectTest : public hostkit::testing::HostTest {
protected:
    EffectTest() {
        SWTri_AddAllDrawTriFuncs(); // the software rasteriser draws the particles
        ImageLib::Image dot(4, 4);
        for (int i = 0; i < 16; ++i) dot.GetBits()[i] = 0xFFFFFFFFu;
        roots.WriteContent("fx/dot.png", "");
        EXPECT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/fx/dot.png", &dot));
    }

    // Writes a content file plainly (fixtures need no durable writes: many
    // tests write hundreds).
    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(roots.Content() + "/" + name, std::ios::binary) << bytes;
    }

    // Writes the effect as content and loads it into effect.
    bool Load(PIEffect& effect, const PIEffectFile& file, const std::string& name = "fx/test.kpf") {
        WriteFile(name, Bytes(WritePIEffect(file)));
        return effect.LoadEffect(name);
    }

    ViloAppBase app;
};

} // namespace pitest
