// The GL view: its layer, renderbuffer storage from the layer, presenting
// (into the window when the host runs windowed), and the frames tests and
// screenshots read back.

#include <algorithm>
#include <cstring>

#include "hostkit/fault/Fault.h"
#include "hostkit/gl/Composition.h"
#include "hostkit/gl/Gl.h"

namespace hostkit::gl {

FramebufferFunctions FramebufferFunctionsFor(Api api) {
    const Functions& gl = Fn();
    if (api == Api::ES1)
        return {gl.glBindFramebufferOES,         gl.glGenFramebuffersOES,      gl.glDeleteFramebuffersOES,
                gl.glBindRenderbufferOES,        gl.glGenRenderbuffersOES,     gl.glDeleteRenderbuffersOES,
                gl.glFramebufferRenderbufferOES, gl.glGetRenderbufferParameterivOES,
                gl.glRenderbufferStorageOES,     gl.glCheckFramebufferStatusOES};
    return {gl.glBindFramebuffer,         gl.glGenFramebuffers,          gl.glDeleteFramebuffers,
            gl.glBindRenderbuffer,        gl.glGenRenderbuffers,         gl.glDeleteRenderbuffers,
            gl.glFramebufferRenderbuffer, gl.glGetRenderbufferParameteriv, gl.glRenderbufferStorage,
            gl.glCheckFramebufferStatus};
}

namespace {

// glReadPixels of the bound read framebuffer into frame, rows turned
// top-down. The frame's storage is reused when it has the size already, so
// presenting the same size again allocates nothing.
void ReadBound(int x, int y, int w, int h, testing::Frame& frame) {
    if (w <= 0 || h <= 0) {
        frame = testing::Frame{};
        return;
    }
    frame.width = w;
    frame.height = h;
    frame.rgba.resize(size_t(w) * size_t(h) * 4);
    // RGBA rows are whole words, so GL's default pack alignment of 4 fits.
    Fn().glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    // Rows change places by blocks copied through a little room on the
    // stack: a byte-wise swap costs a windowed present, which reads every
    // frame, more than the read itself.
    const size_t row = size_t(w) * 4;
    uint8_t room[4096];
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
        uint8_t* upper = frame.rgba.data() + size_t(top) * row;
        uint8_t* lower = frame.rgba.data() + size_t(bottom) * row;
        for (size_t at = 0; at < row; at += sizeof room) {
            const size_t n = std::min(sizeof room, row - at);
            std::memcpy(room, upper + at, n);
            std::memcpy(upper + at, lower + at, n);
            std::memcpy(lower + at, room, n);
        }
    }
}

// The presented renderbuffer read back into frame, through a framebuffer of
// our own, so the caller's framebuffers and their bindings stay as they
// were.
void ReadRenderbuffer(const FramebufferFunctions& fb, GLuint renderbuffer, int w, int h, testing::Frame& frame) {
    GLint previous = 0;
    Fn().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    fb.genFramebuffers(1, &framebuffer);
    fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ReadBound(0, 0, w, h, frame);
    fb.bindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    fb.deleteFramebuffers(1, &framebuffer);
}

void DrainErrors() {
    while (Fn().glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

std::unique_ptr<View> View::Create(const Config& config) { return std::unique_ptr<View>(new View(config)); }

View::View(const Config& config) : mConfig(config) { SetScale(config.scale); }

void View::SetScale(float scale) {
    mConfig.scale = scale;
    mLayer.pixelW = int(float(mConfig.pointsW) * scale);
    mLayer.pixelH = int(float(mConfig.pointsH) * scale);
}

bool Context::RenderbufferStorageFromLayer(const Layer& layer) {
    if (fault::Hit("gl.storage") || Current() != this || layer.pixelW <= 0 || layer.pixelH <= 0) return false;
    const bool rgb565 = layer.format == Layer::Format::RGB565;
    DrainErrors();
    FramebufferFunctionsFor(mApi).renderbufferStorage(GL_RENDERBUFFER, rgb565 ? GL_RGB565_OES : GL_RGBA8_OES,
                                                      layer.pixelW, layer.pixelH);
    return Fn().glGetError() == GL_NO_ERROR;
}

bool Context::PresentRenderbuffer() {
    if (Current() != this) return false;
    const Functions& gl = Fn();
    const FramebufferFunctions fb = FramebufferFunctionsFor(mApi);
    GLint renderbuffer = 0, w = 0, h = 0;
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (renderbuffer == 0) return false;
    fb.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    fb.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
    // The frame goes to the driver now, as a swap sends it: a present that
    // neither reads the frame back nor shows it would otherwise leave the
    // driver holding every frame drawn since, all drawn at the next finish.
    gl.glFlush();
    detail::Composition::Get().Present(
        [&](testing::Frame& game) { ReadRenderbuffer(fb, GLuint(renderbuffer), w, h, game); });
    return true;
}

namespace testing {

uint32_t Frame::Argb(int x, int y) const {
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

Frame LastPresentedFrame() { return detail::Composition::Get().Shown(); }

int PresentCount() { return detail::Composition::Get().Count(); }

Frame ReadPixels(int x, int y, int w, int h) {
    if (!Context::Current()) return Frame{};
    Fn().glFinish();
    Frame frame;
    ReadBound(x, y, w, h, frame);
    return frame;
}

void KeepPresentedFrames(bool keep) { detail::Composition::Get().Keep(keep); }

void Reset() { detail::Composition::Get().Forget(); }

} // namespace testing
} // namespace hostkit::gl
