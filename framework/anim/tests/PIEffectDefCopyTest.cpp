#include <memory>

#include "framework/anim/tests/PIEffectTestKit.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace pitest {
namespace {

// The basic effect emitting along a horizontal line from (10, 32) to (54, 32),
// one particle per point of two.
PIEffectFile LineEffect() {
    PIEffectFile file = BasicEffect();
    PIEmitterInstanceDef& placed = file.mLayers[0].mEmitterInstanceDefVector[0];
    placed.mPosition = At(0, 0);
    placed.mEmitterGeom = PI_GEOM_PATH;
    placed.mNumberOfPoints = 2;
    placed.mPoints = {At(10, 32), At(54, 32)};
    return file;
}

TPoint<float> SpawnAt(PIEffect& effect, int serial) {
    PIParticleInstance p;
    p.mSerial = serial;
    return effect.GetGeomPos(effect.GetLayer(0)->GetEmitter(0), &p, nullptr, nullptr);
}

TEST_F(EffectTest, CopyWithItsOwnDefinitionReshapesItsEmittersAlone) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, LineEffect())) << effect.mError;
    std::unique_ptr<PIEffect> shared(effect.Duplicate());
    std::unique_ptr<PIEffect> own(effect.DuplicateWithOwnDefinition());
    ASSERT_NE(own->mDef, effect.mDef);
    EXPECT_EQ(effect.mDef->mRefCount, 2); // the effect and its sharing duplicate
    EXPECT_EQ(own->mDef->mRefCount, 1);

    // The copy's cels belong to its own textures and show the same images.
    const PITexture* texture = own->mDef->mTextureVector[0].get();
    const PITextureChunk& cel = own->mDef->mEmitterVector[0]->mParticleDefVector[0].mTextureChunkVector[0];
    EXPECT_EQ(cel.mTexture, texture);
    EXPECT_EQ(static_cast<Image*>(texture->mImageStrip),
              static_cast<Image*>(effect.mDef->mTextureVector[0]->mImageStrip));

    // A new line on the copy moves its spawn points only.
    own->GetLayer(0)->GetEmitter(0)->mEmitterInstanceDef->mPoints = {At(-64, 0), At(64, 0)};
    EXPECT_FLOAT_EQ(SpawnAt(*own, 0).x, -64);
    EXPECT_FLOAT_EQ(SpawnAt(*own, 1).x, 64);
    for (PIEffect* other : {&effect, shared.get()}) {
        EXPECT_FLOAT_EQ(SpawnAt(*other, 0).x, 10);
        EXPECT_FLOAT_EQ(SpawnAt(*other, 1).x, 54);
    }

    // The copy outlives its source and still draws its particles.
    PIEffect* source = new PIEffect;
    ASSERT_TRUE(Load(*source, LineEffect()));
    own.reset(source->DuplicateWithOwnDefinition());
    delete source;
    own->Update();
    MemoryImage image;
    image.Create(64, 64);
    std::fill(image.GetBits(), image.GetBits() + 64 * 64, 0xFF000000u);
    Graphics g(&image);
    own->Draw(&g);
    const uint32_t spawn = image.GetBits()[32 * 64 + 10]; // the first spawn point: red, up to the rasteriser's rounding
    EXPECT_GE(spawn >> 16 & 0xFF, 250u);
    EXPECT_EQ(spawn & 0xFFFF, 0u);
}

} // namespace
} // namespace pitest
