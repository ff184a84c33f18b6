#pragma once

#include "hostkit/gl/Gl.h"

struct SDL_Window;

// What hostkit's GL files ask of the X server, in types of their own. Only
// XServer.cpp includes X11's headers, whose macros (None, Always, Bool,
// Status ...) would break names of ours in any header read after them.
namespace hostkit::gl::detail {

// What the X server shows in the window, read only once the server has it
// mapped at width x height and whole on the screen (the server answers any
// other read with an error); empty otherwise.
testing::Frame ReadXWindow(SDL_Window* window, int width, int height);

} // namespace hostkit::gl::detail
