// OpenGL ES contexts on EGL: a display while any context lives (Mesa's
// surfaceless one, windowed as well: the window shows frames read back), one
// 1 x 1 pbuffer per context, share groups, the current context per thread
// and loss.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string_view>

#include "hostkit/fault/Fault.h"
#include "hostkit/gl/Egl.h"

namespace hostkit::gl {

namespace {

// Mesa's surfaceless display, initialised, or EGL_NO_DISPLAY.
EGLDisplay OpenDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
    return d;
}

// Keeps the driver modules EGL loaded (Mesa's *_dri.so) loaded for the rest
// of the process: their one-time state (LLVM's among it) is held only by the
// modules' own globals, so unloading them when the display ends would leave
// it unreachable, a leak, and loading them again costs time. The handles are
// never closed.
void KeepDriverModulesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::string_view(info->dlpi_name).ends_with("_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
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

// The live contexts and the display they are made on. The display starts
// with the first context and ends with the last: terminating it stops the
// driver's own threads (its rasterizer and shader cache workers), so none
// outlives the last context, and the process ends with no GL thread running.
struct Registry {
    std::mutex mutex;
    std::set<Context*> live;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool driverModulesKept = false;

    // Ends the display when no context is left (called under the mutex).
    void EndDisplayIfUnused() {
        if (!live.empty() || display == EGL_NO_DISPLAY) return;
        eglTerminate(display);
        eglReleaseThread();
        display = EGL_NO_DISPLAY;
    }
};

Registry& Live() {
    static Registry registry;
    return registry;
}

} // namespace

Context::Context(Api api, std::unique_ptr<Egl> egl) : mApi(api), mEgl(std::move(egl)) {}

std::unique_ptr<Context> Context::Create(Api api, const Context* share) {
    if (fault::Hit("gl.context")) return nullptr;
    if (share && (share->mApi != api || share->IsLost())) return nullptr;
    Registry& registry = Live();
    std::lock_guard lock(registry.mutex);
    if (registry.display == EGL_NO_DISPLAY) {
        registry.display = OpenDisplay();
        if (registry.display != EGL_NO_DISPLAY && !registry.driverModulesKept) {
            KeepDriverModulesLoaded();
            registry.driverModulesKept = true;
        }
    }
    auto make = [&]() -> std::unique_ptr<Egl> {
        const EGLDisplay display = registry.display;
        if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) return nullptr;
        EGLConfig config = ChooseConfig(display, api);
        if (!config) return nullptr;
        auto egl = std::make_unique<Egl>();
        egl->display = display;
        const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, api == Api::ES2 ? 2 : 1, EGL_NONE};
        egl->context =
            eglCreateContext(display, config, share ? share->mEgl->context : EGL_NO_CONTEXT, contextAttribs);
        if (egl->context == EGL_NO_CONTEXT) return nullptr;
        const EGLint surfaceAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        egl->surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
        if (egl->surface == EGL_NO_SURFACE) {
            eglDestroyContext(display, egl->context);
            return nullptr;
        }
        return egl;
    };
    auto egl = make();
    if (!egl) {
        registry.EndDisplayIfUnused();
        return nullptr;
    }
    std::unique_ptr<Context> context(new Context(api, std::move(egl)));
    registry.live.insert(context.get());
    return context;
}

Context::~Context() {
    ClearCurrent();
    Registry& registry = Live();
    std::lock_guard lock(registry.mutex);
    registry.live.erase(this);
    eglDestroySurface(mEgl->display, mEgl->surface);
    if (mEgl->context != EGL_NO_CONTEXT) eglDestroyContext(mEgl->display, mEgl->context);
    registry.EndDisplayIfUnused();
}

bool Context::MakeCurrent() {
    if (fault::Hit("gl.makecurrent") || IsLost()) return false;
    if (!eglMakeCurrent(mEgl->display, mEgl->surface, mEgl->surface, mEgl->context)) return false;
    tCurrent = this;
    return true;
}

void Context::ClearCurrent() {
    if (tCurrent != this) return;
    eglMakeCurrent(mEgl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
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
        eglDestroyContext(context->mEgl->display, context->mEgl->context);
        context->mEgl->context = EGL_NO_CONTEXT;
    }
}

} // namespace testing
} // namespace hostkit::gl
