#pragma once

#include <cstdint>

#include "hostkit/gl/Gl.h"

struct SDL_Window;

// What hostkit's GL files ask of the X server, in types of their own. Only
// XServer.cpp includes X11's headers, whose macros (None, Always, Bool,
// Status ...) would break names of ours in any header read after them.
namespace hostkit::gl::detail {

// The X server's connection EGL works on: one of our own, opened once and
// held for the process. On a connection of its own Mesa's X11 platform
// connects and disconnects again for each driver it tries, and an X server
// that loses its last client resets, dropping or refusing the connections
// that come while it does: the display then started without the X server
// (no window could be drawn). Null when the server cannot be reached.
void* XServer();

// The X11 window of an SDL window, or 0 when it is not an X11 window.
uintptr_t XWindowOf(SDL_Window* window);

// What the X server shows in the window, read only once the server has it
// mapped at width x height and whole on the screen (the server answers any
// other read with an error); empty otherwise.
testing::Frame ReadXWindow(SDL_Window* window, int width, int height);

} // namespace hostkit::gl::detail
