#pragma once

#include "hostkit/gl/Gl.h"

// The window presents show in when the host runs windowed: an SDL window
// whose surface takes each presented frame, read back from its renderbuffer
// with the platform's views drawn over it, and puts it on the screen (through
// shared memory where the X server offers it).
namespace hostkit::gl::detail {

// Shows the frame in the window, made on first use at the frame's size and
// resized with it. Does nothing headless or when no window can be made.
void ShowInWindow(const testing::Frame& frame);

} // namespace hostkit::gl::detail
