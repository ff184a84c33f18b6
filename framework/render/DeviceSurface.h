#pragma once

#include <cstdint>
#include <memory>

#include "framework/foundation/Rect.h"

namespace Vilo {

class DeviceImage;

// What a locked platform surface tells about its pixels: where they are, how
// far apart the rows lie and how a pixel is laid out.
struct DeviceSurfaceDesc {
    uint64_t pitch = 0;      // bytes from one row to the next
    void* pixels = nullptr;  // the top-left pixel
    uint32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

// A platform drawing surface that holds a device image's pixels. The graphics
// driver creates it; the device image owns it and draws into it while it is
// locked.
class DeviceSurface {
public:
    // The image's flag word when the surface was generated.
    uint32_t imageFlags = 0;

    DeviceSurface() = default;
    DeviceSurface(const DeviceSurface&) = delete;
    DeviceSurface& operator=(const DeviceSurface&) = delete;
    virtual ~DeviceSurface() = default;

    // Makes the pixels addressable and describes them; false when refused.
    virtual bool Lock(DeviceSurfaceDesc* desc) = 0;
    virtual void Unlock(void* rect) = 0;
    // Compared with the graphics driver's version: a surface of another
    // version is dropped when the image is rebound.
    virtual int GetVersion() = 0;
    // Builds the surface's pixels from the image's 0xAARRGGBB pixels.
    virtual bool GenerateFromImage(DeviceImage* image) = 0;
    // Stretches an opaque device image's sourceRect over destRect of this
    // surface by the platform's own means; false leaves the work to the
    // device image's software loops.
    virtual bool StretchBlt(DeviceImage* source, const TRect<int>& destRect, const TRect<float>& sourceRect) = 0;
    // The surface's pixels as width x height 0xAARRGGBB words, with room for
    // one more word after the last pixel (the image's guard word).
    virtual std::unique_ptr<uint32_t[]> GetBits(DeviceImage* image) = 0;
    // Adopts a platform surface handed in from outside.
    virtual void SetNativeSurface(void* handle) = 0;
    virtual void GetDimensions(int* width, int* height) = 0;
};

} // namespace Vilo
