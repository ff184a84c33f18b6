#pragma once

#include "hostkit/gl/Egl.h"

// The window presents show in when the host runs windowed. It is drawn
// by GL: an EGL window surface on the SDL window, on the display of the X
// server the window lives on (the contexts' display then), with a context of
// its own that draws the presented renderbuffer and the platform's views
// over it, then swaps. Where that cannot start, the window shows copies of
// the frames read back.
namespace hostkit::gl::detail {

// Lets go of what the window holds on the display (its surface, context,
// textures and images); called before the display ends.
void EndWindowDisplay(EGLDisplay display);

// A renderbuffer being presented: bound and current in `context`, whose own
// surface is `surface`.
struct PresentedRenderbuffer {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    GLuint renderbuffer = 0;
    int width = 0;
    int height = 0;
};

// Shows the renderbuffer in the window, made on first use at its size and
// resized with it, with the platform's views over it (main thread only for
// those), and swaps. The renderbuffer's context is current again after.
// Answers false when the window cannot draw renderbuffers itself (it does
// not start on this display, or broke): the caller then shows a copy read
// back (ShowCopyInWindow). Does nothing headless or when no window can be
// made.
bool ShowInWindow(const PresentedRenderbuffer& presented);
// Shows the last shown renderbuffer again with the platform's views over it
// as they are now (main thread only), while the game presents no frame; the
// context current before is current again after.
void ShowAgainInWindow();
// Shows a frame read back, with the views drawn over it where wanted, in the
// window through its SDL surface (made on first use at the frame's size and
// resized with it).
void ShowCopyInWindow(const testing::Frame& frame);
// The window stops reading the renderbuffers of the context: its storage is
// given anew or the context ends.
void ForgetRenderbuffers(EGLContext context);

} // namespace hostkit::gl::detail
