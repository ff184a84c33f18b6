// A particle effect copy with a definition of its own, for callers that
// reshape an effect's emitters per copy (the definition is otherwise shared
// by every duplicate, so one change would move them all).
#include <map>
#include <memory>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectDef.h"

namespace Vilo {

namespace {

// A deep copy of a definition: emitter types, layers and textures are new
// objects (cel references re-pointed at the copied textures); the images
// are shared through their references.
PIEffectDef* CopyDefinition(const PIEffectDef& source) {
    auto* copy = new PIEffectDef;
    copy->mCountScale = source.mCountScale;
    copy->mLayerDefVector = source.mLayerDefVector;
    copy->mEmitterRefMap = source.mEmitterRefMap;
    copy->mHasAtlasTextures = source.mHasAtlasTextures;
    std::map<const PITexture*, PITexture*> moved;
    for (const std::unique_ptr<PITexture>& texture : source.mTextureVector) {
        copy->mTextureVector.push_back(std::make_unique<PITexture>(*texture));
        moved[texture.get()] = copy->mTextureVector.back().get();
    }
    auto repoint = [&moved](std::vector<PITextureChunk>& cels) {
        for (PITextureChunk& cel : cels)
            if (auto it = moved.find(cel.mTexture); it != moved.end()) cel.mTexture = it->second;
    };
    for (const std::unique_ptr<PITexture>& texture : copy->mTextureVector) repoint(texture->mTextureChunkVector);
    for (const std::unique_ptr<PIEmitter>& emitter : source.mEmitterVector) {
        copy->mEmitterVector.push_back(std::make_unique<PIEmitter>(*emitter));
        for (PIParticleDef& type : copy->mEmitterVector.back()->mParticleDefVector) repoint(type.mTextureChunkVector);
    }
    return copy;
}

} // namespace

PIEffect* PIEffect::DuplicateWithOwnDefinition() {
    // The copy starts sharing (and holds no particle yet), then takes its
    // own definition and rebuilds its running state on it.
    auto* copy = new PIEffect(*this);
    PIEffectDef* own = CopyDefinition(*mDef);
    copy->Deref();
    copy->mDef = own;
    copy->BuildRunningState(*this); // same shapes: the group flags stay right
    return copy;
}

} // namespace Vilo
