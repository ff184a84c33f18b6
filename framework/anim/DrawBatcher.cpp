/*
 * Gathers triangles that share an image and a draw mode so that one device call draws them all.
 * Both queueing calls pass through MakeRoom, which submits the pending batch when the new vertices
 * don't match or fit, so triangles reach the device in queueing order. The last batch stays queued
 * until FlushTriQueue or the next Setup.
 */
#include "framework/anim/DrawBatcher.h"

#include "framework/render/RenderDevice3D.h"

namespace Vilo {

DrawBatcher gDrawBatcher;

namespace {

// The render device's codes for these vertices and for a triangle list.
constexpr unsigned long kVertexFormat = 0x11C0;

} // namespace

void DrawBatcher::Setup(Graphics* g) {
    // Must come first: the queued vertices belong to the old device and offset, which the lines
    // below replace.
    FlushTriQueue();
    mOffsetX = g->mTransX - 0.5f;
    mOffsetY = g->mTransY - 0.5f;
    Graphics3D* g3d = g->Get3D();
    mDevice = g3d != nullptr ? g3d->GetRenderDevice() : nullptr;
    mDrawMode = 0;
}

void DrawBatcher::MakeRoom(Image* image, int drawMode, int n, int limit) {
    if (drawMode != mDrawMode || image != mImage || mCount + n > limit) {
        FlushTriQueue();
        mDrawMode = drawMode;
        mImage = image;
    }
}

// MakeRoom is asked for one vertex: a count of 1017 passes, and the six written here end at 1023,
// inside the 1024-element array.
void DrawBatcher::QueueQuad(Image* image, int drawMode, const ViloVertex2D quad[4]) {
    // Flushes once more than 1017 vertices are queued: at most 170 quads a batch.
    MakeRoom(image, drawMode, 1, 1018);
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i : kOrder) mVertices[mCount++] = quad[i];
}

ViloVertex2D* DrawBatcher::StartVertexSection(Image* image, int drawMode, int n) {
    if (n < 0 || n > kMaxVertices - 1) return nullptr;
    MakeRoom(image, drawMode, n, kMaxVertices - 1);
    ViloVertex2D* section = mVertices + mCount;
    // Counted before they are filled, so the caller must write all n vertices before anything can
    // flush.
    mCount += n;
    return section;
}

void DrawBatcher::FlushTriQueue() {
    if (mCount == 0) return;
    if (mDevice != nullptr) {
        mDevice->SetTexture(0, mImage);
        mDevice->DrawPrimitiveEx(kVertexFormat, Graphics3D::PRIM_TRIANGLES,
                                 reinterpret_cast<const ViloVertex*>(mVertices), mCount / 3, Color::White, mDrawMode,
                                 mOffsetX, mOffsetY, true, 0);
    }
    mCount = 0;
}

} // namespace Vilo
