#pragma once

// The pixels a frame's primitives cover: for every triangle drawn, its area in
// window pixels after clipping to the viewport and the scissor box, summed per
// frame, and apart the pixels drawn blended (each read and written, where an
// opaque pixel is only written). A frame's sum over the screen's pixels is
// its overdraw: 1 when every pixel was written once.

#include <cstdint>

#include "framework/foundation/ViloMatrix.h"

namespace Vilo {

// A rectangle of window pixels (GL's: y counts up from the bottom).
struct CoverageBox {
    float left, bottom, right, top;
};

class PixelCoverage {
public:
    // Adds the triangles of one draw: `count` vertices (or `count` indices
    // into them) as a list, a strip or a fan (the GL mode), their positions
    // read in `format` from vertices `stride` bytes apart, taken to clip space
    // by toClip (row vectors: p x toClip), to the window by the viewport, and
    // clipped to the box; blended when the draw blends. Points and lines
    // cover nothing here.
    void AddDraw(unsigned mode, const void* vertices, unsigned long format, int stride, int count,
                 const uint16_t* indices, const ViloMatrix4& toClip, const CoverageBox& viewport,
                 const CoverageBox& clip, bool blended);
    // Closes the frame: its sum becomes the last frame's.
    void EndFrame();

    double LastFramePixels() const { return mLastFrame; }
    double TotalPixels() const { return mTotal; }
    double TotalBlendedPixels() const { return mTotalBlended; }
    uint64_t Frames() const { return mFrames; }

private:
    double mFrame = 0;
    double mFrameBlended = 0;
    double mLastFrame = 0;
    double mTotal = 0;
    double mTotalBlended = 0;
    uint64_t mFrames = 0;
};

} // namespace Vilo
