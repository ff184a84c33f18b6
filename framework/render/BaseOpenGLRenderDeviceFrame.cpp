// The frame of both GL devices: construction, render contexts and the context
// switch, the scene (begun by the first draw, ended by a flush), the default
// 2D state and the information strings.

#include <cstring>
#include <type_traits>

#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/RenderSurface.h"
#include "framework/render/iPhoneOSGL11RenderDevice.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"
#include "framework/render/tn_ES_Common.h"

namespace Vilo {

namespace {

// A handle carries the GLContext pointer that CreateContext put into it, so the cast back holds
// for such handles only. The methods below test the result for null and take it as having no
// context.
GLContext* ContextOf(const HRenderContext& handle) { return static_cast<GLContext*>(handle.GetPointer()); }

// glGetString gives null for an unknown name or when no GL context is current, and building a
// std::string from null is undefined. The result is then an empty string.
std::string GLString(GLenum name) {
    const GLubyte* text = hostkit::gl::Fn().glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

template <class V, class S, class D>
BaseOpenGLRenderDevice<V, S, D>::BaseOpenGLRenderDevice(IGraphicsDriver* driver)
    : Base(driver), mScreenSurface(new RenderSurface()) {
    std::memset(mPrimitiveScratch, 0, sizeof(mPrimitiveScratch));
}

template <class V, class S, class D>
BaseOpenGLRenderDevice<V, S, D>::~BaseOpenGLRenderDevice() {
    mScreenSurface->Release();
}

// An image that is null or lacks IMGFLAG_RENDERTARGET gives an empty handle, even when a valid
// parent is passed. With a parent the new context is built from that parent, and the image is not
// looked at again. The context lives until its handle is passed to DeleteContext.
template <class V, class S, class D>
HRenderContext BaseOpenGLRenderDevice<V, S, D>::CreateContext(Image* image, const HRenderContext& parent) {
    DeviceImage* deviceImage = image ? image->AsDeviceImage() : nullptr;
    if (!deviceImage || !deviceImage->HasImageFlag(IMGFLAG_RENDERTARGET)) return HRenderContext();
    if (parent.IsValid()) {
        // As a side effect the parent is left as the current context; unless it already was, the
        // switch flushes the buffered triangles.
        SetCurrentContext(parent);
        return HRenderContext(static_cast<void*>(new GLContext(ContextOf(parent))));
    }
    return HRenderContext(static_cast<void*>(new GLContext(static_cast<Image*>(deviceImage))));
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::DeleteContext(const HRenderContext& handle) {
    GLContext* context = ContextOf(handle);
    if (!context) return;
    // The switch comes before the delete: it draws what is still buffered for this context and
    // keeps mCurrentContext from naming freed memory. A child hands over to its parent, a context
    // without one to the empty handle.
    if (handle == mCurrentContext)
        SetCurrentContext(context->mParent ? HRenderContext(static_cast<void*>(context->mParent)) : HRenderContext());
    // The manager must not keep a journal that goes away (after PreDraw or a
    // failed one it can hold a context other than the current one's).
    if (mStateManager->GetContext() == &context->mStateContext) mStateManager->SetContext(nullptr);
    delete context;
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetCurrentContext(const HRenderContext& handle) {
    if (handle == mCurrentContext) return;
    // Buffered triangles belong to the old target and states, so they have to be drawn before
    // either changes. Setting the same handle again returns above and leaves the buffer as it is.
    this->FlushBufferedTriangles();
    mCurrentContext = handle;
    GLContext* context = ContextOf(handle);
    if (!context) {
        SetRenderTarget(nullptr);
        mStateManager->SetContext(nullptr);
        return;
    }
    MemoryImage* target = context->mImage ? context->mImage->AsMemoryImage() : nullptr;
    if (target) SetRenderTarget(target);
    // The state context is switched before the projection is set, so that the viewport and matrix
    // go to the new context and not to the one being left.
    mStateManager->SetContext(&context->mStateContext);
    Self().SetOrthoMatrix(target);
    // The defaults are set on the first switch to a context only. Doing it again would overwrite
    // the states that the context has gathered since.
    if (!context->mInitialised) {
        SetDefaultState(target, true);
        mStateManager->CommitState();
        context->mInitialised = true;
    }
}

template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::PreDraw() {
    // The work below is done once for a scene; Flush with 0x2 clears the flag, and the next draw
    // then begins a new one.
    if (this->mSceneBegun) return true;
    this->mSceneBegun = true;
    tn_glLineWidth(1.0f);
    if constexpr (std::is_same_v<V, iPhoneOSGL11Vertex>) {
        tn_glDisable(GL_NORMALIZE);
        tn_glDisable(GL_LIGHTING);
        hostkit::gl::Fn().glShadeModel(GL_SMOOTH);
        tn_glDisable(GL_COLOR_MATERIAL);
    }
    // The scene's defaults are written with no context set, so that they do not end up in the
    // journal of whichever context was in use.
    RenderStateManager::Context* remembered = mStateManager->GetContext();
    mStateManager->SetContext(nullptr);
    mStateManager->RevertState();
    mStateManager->ApplyContextDefaults();
    SetDefaultState(nullptr, true);
    // This push is matched by the PopState in Flush. It comes before the commit, so that after a
    // failed commit too there is a pushed state for Flush to pop, as mSceneBegun is already set.
    mStateManager->PushState();
    if (!mStateManager->CommitState()) {
        mStateManager->SetContext(remembered);
        return false;
    }
    // A context that stayed current across the end of the last frame draws
    // on with its own states and projection, not the root's screen defaults.
    if (GLContext* context = ContextOf(mCurrentContext)) {
        mStateManager->SetContext(&context->mStateContext);
        Self().SetOrthoMatrix(context->mImage ? context->mImage->AsMemoryImage() : nullptr);
    }
    return true;
}

// Bit 0x1 draws the buffered triangles, 0x10 commits the states and 0x2 ends the scene. Ending
// includes drawing: 0x2 becomes 0x3, because the triangles must go out before PopState takes the
// scene's states away. Without a begun scene 0x2 has nothing to pop.
template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::Flush(unsigned long flags) {
    if (flags & 0x2) flags |= 0x1;
    if (flags & 0x1) this->FlushBufferedTriangles();
    if (flags & 0x10) CheckBatchAndCommit();
    if ((flags & 0x2) && this->mSceneBegun) {
        // The pop has to happen with no context set, as the push in PreDraw did. The context in
        // use is put back afterwards.
        RenderStateManager::Context* remembered = mStateManager->GetContext();
        mStateManager->SetContext(nullptr);
        mStateManager->PopState();
        this->mSceneBegun = false;
        mStateManager->SetContext(remembered);
    }
    return true;
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::FramePresented() {
    mCoverage.EndFrame();
}

// Turns counted pixels into multiples of the back buffer's area. With a 640x480 buffer, 307200
// pixels, a last frame that covered 614400 gives 2.0. The second and fourth values are averages
// over the counted frames, so an empty buffer or a count of zero returns early instead of dividing
// by zero.
template <class V, class S, class D>
RenderDevice3D::Overdraw BaseOpenGLRenderDevice<V, S, D>::GetOverdraw() {
    const double screen = double(this->mBackBufferWidth) * double(this->mBackBufferHeight);
    if (screen <= 0 || mCoverage.Frames() == 0) return {};
    const double frames = double(mCoverage.Frames());
    return {mCoverage.LastFramePixels() / screen, mCoverage.TotalPixels() / screen / frames, mCoverage.Frames(),
            mCoverage.TotalBlendedPixels() / screen / frames};
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::CountCoverage(unsigned mode, const void* vertices, int count,
                                                    const uint16_t* indices) {
    unsigned long x, y, width, height;
    mStateManager->GetViewport(x, y, width, height);
    // Position and size become edges: x 10 with width 100 gives 10 to 110. The box is copied out
    // before GetScissorRect, which overwrites the four numbers even when it returns false; the
    // clip then stays the viewport.
    const CoverageBox viewport{float(x), float(y), float(x + width), float(y + height)};
    CoverageBox clip = viewport;
    if (mStateManager->GetScissorRect(x, y, width, height)) clip = {float(x), float(y), float(x + width), float(y + height)};
    mCoverage.AddDraw(mode, vertices, mStateManager->GetVertexFormat(), int(mStateManager->GetVertexSize()), count,
                      indices, mStateManager->GetClipTransform(), viewport, clip, tn_glIsEnabled(GL_BLEND));
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetDefaultState(Image* target, bool) {
    mStateManager->SetVertexFormat(unsigned(V::kFormat), unsigned(GLVertexSize(V::kFormat)));
    Self().SetOrthoMatrix(target);
}

// Sets viewport, projection and the recorded target size together, so that they agree on one
// surface. For the screen the caller's matrix is used, and it must not be null because its rows
// are read at once.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::ApplyOrthoMatrix(Image* target, bool toScreen, const ViloMatrix4* screenMatrix) {
    if (toScreen || !target) {
        mStateManager->SetViewport(0, 0, static_cast<unsigned long>(this->mBackBufferWidth),
                                   static_cast<unsigned long>(this->mBackBufferHeight), 0.0f, 1.0f);
        mStateManager->SetOrthoProjection(screenMatrix);
        this->mTargetWidth = this->mBackBufferWidth;
        this->mTargetHeight = this->mBackBufferHeight;
        return;
    }
    const int w = target->GetWidth(), h = target->GetHeight();
    this->mTargetWidth = w;
    this->mTargetHeight = h;
    // Maps pixels to clip space for row vectors, with the translation in the last row. For a width
    // of 256, x 0 gives -1, 128 gives 0 and 256 gives 1. y is scaled the same way, without a flip.
    ViloMatrix4 projection = {};
    projection.m[0][0] = 2.0f / float(w);
    projection.m[1][1] = 2.0f / float(h);
    projection.m[2][2] = 1.0f;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = -1.0f;
    projection.m[3][3] = 1.0f;
    mStateManager->SetViewport(0, 0, static_cast<unsigned long>(w), static_cast<unsigned long>(h), 0.0f, 1.0f);
    mStateManager->SetOrthoProjection(&projection);
}

template <class V, class S, class D>
std::string BaseOpenGLRenderDevice<V, S, D>::GetInfoString(RenderDevice3D::EInfoString which) {
    switch (which) {
    case RenderDevice3D::INFOSTRING_DRIVER:
        return "Vendor: " + GLString(GL_VENDOR) + " - " + "Renderer: " + GLString(GL_RENDERER);
    case RenderDevice3D::INFOSTRING_VERSION: return GLString(GL_VERSION);
    // Each feature adds a word with a leading space, so a driver with framebuffer objects and a
    // limit of 2048 may give " FBO MAX_TEX=2048". The names are looked up as substrings of the
    // extension list.
    case RenderDevice3D::INFOSTRING_FEATURES: {
        const std::string extensions = GLString(GL_EXTENSIONS);
        const auto has = [&](const char* name) { return extensions.find(name) != std::string::npos; };
        std::string features;
        if (has("GL_EXT_framebuffer_object")) features += " FBO";
        if (has("GL_ARB_vertex_shader")) features += " VERTEXSHADER";
        if (has("GL_ARB_fragment_shader")) features += " PIXELSHADER";
        if (this->mFramebuffersMustBePow2) features += " FBO_MUST_BE_POW2";
        if (this->mTexturesMustBePow2) features += " TEX_MUST_BE_POW2";
        return features + " MAX_TEX=" + std::to_string(this->mMaxTextureWidth);
    }
    default: return std::string();
    }
}

// Both devices, member by member.
#define QV3_GL_DEVICE_FRAME(Base)                                                                  \
    template Base::BaseOpenGLRenderDevice(IGraphicsDriver*);                                       \
    template Base::~BaseOpenGLRenderDevice();                                                      \
    template HRenderContext Base::CreateContext(Image*, const HRenderContext&);                    \
    template void Base::DeleteContext(const HRenderContext&);                                      \
    template void Base::SetCurrentContext(const HRenderContext&);                                  \
    template bool Base::PreDraw();                                                                 \
    template bool Base::Flush(unsigned long);                                                      \
    template void Base::FramePresented();                                                          \
    template RenderDevice3D::Overdraw Base::GetOverdraw();                                         \
    template void Base::CountCoverage(unsigned, const void*, int, const uint16_t*);                \
    template void Base::SetDefaultState(Image*, bool);                                             \
    template void Base::ApplyOrthoMatrix(Image*, bool, const ViloMatrix4*);                        \
    template std::string Base::GetInfoString(RenderDevice3D::EInfoString);
// The template bodies are in a .cpp file, so other files can link only to what is instantiated
// here. A member added above needs its line in the macro too.
QV3_GL_DEVICE_FRAME(GL20OpenGLDeviceBase)
QV3_GL_DEVICE_FRAME(GL11OpenGLDeviceBase)
#undef QV3_GL_DEVICE_FRAME

} // namespace Vilo
