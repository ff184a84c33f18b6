// OpenGL ES contexts on EGL: Mesa's surfaceless display, one 1 x 1 pbuffer
// per context, share groups, the current context per thread and loss.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <mutex>
#include <set>

#include "hostkit/fault/Fault.h"
#include "hostkit/gl/Gl.h"

namespace hostkit::gl {

struct Context::Egl {
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    std::atomic<bool> lost{false};
};

namespace {

EGLDisplay Display() {
    static const EGLDisplay display = [] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return EGL_NO_DISPLAY;
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

EGLConfig ChooseConfig(EGLDisplay display, Api api) {
    const EGLint attribs[] = {EGL_SURFACE_TYPE,
                              EGL_PBUFFER_BIT,
                              EGL_RENDERABLE_TYPE,
                              api == Api::ES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1) return nullptr;
    return config;
}

thread_local Context* tCurrent = nullptr;

struct Registry {
    std::mutex mutex;
    std::set<Context*> live;
};

Registry& Live() {
    static Registry registry;
    return registry;
}

} // namespace

Context::Context(Api api, std::unique_ptr<Egl> egl) : mApi(api), mEgl(std::move(egl)) {
    std::lock_guard lock(Live().mutex);
    Live().live.insert(this);
}

std::unique_ptr<Context> Context::Create(Api api, const Context* share) {
    if (fault::Hit("gl.context")) return nullptr;
    if (share && (share->mApi != api || share->IsLost())) return nullptr;
    EGLDisplay display = Display();
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) return nullptr;
    EGLConfig config = ChooseConfig(display, api);
    if (!config) return nullptr;

    auto egl = std::make_unique<Egl>();
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, api == Api::ES2 ? 2 : 1, EGL_NONE};
    egl->context = eglCreateContext(display, config, share ? share->mEgl->context : EGL_NO_CONTEXT, contextAttribs);
    if (egl->context == EGL_NO_CONTEXT) return nullptr;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    egl->surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (egl->surface == EGL_NO_SURFACE) {
        eglDestroyContext(display, egl->context);
        return nullptr;
    }
    return std::unique_ptr<Context>(new Context(api, std::move(egl)));
}

Context::~Context() {
    ClearCurrent();
    {
        std::lock_guard lock(Live().mutex);
        Live().live.erase(this);
    }
    EGLDisplay display = Display();
    eglDestroySurface(display, mEgl->surface);
    if (mEgl->context != EGL_NO_CONTEXT) eglDestroyContext(display, mEgl->context);
}

bool Context::MakeCurrent() {
    if (fault::Hit("gl.makecurrent") || IsLost()) return false;
    if (!eglMakeCurrent(Display(), mEgl->surface, mEgl->surface, mEgl->context)) return false;
    tCurrent = this;
    return true;
}

void Context::ClearCurrent() {
    if (tCurrent != this) return;
    eglMakeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    tCurrent = nullptr;
}

Context* Context::Current() { return tCurrent; }

bool Context::IsLost() const { return mEgl->lost.load(); }

namespace testing {

void SimulateContextLoss() {
    std::lock_guard lock(Live().mutex);
    for (Context* context : Live().live) {
        if (context->IsLost()) continue;
        context->ClearCurrent();
        context->mEgl->lost = true;
        // Destruction waits while another thread still has the context current.
        eglDestroyContext(Display(), context->mEgl->context);
        context->mEgl->context = EGL_NO_CONTEXT;
    }
}

} // namespace testing
} // namespace hostkit::gl
