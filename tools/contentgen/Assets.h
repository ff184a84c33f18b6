#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentgen/ResourceList.h"

// The generated files of render effects, particle effects and animations,
// written with the framework's own writers.
namespace contentgen {

// The ".kelfx" bytes of a render effect: one technique "Default" of one
// pass, the built-in vertex shader and the fragment shader its "shader"
// names (plain, grayscale or sun).
std::vector<unsigned char> RenderEffectBytes(const Resource& res);
// The fragment shader source of a render effect.
std::string FragmentShader(const std::string& shader);

// The ".kpf" bytes of a particle effect; its texture "dot" lies beside it.
std::vector<uint8_t> ParticleEffectBytes(const Resource& res);
// The layer names of a particle effect and the emitters of each layer.
struct ParticleLayout {
    std::vector<std::string> mLayers;
    std::vector<std::vector<std::string>> mEmitters;
};
ParticleLayout ParticleLayoutOf(const std::string& name);

// The ".kam" bytes of an animation (its one image is the built-in white pixel).
std::string AnimationBytes(const Resource& res);
// The ".kam" bytes of a level backdrop: its three layer images ("layer1" to
// "layer3" beside it) drifting in a slow loop labelled "Idle", one frame
// that waits for the player's score and one that plays its sound.
std::string BackdropBytes(const Resource& res);

// The labels an animation offers.
std::vector<std::string> AnimationLabels(const std::string& name);

} // namespace contentgen
