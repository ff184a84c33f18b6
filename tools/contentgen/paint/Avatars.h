#pragma once

#include "tools/contentgen/Paint.h"

namespace contentgen {

// The number of distinct profile pictures.
constexpr int kAvatars = 30;

// Profile picture n (0 to kAvatars - 1) filling the canvas: a character or an
// emblem (a cat, an owl, a planet, a jewel ...) on a background of its own
// hue, lit from the upper left (content/STYLE.md).
void DrawAvatar(Canvas& c, int n);

} // namespace contentgen
