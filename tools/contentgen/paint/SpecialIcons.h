#pragma once

#include <string>

#include "tools/contentgen/Paint.h"

namespace contentgen {

// The pictures of the special gems on the game-over stats and in the
// dialogs that name them.
enum class SpecialIcon { Flame, Star, Hypercube, Time };

// The icon a resource names ("flame", "star", "hypercube", "time"); false
// for another name.
bool SpecialIconNamed(const std::string& name, SpecialIcon* icon);

// The icon filling the size x size square at (x0, y0), over transparency.
void DrawSpecialIcon(Canvas& c, SpecialIcon icon, float x0, float y0, float size);

} // namespace contentgen
