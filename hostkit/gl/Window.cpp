// Windowed presents: a context of the window's own draws the presented
// renderbuffer (an EGL image of it, so no pixel is copied through memory)
// into an EGL window surface on the SDL window, blends the platform's views
// over it from a texture that is uploaded only when they change, and swaps.
// Where that cannot be made (no X server display, no window config, no EGL
// images, no window surface), the window shows read-back copies of the
// frames on its SDL surface instead.

#include "hostkit/gl/Window.h"

#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "hostkit/fault/Fault.h"
#include "hostkit/gl/XServer.h"
#include "hostkit/host/Mode.h"
#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Render.h"

namespace hostkit::gl {

namespace {

// The extension entry points the window uses.
struct Extensions {
    PFNEGLCREATEIMAGEKHRPROC createImage = nullptr;
    PFNEGLDESTROYIMAGEKHRPROC destroyImage = nullptr;
    PFNGLEGLIMAGETARGETTEXTURE2DOESPROC imageTargetTexture = nullptr;

    bool complete() const { return createImage && destroyImage && imageTargetTexture; }
};

const Extensions& Ext() {
    static const Extensions extensions{
        reinterpret_cast<PFNEGLCREATEIMAGEKHRPROC>(eglGetProcAddress("eglCreateImageKHR")),
        reinterpret_cast<PFNEGLDESTROYIMAGEKHRPROC>(eglGetProcAddress("eglDestroyImageKHR")),
        reinterpret_cast<PFNGLEGLIMAGETARGETTEXTURE2DOESPROC>(eglGetProcAddress("glEGLImageTargetTexture2DOES"))};
    return extensions;
}

// One textured quad: `place` is its lower left corner and size in clip
// space, `texels` the texture coordinates at that corner and their step
// across the quad. The views' layer holds cairo's words (blue in the first
// byte) and is premultiplied: it is drawn with its red and blue swapped.
const char* const kVertexShader = R"(
attribute vec2 corner;
uniform vec4 place;
uniform vec4 texels;
varying highp vec2 uv;
void main() {
    gl_Position = vec4(place.xy + corner * place.zw, 0.0, 1.0);
    uv = texels.xy + corner * texels.zw;
})";
const char* const kFragmentShader = R"(
varying highp vec2 uv;
uniform sampler2D picture;
uniform bool layer;
void main() {
    lowp vec4 c = texture2D(picture, uv);
    gl_FragColor = layer ? c.bgra : c;
})";

struct Shown {
    std::mutex mutex;
    SDL_Window* window = nullptr;
    bool failed = false; // no window could be made: not asked again
    int width = 0, height = 0;

    // What the window holds on the display the contexts are made on.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    GLuint program = 0, frameTexture = 0, layerTexture = 0;
    GLint place = -1, texels = -1, layer = -1;
    bool copies = false; // no surface, context or image: read-back copies are shown

    // The renderbuffer the frame texture shows, through its image.
    EGLImageKHR image = EGL_NO_IMAGE_KHR;
    EGLContext imageContext = EGL_NO_CONTEXT;
    GLuint imageRenderbuffer = 0;
    int imageW = 0, imageH = 0;
    bool imageInTexture = false; // the frame texture shows the image

    // The views over the frame and the size of the texture that holds them.
    ui::ScreenLayer views;
    int layerW = 0, layerH = 0;

    void DropImage() {
        if (image != EGL_NO_IMAGE_KHR) Ext().destroyImage(display, image);
        image = EGL_NO_IMAGE_KHR;
        imageContext = EGL_NO_CONTEXT;
        imageInTexture = false;
    }

    // Everything on the display goes; the SDL window stays for the process.
    void EndDisplay() {
        DropImage();
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        context = EGL_NO_CONTEXT;
        surface = EGL_NO_SURFACE;
        display = EGL_NO_DISPLAY;
        config = nullptr;
        program = frameTexture = layerTexture = 0;
        views = {};
        layerW = layerH = 0;
        copies = false;
    }
};

Shown& TheWindow() {
    static Shown shown;
    return shown;
}

// The window cannot draw the renderbuffers on this display: from now on it
// shows copies read back from them.
void ShowCopies(Shown& shown, const std::string& why) {
    if (shown.copies) return;
    shown.copies = true;
    log::Write(log::Stream::Err, "hostkit: the window shows read-back copies of the frames: " + why);
}

// The config of the window's surface: ES 2.0, eight bits a colour and no
// alpha, so that its visual is the screen's own.
EGLConfig WindowConfig(EGLDisplay display) {
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                              EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                              EGL_BLUE_SIZE,    8,              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1) return nullptr;
    return config;
}

SDL_Window* WindowFor(Shown& shown, int width, int height) {
    if (shown.window == nullptr && !shown.failed) {
        // A copy goes onto the window's surface in plain memory: a GL-backed
        // one would fight the EGL context current on this thread.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The window takes the visual the surface's config draws in.
        EGLint visual = 0;
        if (shown.config && eglGetConfigAttrib(shown.display, shown.config, EGL_NATIVE_VISUAL_ID, &visual))
            SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            shown.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
        if (shown.window == nullptr) {
            shown.failed = true;
            log::Write(log::Stream::Err, std::string("hostkit: no window could be made: ") + SDL_GetError());
            return nullptr;
        }
    } else if (shown.window != nullptr && (shown.width != width || shown.height != height)) {
        SDL_SetWindowSize(shown.window, width, height);
        SDL_SetWindowPosition(shown.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED); // kept on the screen
    }
    shown.width = width;
    shown.height = height;
    return shown.window;
}

GLuint Compile(const Functions& gl, GLenum type, const char* source) {
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

GLuint MakeTexture(const Functions& gl) {
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The window's program and textures, made once its context is current.
bool MakeDrawing(Shown& shown) {
    const Functions& gl = detail::RealFunctions();
    const GLuint vertex = Compile(gl, GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) return false;
    shown.program = gl.glCreateProgram();
    gl.glAttachShader(shown.program, vertex);
    gl.glAttachShader(shown.program, fragment);
    gl.glBindAttribLocation(shown.program, 0, "corner");
    gl.glLinkProgram(shown.program);
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint linked = 0;
    gl.glGetProgramiv(shown.program, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    gl.glUseProgram(shown.program);
    shown.place = gl.glGetUniformLocation(shown.program, "place");
    shown.texels = gl.glGetUniformLocation(shown.program, "texels");
    shown.layer = gl.glGetUniformLocation(shown.program, "layer");
    gl.glUniform1i(gl.glGetUniformLocation(shown.program, "picture"), 0);
    static const GLfloat kCorners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    gl.glEnableVertexAttribArray(0);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the layer is premultiplied
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    shown.frameTexture = MakeTexture(gl);
    shown.layerTexture = MakeTexture(gl);
    eglSwapInterval(shown.display, 0); // the display link paces the frames
    return true;
}

// The window, and its surface and context on the display, made on first
// use; false when no window can be made. Where the window cannot draw the
// renderbuffers itself it is left to show copies.
bool Ready(Shown& shown, const detail::PresentedRenderbuffer& presented) {
    if (shown.display != presented.display) {
        shown.EndDisplay();
        shown.display = presented.display;
        shown.config = WindowConfig(presented.display);
    }
    if (shown.copies) return true;
    if (shown.surface != EGL_NO_SURFACE) return WindowFor(shown, presented.width, presented.height) != nullptr;
    if (!shown.config || !Ext().complete()) {
        ShowCopies(shown, "the display has no window config or no EGL images");
        return true;
    }
    SDL_Window* window = WindowFor(shown, presented.width, presented.height);
    if (window == nullptr) return false;
    const uintptr_t xWindow = detail::XWindowOf(window);
    if (xWindow == 0) {
        ShowCopies(shown, "the window is not an X11 window");
        return true;
    }
    if (fault::Hit("gl.windowsurface")) {
        ShowCopies(shown, "no window surface (a fault)");
        return true;
    }
    shown.surface = eglCreateWindowSurface(shown.display, shown.config,
                                           static_cast<EGLNativeWindowType>(xWindow), nullptr);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    shown.context = eglCreateContext(shown.display, shown.config, EGL_NO_CONTEXT, contextAttribs);
    if (shown.surface == EGL_NO_SURFACE || shown.context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(shown.display, shown.surface, shown.surface, shown.context) || !MakeDrawing(shown)) {
        const std::string error = std::to_string(eglGetError());
        shown.EndDisplay();
        shown.display = presented.display;
        eglMakeCurrent(presented.display, presented.surface, presented.surface, presented.context);
        ShowCopies(shown, "no window surface, context or program (EGL error " + error + ")");
    }
    return true;
}

// The image of the presented renderbuffer, made while its context is current.
bool ImageOf(Shown& shown, const detail::PresentedRenderbuffer& presented) {
    if (shown.image != EGL_NO_IMAGE_KHR && shown.imageContext == presented.context &&
        shown.imageRenderbuffer == presented.renderbuffer && shown.imageW == presented.width &&
        shown.imageH == presented.height)
        return true;
    shown.DropImage();
    const EGLint attribs[] = {EGL_IMAGE_PRESERVED_KHR, EGL_TRUE, EGL_NONE};
    shown.image = Ext().createImage(presented.display, presented.context, EGL_GL_RENDERBUFFER_KHR,
                                    reinterpret_cast<EGLClientBuffer>(uintptr_t(presented.renderbuffer)), attribs);
    if (shown.image == EGL_NO_IMAGE_KHR) {
        ShowCopies(shown, "no EGL image of the renderbuffer (EGL error " + std::to_string(eglGetError()) + ")");
        return false;
    }
    shown.imageContext = presented.context;
    shown.imageRenderbuffer = presented.renderbuffer;
    shown.imageW = presented.width;
    shown.imageH = presented.height;
    return true;
}

// In the window's context: the frame, the views' layer over it, the swap.
void Draw(Shown& shown, bool viewsChanged) {
    const Functions& gl = detail::RealFunctions();
    const float w = float(shown.width), h = float(shown.height);
    const auto set = [&gl](GLint uniform, float x, float y, float z, float v) {
        const GLfloat values[4] = {x, y, z, v};
        gl.glUniform4fv(uniform, 1, values);
    };
    gl.glViewport(0, 0, shown.width, shown.height);
    gl.glBindTexture(GL_TEXTURE_2D, shown.frameTexture);
    if (!shown.imageInTexture) {
        Ext().imageTargetTexture(GL_TEXTURE_2D, shown.image);
        shown.imageInTexture = true;
    }
    gl.glUniform1i(shown.layer, 0);
    set(shown.place, -1, -1, 2, 2);
    set(shown.texels, 0, 0, 1, 1); // GL's rows run up, as the window's
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    const ui::ScreenLayer& views = shown.views;
    if (!views.empty()) {
        gl.glBindTexture(GL_TEXTURE_2D, shown.layerTexture);
        if (viewsChanged && views.width == shown.layerW && views.height == shown.layerH) {
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, views.width, views.height, GL_RGBA, GL_UNSIGNED_BYTE,
                               views.argb.data());
        } else if (viewsChanged) {
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, views.width, views.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            views.argb.data());
            shown.layerW = views.width;
            shown.layerH = views.height;
        }
        gl.glUniform1i(shown.layer, 1);
        set(shown.place, -1 + 2 * float(views.x) / w, 1 - 2 * float(views.y + views.height) / h,
                       2 * float(views.width) / w, 2 * float(views.height) / h);
        set(shown.texels, 0, 1, 1, -1); // the layer's rows run down
        gl.glEnable(GL_BLEND);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.glDisable(GL_BLEND);
    }
    eglSwapBuffers(shown.display, shown.surface);
}

} // namespace

namespace detail {

void EndWindowDisplay(EGLDisplay display) {
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    if (shown.display == display) shown.EndDisplay();
}

bool ShowInWindow(const PresentedRenderbuffer& presented) {
    if (host::Headless() || presented.width <= 0 || presented.height <= 0) return true;
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    if (!Ready(shown, presented)) return true;
    if (shown.copies) return false;
    // The frame is drawn whole before the window's context reads it.
    detail::RealFunctions().glFinish();
    if (!ImageOf(shown, presented)) return false;
    bool viewsChanged = false;
    if (&runloop::RunLoop::Current() == &runloop::RunLoop::Main())
        viewsChanged = ui::DrawScreenLayer(presented.width, presented.height, shown.views);
    if (eglMakeCurrent(shown.display, shown.surface, shown.surface, shown.context)) Draw(shown, viewsChanged);
    eglMakeCurrent(presented.display, presented.surface, presented.surface, presented.context);
    return true;
}

void ShowAgainInWindow() {
    if (host::Headless()) return;
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    if (shown.copies || shown.surface == EGL_NO_SURFACE || shown.image == EGL_NO_IMAGE_KHR) return;
    const bool viewsChanged = ui::DrawScreenLayer(shown.width, shown.height, shown.views);
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
    if (eglMakeCurrent(shown.display, shown.surface, shown.surface, shown.context)) Draw(shown, viewsChanged);
    if (context != EGL_NO_CONTEXT)
        eglMakeCurrent(display, draw, read, context);
    else
        eglMakeCurrent(shown.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void ShowCopyInWindow(const testing::Frame& frame) {
    if (host::Headless() || frame.empty()) return;
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    SDL_Window* window = WindowFor(shown, frame.width, frame.height);
    if (window == nullptr) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w < frame.width || surface->h < frame.height) return;
    SDL_ConvertPixels(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(), frame.width * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(window);
}

void ForgetRenderbuffers(EGLContext context) {
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    if (shown.imageContext == context) shown.DropImage();
}

} // namespace detail

namespace testing {

bool WindowSize(int& width, int& height) {
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    if (shown.window == nullptr) return false;
    SDL_GetWindowSize(shown.window, &width, &height);
    return true;
}

Frame WindowPixels() {
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    return detail::ReadXWindow(shown.window, shown.width, shown.height);
}

} // namespace testing
} // namespace hostkit::gl
