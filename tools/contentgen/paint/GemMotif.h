#pragma once

#include "tools/contentgen/Paint.h"

namespace contentgen {

// A round brilliant seen from above, of radius r: an octagonal table, crown
// facets each lit by its own slope from the upper left, a dark rim, a
// specular spot and a four-point sparkle (the gem motif of the logo, the
// avatars and the pictures).
void DrawGemMotif(Canvas& c, float cx, float cy, float r, float hue, float sat);

// A four-point sparkle of the given reach: a thin cross of light with a glow.
void DrawSparkle(Canvas& c, float cx, float cy, float reach, float alpha = 1);

} // namespace contentgen
