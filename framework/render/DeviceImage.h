#pragma once

#include "framework/graphics/MemoryImage.h"

namespace Vilo {

// The GPU-side image: a memory image that the GPU devices keep a texture
// for. Until the devices give it its own drawing paths it draws like the
// memory image it is.
class DeviceImage : public MemoryImage {
public:
    explicit DeviceImage(ViloAppBase* app) : MemoryImage(app) {}

    DeviceImage* AsDeviceImage() override { return this; }
};

} // namespace Vilo
