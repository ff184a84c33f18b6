#pragma once

#include "hostkit/ui/Controls.h"

#include <optional>
#include <string>
#include <vector>

namespace terms {

// A colour as the user-interface kit gives it.
using Colour = hostkit::ui::Color;

// "rgb(r,g,b)" with each component × 255 cut toward zero (not clamped); a
// grey colour gives its grey three times; none for any other colour.
std::optional<std::string> cssRGBString(const Colour& colour);

} // namespace terms
