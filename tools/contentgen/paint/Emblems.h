#pragma once

#include <string>

#include "tools/contentgen/Paint.h"

namespace contentgen {

// The picture of each game mode, shown inside its ball on the main menu.
enum class Emblem { Classic, Zen, DiamondMine, Poker, Lightning, Butterflies, IceStorm };

// The emblem a resource names ("classic", "zen", "diamondmine", "poker",
// "lightning", "butterflies", "icestorm"); false for another name.
bool EmblemNamed(const std::string& name, Emblem* emblem);

// The emblem `size` pixels across, centred on (cx, cy), over transparency.
void DrawEmblem(Canvas& c, Emblem emblem, float cx, float cy, float size);

} // namespace contentgen
