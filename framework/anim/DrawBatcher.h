#pragma once

#include "framework/graphics/Graphics.h"

namespace Vilo {

class Image;
class RenderDevice3D;

// A queue of textured, coloured 2D triangles with one image and one draw
// mode, handed to the 3D render device as one triangle list. Particle
// effects and animations draw through the one global instance on the main
// thread; it takes no lock.
class DrawBatcher {
public:
    static constexpr int kMaxVertices = 1024;

    RenderDevice3D* mDevice = nullptr;
    ViloVertex2D mVertices[kMaxVertices];
    int mCount = 0;
    int mDrawMode = 0;
    Image* mImage = nullptr;
    float mOffsetX = 0; // added by the device to every vertex
    float mOffsetY = 0;

    DrawBatcher() = default;
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;

    // Flushes, then takes the device and the offset (translation - 0.5) of g.
    void Setup(Graphics* g);
    // Queues quad 0-1-2-3 (0 and 3 opposite) as the triangles 0-1-2, 2-1-3.
    void QueueQuad(Image* image, int drawMode, const ViloVertex2D quad[4]);
    // Reserves n vertices for the caller to fill; null when n is negative or
    // more than a batch holds (kMaxVertices - 1).
    ViloVertex2D* StartVertexSection(Image* image, int drawMode, int n);
    // Hands the queued triangles to the device; without a device they are dropped.
    void FlushTriQueue();

private:
    // Flushes unless the batch has this image and mode and room for n more.
    void MakeRoom(Image* image, int drawMode, int n, int limit);
};

extern DrawBatcher gDrawBatcher;

} // namespace Vilo
