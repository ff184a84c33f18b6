#pragma once

// OpenGL ES for the render devices: contexts (ES 1.1 and ES 2.0 side by side,
// share groups for a loading context), the GL view's layer, renderbuffer
// storage from the layer, presenting, and the table of GL entry points.
//
// Contexts run on EGL on Mesa's surfaceless platform: every context has a
// 1 x 1 pbuffer, and drawing goes to the framebuffer objects the caller
// makes, as on a device. Windowed, each present reads the frame back and
// shows it, with the platform's views over it, in an SDL window of the
// frame's size; headless, nothing is read back unless asked for
// (testing::KeepPresentedFrames). Entry points are
// resolved through eglGetProcAddress, never linked, so the ES 1.1 and the
// ES 2.0 libraries never clash; code above hostkit calls GL only through Fn().

// No ES 2.0 prototypes: a direct call fails to compile or link instead of
// bypassing the table.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/gl/GlFunctionList.h"

namespace hostkit::gl {

// One pointer per entry point, named after the GL function.
struct Functions {
#define HOSTKIT_GL_MEMBER(result, name, params, args) result(*name) params = nullptr;
    HOSTKIT_GL_FUNCTIONS(HOSTKIT_GL_MEMBER)
#undef HOSTKIT_GL_MEMBER
};

// The table every GL call goes through: the resolved entry points, or a
// recorder's table while one is installed. Resolved on first use.
const Functions& Fn();

enum class Api { ES1 = 1, ES2 = 2 };

// The framebuffer-object entry points of an API: the OES extension on ES 1.1,
// core on ES 2.0 (the enumerants are the same).
struct FramebufferFunctions {
    void (*bindFramebuffer)(GLenum, GLuint);
    void (*genFramebuffers)(GLsizei, GLuint*);
    void (*deleteFramebuffers)(GLsizei, const GLuint*);
    void (*bindRenderbuffer)(GLenum, GLuint);
    void (*genRenderbuffers)(GLsizei, GLuint*);
    void (*deleteRenderbuffers)(GLsizei, const GLuint*);
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void (*getRenderbufferParameteriv)(GLenum, GLenum, GLint*);
    void (*renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    GLenum (*checkFramebufferStatus)(GLenum);
};
FramebufferFunctions FramebufferFunctionsFor(Api api);

// The picture a view shows: its pixel size and format.
struct Layer {
    enum class Format { RGB565, RGBA8 };
    bool opaque = true;
    Format format = Format::RGB565;
    int pixelW = 0;
    int pixelH = 0;
};

namespace testing {
void SimulateContextLoss();
}

// One OpenGL ES context. It is current on at most one thread at a time.
class Context {
public:
    // A new context for the API, in share's share group when share is given
    // (share must be of the same API). Null when EGL cannot make one, for a
    // share of another API, and under the fault "gl.context".
    static std::unique_ptr<Context> Create(Api api, const Context* share = nullptr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes the context current on the calling thread. False under the fault
    // "gl.makecurrent", for a lost context, and while another thread has it.
    bool MakeCurrent();
    // Releases the context when it is current on the calling thread.
    void ClearCurrent();
    // The context current on the calling thread, or null.
    static Context* Current();

    Api api() const { return mApi; }
    bool IsLost() const;

    // Gives the renderbuffer bound in this context (which must be current)
    // storage of the layer's pixel size and format. False under the fault
    // "gl.storage", when the context is not current or GL refuses the size.
    bool RenderbufferStorageFromLayer(const Layer& layer);
    // Shows the renderbuffer bound in this context (which must be current):
    // in the window when the host runs windowed; the frame is kept where
    // asked for (testing::KeepPresentedFrames).
    bool PresentRenderbuffer();

    // State another layer keeps per context (its GL state caches); it lives
    // as long as the context.
    std::shared_ptr<void>& UserData() { return mUserData; }

private:
    friend void testing::SimulateContextLoss();
    struct Egl;
    Context(Api api, std::unique_ptr<Egl> egl);

    Api mApi;
    std::unique_ptr<Egl> mEgl;
    std::shared_ptr<void> mUserData;
};

// A view that shows GL drawing: its size in points, its content scale and
// the layer whose pixel size follows from both.
class View {
public:
    struct Config {
        int pointsW = 0;
        int pointsH = 0;
        float scale = 1.0f;
    };

    static std::unique_ptr<View> Create(const Config& config);

    int PointsW() const { return mConfig.pointsW; }
    int PointsH() const { return mConfig.pointsH; }
    float Scale() const { return mConfig.scale; }
    // Changes the content scale; the layer's pixel size becomes points x scale, truncated.
    void SetScale(float scale);
    Layer& layer() { return mLayer; }

private:
    explicit View(const Config& config);

    Config mConfig;
    Layer mLayer;
};

namespace testing {

// Pixels read back from GL: RGBA bytes, rows from the top of the picture down.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    // The pixel at (x, y), counted from the top left, as 0xAARRGGBB.
    uint32_t Argb(int x, int y) const;
};

// Whether presents keep their frame for LastPresentedFrame: each present
// then reads the renderbuffer back and draws the platform's views over it,
// the composite the window shows. Off in a process until asked for; Reset
// turns it on (tests read the frames they present).
void KeepPresentedFrames(bool keep);

// The last frame a context presented while frames were kept, and how many
// presents there were.
Frame LastPresentedFrame();
int PresentCount();

// Reads a rectangle of the framebuffer bound in the current context, after
// glFinish. (x, y) is GL's window position of the rectangle's lower left
// corner; the answer's rows run from the rectangle's top down.
Frame ReadPixels(int x, int y, int w, int h);

// Every live context is lost: its objects are gone, it is released where it
// is current on the calling thread, and MakeCurrent answers false from now on.
void SimulateContextLoss();

// Forgets the presented frames and the present count; presents keep their
// frames.
void Reset();

// The size of the window presents show in; false while there is none
// (headless, or nothing presented yet).
bool WindowSize(int& width, int& height);
// What the X server shows in that window now; empty while there is none.
Frame WindowPixels();

// While it lives, Fn() answers a table that logs every call (name and
// arguments) before it reaches the back end: the real GL functions, or a
// null back end that needs no context (names from counters, statuses that
// say success, zeros elsewhere). One recorder at a time.
class Recorder {
public:
    enum class Backend { Real, Null };

    struct Call {
        std::string name;
        std::vector<double> args; // pointers as their address
    };

    explicit Recorder(Backend backend = Backend::Real);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<Call> Calls() const;
    // The calls of one function, in order.
    std::vector<Call> Calls(std::string_view name) const;
    size_t Count(std::string_view name) const;
    void Clear();

    // Used by the recording table.
    void Log(const char* name, std::vector<double> args);
    Backend backend() const { return mBackend; }

private:
    Backend mBackend;
    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
};

} // namespace testing
} // namespace hostkit::gl
