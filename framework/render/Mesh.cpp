/*
 * Ties a mesh's lifetime to the graphics driver's list of meshes, skipping that step when no
 * application or driver exists, and tears the mesh down on destruction.
 */
#include "framework/render/Mesh.h"

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/IGraphicsDriver.h"

namespace Vilo {

namespace {

IGraphicsDriver* Driver() {
    return gViloAppBase != nullptr ? gViloAppBase->mGraphicsDriver : nullptr;
}

} // namespace

Mesh::Mesh() {
    if (IGraphicsDriver* driver = Driver()) driver->AddMesh(this);
}

Mesh::~Mesh() {
    // The listener is told first, while the pieces can still be looked at.
    if (mListener != nullptr) mListener->MeshPreDeleted(this);
    Cleanup();
    if (IGraphicsDriver* driver = Driver()) driver->RemoveMesh(this);
}

void Mesh::Cleanup() {
    mPieces.clear();
}

void Mesh::SetListener(MeshListener* listener) {
    mListener = listener;
}

} // namespace Vilo
