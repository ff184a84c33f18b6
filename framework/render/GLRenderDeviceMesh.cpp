// Loading and drawing meshes on the two GL devices.

#include <type_traits>

#include "framework/graphics/MemoryImage.h"
#include "framework/render/Mesh.h"
#include "framework/render/MeshLoader.h"
#include "framework/render/iPhoneOSGL11RenderDevice.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"

namespace Vilo {

namespace {

// Bit of the caps flags that LoadMesh tests before it hands the mesh to the loader.
constexpr unsigned long kCapsPixelShaders = 0x2;

// Render states of the mesh default state that only record a value.
constexpr unsigned kMeshState137 = 137;
constexpr unsigned kMeshState22 = 22;
constexpr unsigned kMeshState139 = 139;

} // namespace

// The loader sees the device through one bool: the masked bit is compared with 0, so a set bit
// (value 2) arrives as true.
template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::LoadMesh(Mesh* mesh) {
    return LoadGLMesh(mesh, (this->GetCapsFlags() & kCapsPixelShaders) != 0);
}

// Draws the pieces between two pushed state levels. The first keeps the caller's state apart from
// the mesh's; the second is pushed after the mesh's state is set up. Both are popped at the end,
// so a return added in between must pop them too.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::RenderMesh(Mesh* mesh, const ViloMatrix4& world, const Color&,
                                                 bool useDefaultState) {
    S& state = *mStateManager;
    // Triangles still waiting were appended before the mesh and under the caller's state, so they
    // are drawn before that state changes.
    this->FlushBufferedTriangles();
    state.PushState();
    state.Set3DMode(true);
    if (useDefaultState) {
        SetTextureDirect(0, GLTexHolder(), ViloVector2(1.0f, 1.0f));
        SetAlphaTest(Graphics3D::CMP_ALWAYS, 0);
        SetDepthState(Graphics3D::CMP_ALWAYS, false);
        // BLEND_DEFAULT clears both overrides. This has to precede SetupDrawMode, which reads
        // them; mode 0 then gives source alpha and inverse source alpha.
        SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
        SetBltDepth(0.5f);
        SetupDrawMode(0);
        SetTextureLinearFilter(0, true);
        state.SetRenderState(kMeshState137, 1);
        // SetDepthState above turned depth test and write off; these later values win, so the mesh
        // is drawn with depth test and write on.
        state.SetRenderState(S::RS_ZWRITEENABLE, 1);
        state.SetRenderState(S::RS_ZENABLE, 1);
        state.SetRenderState(S::RS_ZFUNC, Graphics3D::CMP_LESS_EQUAL);
        state.SetRenderState(kMeshState22, 3);
        state.SetRenderState(kMeshState139, 0x40404040);
    } else {
        // Here the caller's blend override stays in force, and mode 0 fills in just the factors
        // left at BLEND_DEFAULT.
        SetupDrawMode(0);
    }
    state.SetTransform(S::TRANSFORM_WORLD, &world);
    // Taken before the second push, so it names the level that holds the mesh's own state.
    RenderStateManager::Context* context = state.GetContext();
    state.PushState();

    // A listener may change any state while it is called; each call is
    // followed by a return to the mesh's own state context.
    MeshListener* listener = mesh->mListener;
    auto restore = [&] { state.SetContext(context); };
    if (listener != nullptr) listener->MeshPreDraw(mesh);
    restore();
    SetupDrawMode(0);
    for (const std::unique_ptr<MeshPiece>& owned : mesh->mPieces) {
        // The cast is unchecked: mPieces has to hold GLMeshPiece objects, as this loop reads their
        // vertex and index arrays.
        const auto& piece = static_cast<const GLMeshPiece&>(*owned);
        state.SetVertexFormat(piece.mVertexFormat, unsigned(GLVertexSize(piece.mVertexFormat)));
        SetTexture(0, static_cast<MemoryImage*>(piece.mTexture));
        MemoryImage* bump = static_cast<MemoryImage*>(piece.mBumpTexture);
        if (bump != nullptr) SetTexture(1, bump);
        if (listener != nullptr) listener->MeshPreDrawSet(mesh, piece.mSetName, piece.mPieceName, bump != nullptr);
        restore();
        SetupDrawMode(0);
        // The commit comes before BindVertexStream, which on ES 1.1 may push a scale onto matrices
        // that a commit loads.
        state.CommitState();
        // Only the ES 1.1 device draws the pieces; on ES 2.0 the listener
        // calls and the committed states are all that take effect.
        if constexpr (std::is_same_v<V, iPhoneOSGL11Vertex>) {
            // A piece without indices skips the draw, but its listener calls still take place.
            if (piece.mIndexCount != 0) {
                BindVertexStream(const_cast<unsigned char*>(piece.mVertices.data()));
                CountCoverage(GL_TRIANGLES, piece.mVertices.data(), int(piece.mIndexCount), piece.mIndices.data());
                // Indices are 16 bits wide, so a piece can address vertices 0 to 65535 at most.
                hostkit::gl::Fn().glDrawElements(GL_TRIANGLES, GLsizei(piece.mIndexCount), GL_UNSIGNED_SHORT,
                                                 piece.mIndices.data());
                UnbindVertexStream();
            }
        }
        if (listener != nullptr) listener->MeshPostDrawSet(mesh, piece.mSetName, piece.mPieceName);
        restore();
    }
    if (listener != nullptr) listener->MeshPostDraw(mesh);
    restore();
    state.PopState();
    state.PopState();
}

// The template bodies live in this source file, so each device base needs its instantiation here
// for other sources to link against.
template bool GL20OpenGLDeviceBase::LoadMesh(Mesh*);
template bool GL11OpenGLDeviceBase::LoadMesh(Mesh*);
template void GL20OpenGLDeviceBase::RenderMesh(Mesh*, const ViloMatrix4&, const Color&, bool);
template void GL11OpenGLDeviceBase::RenderMesh(Mesh*, const ViloMatrix4&, const Color&, bool);

} // namespace Vilo
