// The table of GL entry points: resolved once through EGL, or swapped for a
// recorder's table that logs each call and passes it on.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "hostkit/gl/Gl.h"
#include "hostkit/gl/Egl.h"

namespace hostkit::gl {

// The function-local static makes the first caller resolve the table, exactly once even when
// threads race; later calls return the same object.
const Functions& detail::RealFunctions() {
    static const Functions table = [] {
        Functions f;
#define HOSTKIT_GL_RESOLVE(result, name, params, args) \
    f.name = reinterpret_cast<result(*) params>(eglGetProcAddress(#name));
        HOSTKIT_GL_FUNCTIONS(HOSTKIT_GL_RESOLVE)
#undef HOSTKIT_GL_RESOLVE
        return f;
    }();
    return table;
}

namespace {

using detail::RealFunctions;

// Null means no recorder is installed, and Fn() then falls back to the real table.
std::atomic<const Functions*> gActive{nullptr};
std::atomic<testing::Recorder*> gRecorder{nullptr};

template <class T>
double AsArg(T value) {
    // Pointers take their own branch because C++ has no direct conversion from a pointer to
    // double.
    if constexpr (std::is_pointer_v<T>)
        return double(reinterpret_cast<std::uintptr_t>(value));
    else
        return double(value);
}

// Collects one call's arguments for the recorder.
struct Logger {
    const char* name;
    // The macro's parenthesised argument list becomes this call: for glClear, Logger{"glClear"}
    // (mask). Pointer arguments are logged as addresses, so what they point to is not captured.
    template <class... A>
    void operator()(A... args) const {
        if (testing::Recorder* recorder = gRecorder.load()) recorder->Log(name, {AsArg(args)...});
    }
};

template <class T>
T Zero() {
    // For void the body is empty; for a pointer result T{} is null.
    if constexpr (!std::is_void_v<T>) return T{};
}

// The null back end: answers without a context. Names count up so that
// generated objects differ; status queries report success.
GLuint NextName() {
    // Starts at 1 because GL reserves 0 for "no object". Every kind of object draws on this one
    // counter, so a texture and a shader never share a name.
    static std::atomic<GLuint> next{1};
    return next++;
}

void NullGen(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = NextName();
}

const Functions& NullFunctions() {
    static const Functions table = [] {
        Functions f;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Parameters are ignored, so an output buffer keeps what the caller had in it unless an entry is
// replaced below.
#define HOSTKIT_GL_NULL(result, name, params, args) f.name = [] params -> result { return Zero<result>(); };
        // Fills every entry first; the assignments after it override some and must stay below.
        HOSTKIT_GL_FUNCTIONS(HOSTKIT_GL_NULL)
#undef HOSTKIT_GL_NULL
#pragma GCC diagnostic pop
        f.glGenTextures = f.glGenFramebuffers = f.glGenRenderbuffers = f.glGenFramebuffersOES =
            f.glGenRenderbuffersOES = &NullGen;
        f.glCreateProgram = [] { return NextName(); };
        f.glCreateShader = [](GLenum) { return NextName(); };
        f.glCheckFramebufferStatus = f.glCheckFramebufferStatusOES = [](GLenum) -> GLenum {
            return GL_FRAMEBUFFER_COMPLETE;
        };
        f.glGetShaderiv = [](GLuint, GLenum, GLint* params) { *params = 1; };
        f.glGetProgramiv = [](GLuint, GLenum, GLint* params) { *params = 1; };
        // A query of GL_RENDERBUFFER_BINDING therefore gives 0, which makes
        // Context::PresentRenderbuffer return false on this back end.
        f.glGetIntegerv = [](GLenum pname, GLint* data) { *data = pname == GL_MAX_TEXTURE_SIZE ? 2048 : 0; };
        f.glGetString = [](GLenum) { return reinterpret_cast<const GLubyte*>(""); };
        return f;
    }();
    return table;
}

const Functions& Backend(testing::Recorder::Backend backend) {
    return backend == testing::Recorder::Backend::Null ? NullFunctions() : RealFunctions();
}

// The recording table: log, then call the back end of the installed recorder.
const Functions& RecordingFunctions() {
    static const Functions table = [] {
        Functions f;
// The call is logged before it is forwarded. Pointers copied out of this table, as
// FramebufferFunctionsFor does, can outlive the recorder; with none installed they log nothing and
// reach the real functions.
#define HOSTKIT_GL_RECORD(result, name, params, args)                          \
    f.name = [] params -> result {                                             \
        Logger{#name} args;                                                    \
        testing::Recorder* recorder = gRecorder.load();                        \
        return Backend(recorder ? recorder->backend() : testing::Recorder::Backend::Real).name args; \
    };
        HOSTKIT_GL_FUNCTIONS(HOSTKIT_GL_RECORD)
#undef HOSTKIT_GL_RECORD
        return f;
    }();
    return table;
}

} // namespace

const Functions& Fn() {
    // Acquire pairs with the release store in Recorder's constructor: a thread that sees the
    // recording table also sees the recorder stored before it.
    const Functions* active = gActive.load(std::memory_order_acquire);
    return active ? *active : RealFunctions();
}

namespace testing {

Recorder::Recorder(Backend backend) : mBackend(backend) {
    RecordingFunctions();
    gRecorder.store(this);
    gActive.store(&RecordingFunctions(), std::memory_order_release);
}

Recorder::~Recorder() {
    // Reverse of the constructor: the table is withdrawn before the recorder it logs to.
    gActive.store(nullptr, std::memory_order_release);
    gRecorder.store(nullptr);
}

void Recorder::Log(const char* name, std::vector<double> args) {
    // GL calls may come from several threads, so mCalls is touched only under the lock.
    std::lock_guard lock(mMutex);
    mCalls.push_back({name, std::move(args)});
}

std::vector<Recorder::Call> Recorder::Calls() const {
    std::lock_guard lock(mMutex);
    return mCalls;
}

std::vector<Recorder::Call> Recorder::Calls(std::string_view name) const {
    std::lock_guard lock(mMutex);
    std::vector<Call> out;
    // Names must match whole: "glClear" does not pick up glClearColor.
    for (const Call& call : mCalls)
        if (call.name == name) out.push_back(call);
    return out;
}

size_t Recorder::Count(std::string_view name) const { return Calls(name).size(); }

void Recorder::Clear() {
    std::lock_guard lock(mMutex);
    mCalls.clear();
}

} // namespace testing
} // namespace hostkit::gl
