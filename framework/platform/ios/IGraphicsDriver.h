#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/Image.h"

namespace Vilo {

class DeviceImage;
class DeviceSurface;
class Mesh;
class RenderDevice;
class RenderDevice3D;
class RenderEffectDefinition;

// A render mode of the graphics driver. Its values belong to the render
// devices; the platform driver only keeps the one it is given.
enum ERenderMode : int {};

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
    // Every mesh registers here for its whole life; this platform keeps no list.
    virtual void AddMesh(Mesh*) {}
    virtual void RemoveMesh(Mesh*) {}

    // Device images and their platform surfaces. The defaults are this
    // platform's answers: every drawing goes through a 3D device, there is
    // no platform surface to draw into, and no list of device images is kept.
    virtual bool Is3D() { return true; }
    // Compared with a surface's own version to tell whether it still fits.
    virtual int GetVersion() { return 0; }
    virtual void AddDeviceImage(DeviceImage*) {}
    virtual void RemoveDeviceImage(DeviceImage*) {}
    // A new surface owned by the caller, or null.
    virtual DeviceSurface* CreateDeviceSurface() { return nullptr; }

    // A touch screen with one full-screen GL view: no window to resize, no
    // mouse to remap (touches reach widget space through the widget manager),
    // no cursor, no shaders or render effects made by the driver, and no
    // names for render modes.
    virtual std::string GetRenderModeString(ERenderMode, uint64_t, bool, bool) { return std::string(); }
    virtual void WindowResize(int, int) {}
    virtual void RemapMouse(int&, int&) {}
    // Always accepted: there is no cursor to show it.
    virtual bool SetCursorImage(Image*) { return true; }
    virtual void SetCursorPos(int, int) {}
    virtual void RemoveShader(const void*) {}
    virtual RenderEffectDefinition* CreateRenderEffectDefinition(uint64_t, const void*, const char*) {
        return nullptr;
    }
};

} // namespace Vilo
