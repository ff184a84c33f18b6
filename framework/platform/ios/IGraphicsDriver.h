#pragma once

#include "framework/graphics/Image.h"

namespace Vilo {

class RenderDevice;
class RenderDevice3D;

// The platform's graphics driver as the graphics core sees it: where the
// render devices are found, the display's native pixel layout (the driver's
// own NativeDisplay base) and the render-mode flags.
class IGraphicsDriver : public NativeDisplay {
public:
    // Render-mode flag: memory images build no triangle representations.
    static constexpr unsigned long RENDERMODEF_NOTRIREPS = 0x10;

    virtual ~IGraphicsDriver() = default;

    // The OpenGL ES 2.0 device, else the ES 1.1 device, else null.
    virtual RenderDevice3D* GetRenderDevice3D() = 0;
    // The same device as GetRenderDevice3D.
    virtual RenderDevice* GetRenderDevice() = 0;
    virtual NativeDisplay* GetNativeDisplayInfo() { return this; }
    virtual unsigned long GetRenderModeFlags() = 0;
};

} // namespace Vilo
