// Sounds played straight from a bundle's resident bytes: a block either loads
// as a sound whose samples lie inside it, which then plays and renders, or is
// refused.
#include <vector>

#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "fuzz/FuzzKit.h"
#include "hostkit/audio/Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheHost();
    static Vilo::CoreAudioSoundManager* manager = [] {
        auto* made = new Vilo::CoreAudioSoundManager;
        made->Enable(true);
        return made;
    }();
    std::vector<unsigned char> block(data, data + size);
    if (manager->LoadCoreAudioFileFromMemory(1, "fuzz.caf", block.data(), static_cast<uint32_t>(block.size()))) {
        if (Vilo::SoundInstance* instance = manager->GetSoundInstance(1)) instance->Play(false, true);
        std::vector<float> out(2 * 512);
        hostkit::audio::RenderFor(512, out.data());
    }
    manager->ReleaseSound(1);
    return 0;
}
