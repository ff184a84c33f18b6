#pragma once

#include "hostkit/gl/Gl.h"

// The window that shows presented frames when the host runs windowed. Main
// thread only.
namespace hostkit::gl::detail {

// Shows the frame in the window, made on first use at the frame's size and
// resized with it. Does nothing headless or when no window can be made.
void ShowInWindow(const testing::Frame& frame);

} // namespace hostkit::gl::detail
