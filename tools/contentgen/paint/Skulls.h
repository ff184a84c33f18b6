#pragma once

#include "tools/contentgen/Paint.h"

// Poker's skulls (the pay table's, the skull bar's, the coin's face) and the
// slash that busts them.
namespace contentgen {

// The skull's silhouette, `size` pixels across, centred on (cx, cy), narrowed
// across by squeeze (1: seen face on).
Sdf SkullShape(float cx, float cy, float size, float squeeze = 1);

// A cartoon skull in bone over the silhouette: a round cranium over the
// cheeks, two dark eye sockets, a nose and a row of teeth, lit from the upper
// left and outlined in a dark brown.
void DrawSkull(Canvas& c, float cx, float cy, float size, float squeeze = 1);

// A blade's cut through the w x h image: a straight stroke rising from the
// lower left to the upper right, thickest near its pointed head and trailing
// a long thin tail.
Sdf SlashShape(float w, float h);

// The cut in the hue: its leading edge white, its body the hue, inside a
// faint glow of the hue and a thin dark rim.
void DrawSlash(Canvas& c, float w, float h, float hue);

// The shade the cut throws, drawn apart so that it can lie below it: the same
// stroke in soft black.
void DrawSlashShadow(Canvas& c, float w, float h);

} // namespace contentgen
