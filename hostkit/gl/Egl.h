#pragma once

#include <EGL/egl.h>

#include <atomic>

#include "hostkit/gl/Gl.h"

// What hostkit's GL files share inside: the EGL objects behind a context and
// the real entry points.
namespace hostkit::gl {

struct Context::Egl {
    EGLDisplay display = EGL_NO_DISPLAY; // held open while the context lives
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    std::atomic<bool> lost{false};
};

namespace detail {

// The resolved GL entry points, whatever table Fn() answers.
const Functions& RealFunctions();

} // namespace detail
} // namespace hostkit::gl
