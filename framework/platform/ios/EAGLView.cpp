/*
 * Puts OpenGL ES drawing on an iOS view. GLRenderer owns the drawing context, a second context for
 * loading, and a framebuffer with one color renderbuffer; ES1Renderer and ES2Renderer differ in
 * how they bind, resize and present. The renderbuffer has no storage until resizeFromLayer takes
 * it from the view's layer, so a view must be laid out before it can be drawn to and presented.
 * EAGLView picks the renderer, and the free functions at the end let the app driver reach its
 * view, with neutral answers when there is none.
 */
#include "framework/platform/ios/EAGLView.h"

#include <cstring>

#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/render/iPhoneOSGL20StateManager.h"
#include "framework/render/tn_ES_Common.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo {

using hostkit::gl::Api;
using hostkit::gl::Context;
using hostkit::gl::FramebufferFunctionsFor;

GLRenderer::GLRenderer(Api api) : mApi(api) {}

// Runs work with the drawing context current, and skips it when the context is missing or cannot
// be made current. Whatever the work deletes must therefore be something that may be left
// undeleted in that case.
template <class Work>
void GLRenderer::WithContext(Work work) {
    Context* previous = Context::Current();
    if (mContext && mContext->MakeCurrent()) {
        work();
        mContext->ClearCurrent();
    }
    // This renderer's own two contexts are not made current again, because the callers are
    // destructors and both contexts are about to go.
    if (previous && previous != mContext.get() && previous != mLoadingContext.get()) previous->MakeCurrent();
}

GLRenderer::~GLRenderer() {
    // The GL names can only be deleted with the context current; the context
    // that was current before (another view's) is current again afterwards.
    WithContext([this] { releaseGLResources(); });
}

// Returns false when the drawing context cannot be made or made current. A missing loading context
// is no failure here; setLoadingContext reports it later. On success the drawing context stays
// current, which ES2Renderer::Create needs for its extension query.
bool GLRenderer::init() {
    mContext = Context::Create(mApi);
    if (!mContext || !mContext->MakeCurrent()) return false;
    mLoadingContext = Context::Create(mApi, mContext.get());
    createGLResources();
    return true;
}

// Needs the context to be current. It overwrites both names, so existing ones must be released
// first or they would be lost.
void GLRenderer::createGLResources() {
    const hostkit::gl::FramebufferFunctions fb = FramebufferFunctionsFor(mApi);
    fb.genFramebuffers(1, &mDefaultFramebuffer);
    fb.genRenderbuffers(1, &mColorRenderbuffer);
    BindFramebuffer(mDefaultFramebuffer);
    fb.bindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    // Attaches to whichever framebuffer is bound, so the bind above has to come first.
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorRenderbuffer);
}

// Each name is set to 0 once deleted, so a second call does nothing. The context must be current.
void GLRenderer::releaseGLResources() {
    const hostkit::gl::FramebufferFunctions fb = FramebufferFunctionsFor(mApi);
    if (mDefaultFramebuffer != 0) {
        // The ES 2.0 framebuffer was bound through the cache, so it is deleted through the
        // matching wrapper too. GL may hand out a deleted name again, and a cache that still held
        // it could take the new framebuffer for already bound.
        if (mApi == Api::ES2)
            tn_glDeleteFramebuffers(1, &mDefaultFramebuffer);
        else
            fb.deleteFramebuffers(1, &mDefaultFramebuffer);
        mDefaultFramebuffer = 0;
    }
    if (mColorRenderbuffer != 0) {
        fb.deleteRenderbuffers(1, &mColorRenderbuffer);
        mColorRenderbuffer = 0;
    }
}

bool GLRenderer::resizeFromLayer(const hostkit::gl::Layer& layer) {
    const hostkit::gl::FramebufferFunctions fb = FramebufferFunctionsFor(mApi);
    // Storage goes to the renderbuffer that is bound, and the two size queries below read from it
    // as well.
    fb.bindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    // On failure the old backing size is kept, since it is read after this point.
    if (!mContext->RenderbufferStorageFromLayer(layer)) return false;
    fb.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &mBackingWidth);
    fb.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &mBackingHeight);
    BindFramebuffer(mDefaultFramebuffer);
    // The status is that of the bound framebuffer, hence the bind just before.
    return fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Builds the framebuffer and renderbuffer anew even if the size has not changed.
bool GLRenderer::forceResizeFromLayer(const hostkit::gl::Layer& layer) {
    if (!mContext->MakeCurrent()) return false;
    releaseGLResources();
    createGLResources();
    // With both sizes at 0 the ES 1.1 resize does not rebuild the names a second time, and a
    // failed resize leaves 0 x 0 instead of an outdated size.
    mBackingWidth = 0;
    mBackingHeight = 0;
    return resizeFromLayer(layer);
}

bool GLRenderer::setLoadingContext() { return mLoadingContext && mLoadingContext->MakeCurrent(); }

bool GLRenderer::isCurrentContext() const { return mContext && Context::Current() == mContext.get(); }

// Leaves the current context alone when it belongs to another view or is the loading context.
void GLRenderer::clearCurrentContext() {
    if (isCurrentContext()) mContext->ClearCurrent();
}

void GLRenderer::swapBuffers() {
    // Presenting shows the bound renderbuffer, and drawing code may have bound another one since.
    FramebufferFunctionsFor(mApi).bindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    mContext->PresentRenderbuffer();
}

std::unique_ptr<ES1Renderer> ES1Renderer::Create() {
    std::unique_ptr<ES1Renderer> renderer(new ES1Renderer());
    if (!renderer->init()) return nullptr;
    return renderer;
}

// The first call finds a size of 0 x 0 and uses the names that init made. Later calls replace them
// before taking new storage. The context must already be current.
bool ES1Renderer::resizeFromLayer(const hostkit::gl::Layer& layer) {
    if (mBackingWidth > 0 || mBackingHeight > 0) {
        releaseGLResources();
        createGLResources();
    }
    return GLRenderer::resizeFromLayer(layer);
}

bool ES1Renderer::setCurrentContext() {
    if (!mContext->MakeCurrent()) return false;
    // Drawing may have gone to another framebuffer meanwhile; this directs it back to the view.
    BindFramebuffer(mDefaultFramebuffer);
    return true;
}

// The ES 1.1 device binds its framebuffers directly, outside the caches.
void ES1Renderer::BindFramebuffer(GLuint framebuffer) {
    hostkit::gl::Fn().glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
}

// Returns null when no ES 2.0 context can be had, which makes initWithFrame turn to ES 1.1.
std::unique_ptr<ES2Renderer> ES2Renderer::Create() {
    std::unique_ptr<ES2Renderer> renderer(new ES2Renderer());
    if (!renderer->init()) return nullptr;
    const GLubyte* extensions = hostkit::gl::Fn().glGetString(GL_EXTENSIONS);
    // The string is null if the query fails, and that counts as not having the extension.
    renderer->mHasDiscardEXT =
        extensions && std::strstr(reinterpret_cast<const char*>(extensions), "EXT_discard_framebuffer") != nullptr;
    return renderer;
}

// Runs before the base destructor, while the context still exists, and makes it current for itself
// because the program cannot be deleted otherwise.
ES2Renderer::~ES2Renderer() {
    if (mProgram != 0) WithContext([this] { hostkit::gl::Fn().glDeleteProgram(mProgram); });
}

namespace {

void LogShaderError(const std::string& text) { hostkit::log::Write(hostkit::log::Stream::Err, text); }

} // namespace

// On failure the reason is logged. If the file cannot be read, *shader is not touched, so the
// caller has to start it at 0.
bool ES2Renderer::compileShader(GLuint* shader, GLenum type, const std::string& file) {
    const std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(file);
    if (!bytes) {
        LogShaderError("Failed to load shader file " + file);
        return false;
    }
    // The file's bytes have no terminating zero; the string adds the one that c_str() needs.
    const std::string source(bytes->begin(), bytes->end());
    std::string log;
    if (CompileShader(shader, type, source.c_str(), &log)) return true;
    *shader = 0; // deleted
    LogShaderError("Shader compile log (" + file + "):\n" + log);
    return false;
}

bool ES2Renderer::linkProgram(GLuint program) {
    std::string log;
    if (LinkProgram(program, &log)) return true;
    LogShaderError("Program link log:\n" + log);
    return false;
}

// GL judges a program against its state at the moment of the call, so the answer holds for that
// state alone.
bool ES2Renderer::validateProgram(GLuint program) {
    std::string log;
    if (ValidateProgram(program, &log)) return true;
    LogShaderError("Program validate log:\n" + log);
    return false;
}

// Leaves mProgram either linked or 0. The old program is deleted first, so a failed reload does
// not bring it back. Needs the context to be current.
bool ES2Renderer::loadShaders() {
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    if (mProgram != 0) gl.glDeleteProgram(mProgram);
    mProgram = gl.glCreateProgram();
    GLuint vertex = 0, fragment = 0;
    const std::optional<std::string> vertexFile = hostkit::bundle::PathForResource("Shader", "vsh");
    const std::optional<std::string> fragmentFile = hostkit::bundle::PathForResource("Shader", "fsh");
    bool built = false;
    // If the vertex shader fails, the fragment shader is not tried and stays 0, and the clean-up
    // loop skips it.
    if (!vertexFile || !compileShader(&vertex, GL_VERTEX_SHADER, *vertexFile)) {
        LogShaderError("Failed to compile vertex shader");
    } else if (!fragmentFile || !compileShader(&fragment, GL_FRAGMENT_SHADER, *fragmentFile)) {
        LogShaderError("Failed to compile fragment shader");
    } else {
        gl.glAttachShader(mProgram, vertex);
        gl.glAttachShader(mProgram, fragment);
        // Attribute locations take effect at the next link, so they are set before linkProgram.
        // Vertex data must then use 0 for position and 1 for color.
        gl.glBindAttribLocation(mProgram, 0, "position");
        gl.glBindAttribLocation(mProgram, 1, "color");
        built = linkProgram(mProgram);
        if (!built) LogShaderError("Failed to link program: " + std::to_string(mProgram));
    }
    // The program keeps what it linked; the shader objects are not needed.
    for (GLuint shader : {vertex, fragment}) {
        if (shader == 0) continue;
        // A deleted shader lives on while it is attached, so it is detached first. After a failed
        // build it may never have been attached, and deleting the program below detaches whatever
        // was.
        if (built) gl.glDetachShader(mProgram, shader);
        gl.glDeleteShader(shader);
    }
    if (!built) {
        gl.glDeleteProgram(mProgram);
        mProgram = 0;
    }
    return built;
}

bool ES2Renderer::resizeFromLayer(const hostkit::gl::Layer& layer) {
    if (!mContext->MakeCurrent()) return false;
    return GLRenderer::resizeFromLayer(layer);
}

bool ES2Renderer::setCurrentContext() {
    if (!mContext->MakeCurrent()) return false;
    BindFramebuffer(mDefaultFramebuffer);
    return true;
}

void ES2Renderer::swapBuffers() {
    GLRenderer::swapBuffers();
    if (!mHasDiscardEXT) return;
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    // Once the frame is presented, its color and depth contents are no longer needed; this tells
    // GL that it need not keep them. It applies to the framebuffer bound at this moment.
    hostkit::gl::Fn().glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, attachments);
}

// The ES 2.0 device binds framebuffers through the cache, so the view's bind
// goes through it too and the cache keeps knowing what is bound.
void ES2Renderer::BindFramebuffer(GLuint framebuffer) { tn_glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

// Returns null when neither renderer can be made. The view starts at a scale of 1.
std::unique_ptr<EAGLView> EAGLView::initWithFrame(int pointsWidth, int pointsHeight, bool useGLES20) {
    std::unique_ptr<EAGLView> view(new EAGLView());
    view->mView = hostkit::gl::View::Create({pointsWidth, pointsHeight, 1.0f});
    hostkit::gl::Layer& layer = view->mView->layer();
    layer.opaque = true;
    layer.format = hostkit::gl::Layer::Format::RGB565;
    view->IsOpenGLES20 = true;
    view->FirstPass = false;
    if (useGLES20) view->mRenderer = ES2Renderer::Create();
    // Reached with no renderer both when ES 2.0 was not asked for and when it failed, so the flag
    // is corrected here for both.
    if (!view->mRenderer) {
        view->IsOpenGLES20 = false;
        view->mRenderer = ES1Renderer::Create();
        if (!view->mRenderer) return nullptr;
    }
    return view;
}

// The storage is fitted to the layer before drawing, so the frame has the new size.
void EAGLView::layoutSubviews() {
    mRenderer->resizeFromLayer(mView->layer());
    drawView();
}

void EAGLView::swapBuffers() {
    // The first call presents nothing and just sets the flag; presenting begins with the second
    // call.
    if (!FirstPass) {
        FirstPass = true;
        return;
    }
    mRenderer->swapBuffers();
}

namespace {

// Null when there is no driver or the driver has no view yet. The functions below rely on this, so
// they may be called in either state: the setters do nothing, and the getters return false, 0, a
// scale of 1 or a default point.
EAGLView* ViewOf(iPhoneOSAppDriver* appDriver) { return appDriver ? appDriver->mGLView : nullptr; }

} // namespace

bool IsOpenGLES20(iPhoneOSAppDriver* appDriver) {
    EAGLView* view = ViewOf(appDriver);
    return view && view->IsOpenGLES20;
}

GLuint GetGLViewSysFBO(iPhoneOSAppDriver* appDriver) {
    EAGLView* view = ViewOf(appDriver);
    return view ? view->getSysFBO() : 0;
}

void SetLoadingContext(iPhoneOSAppDriver* appDriver) {
    if (EAGLView* view = ViewOf(appDriver)) view->setLoadingContext();
}

void SetGLViewContext(iPhoneOSAppDriver* appDriver) {
    if (EAGLView* view = ViewOf(appDriver)) view->setCurrentContext();
}

void PresentGLView(iPhoneOSAppDriver* appDriver) {
    if (EAGLView* view = ViewOf(appDriver)) view->swapBuffers();
}

bool CanSetGLViewScaleFactor(iPhoneOSAppDriver* appDriver) { return ViewOf(appDriver) != nullptr; }

void SetGLViewScaleFactor(iPhoneOSAppDriver* appDriver, float scale) {
    if (EAGLView* view = ViewOf(appDriver)) {
        view->SetContentScaleFactor(scale);
        // The scale must be set before this, because the layout takes the renderbuffer's new
        // storage from the layer and then redraws.
        view->layoutSubviews();
    }
}

float GetGLViewScaleFactor(iPhoneOSAppDriver* appDriver) {
    EAGLView* view = ViewOf(appDriver);
    // Without a view this is 1, the same scale a new view starts with.
    return view ? view->GetContentScaleFactor() : 1.0f;
}

TPoint<int> GetScreenSizeInPoints(iPhoneOSAppDriver* appDriver) {
    EAGLView* view = ViewOf(appDriver);
    return view ? view->GetSizeInPoints() : TPoint<int>();
}

TPoint<int> GetGLViewSize(iPhoneOSAppDriver* appDriver) {
    EAGLView* view = ViewOf(appDriver);
    return view ? view->GetSizeInPixels() : TPoint<int>();
}

} // namespace Vilo
