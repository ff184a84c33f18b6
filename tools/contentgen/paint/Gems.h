#pragma once

#include "tools/contentgen/Paint.h"

// The gems and the special pieces' own pictures.
namespace contentgen {

// A cut gem in the cell at (x0, y0): its outline `body` (the board's gem
// shape), a table facet and crown facets from the table to the rim, each lit
// by its own normal from the upper left as the shape turns (`turn` radians,
// `sides` the outline's), a thin dark rim, a specular spot and a small
// four-point glint. The colour is given as hue, saturation and value.
void DrawCutGem(Canvas& c, const Sdf& body, float x0, float y0, float cell, int sides, float angle, float hue, float sat,
                float val);

// A glint of the resting sparkle: a four-point star round a bright core,
// cel `cel` of `cels` (it grows to its peak half way and fades again, turning).
void DrawGlint(Canvas& c, float x0, float y0, float w, float h, int cel, int cels);

// The hypercube: a glass cube with a smaller cube inside turning the other
// way, cel `cel` of `cels` turning it a quarter round; `lit` brightens it.
void DrawHypercube(Canvas& c, float x0, float y0, float size, int cel, int cels, bool lit);

// A ring of light whose colour runs round the spectrum, turned a step per cel.
void DrawRainbowGlow(Canvas& c, float x0, float y0, float size, int cel, int cels);

} // namespace contentgen
