#pragma once

#include "hostkit/gl/Egl.h"

// The window presents show in when the host runs windowed. It is drawn
// by GL: an EGL window surface on the SDL window, on the display of the X
// server the window lives on (the contexts' display then), with a context of
// its own that draws the presented renderbuffer and the platform's views
// over it, then swaps.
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
// Does nothing headless or when no window can be made.
void ShowInWindow(const PresentedRenderbuffer& presented);
// Shows the last shown renderbuffer again with the platform's views over it
// as they are now (main thread only), while the game presents no frame; the
// context current before is current again after.
void ShowAgainInWindow();
// The window stops reading the renderbuffers of the context: its storage is
// given anew or the context ends.
void ForgetRenderbuffers(EGLContext context);

} // namespace hostkit::gl::detail
