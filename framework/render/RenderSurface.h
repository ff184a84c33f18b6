#pragma once

namespace Vilo {

// A reference-counted surface of the GPU devices. Holders drop their
// reference with Release; the last one deletes the surface.
class RenderSurface {
public:
    RenderSurface() = default;
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    void Release() {
        if (--mRefCount == 0) delete this;
    }

protected:
    virtual ~RenderSurface() = default;

private:
    int mRefCount = 1;
};

} // namespace Vilo
