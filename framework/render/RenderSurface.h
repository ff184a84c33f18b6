#pragma once

#include <cstdint>

namespace Vilo {

// A reference-counted surface of the GPU devices. Holders drop their
// reference with Release; the last one deletes the surface.
class RenderSurface {
public:
    RenderSurface() = default;
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    void AddRef() { ++mRefCount; }
    void Release() {
        if (--mRefCount == 0) delete this;
    }

    // The GL framebuffer this surface stands for (0: the GL view's own).
    uint32_t mFramebuffer = 0;

protected:
    virtual ~RenderSurface() = default;

private:
    int mRefCount = 1;
};

} // namespace Vilo
