#pragma once

#include <memory>
#include <string>

#include "tools/contentgen/Fonts.h"
#include "tools/contentgen/Paint.h"
#include "tools/contentgen/ResourceList.h"

namespace contentgen {

// The gem colours in gem order: red, white, green, yellow, purple, orange, blue.
constexpr int kGemColours = 7;
int GemColourIndex(const std::string& name); // -1 for an unknown name
// The outline of gem colour c turned to rotation cel `cel` of 20, centred
// in a cell of the given size (pixels).
Sdf GemShape(int colour, int cel, float cell);
// Distance from the cell's centre to that outline in the direction `angle`
// (radians, y pointing down as in the images), in the cell's units.
float GemOutlineRadius(int colour, int cel, float angle, float cell);

// Draws the image of a resource at an art resolution (768 halves every
// 1536-art size), its lettering set in the faces; null with the reason when
// its style is unknown.
std::unique_ptr<Canvas> DrawImage(const Resource& res, const ResourceList& list, int artRes, const FontFaces& faces,
                                  std::string* error);

// The store's price ribbon "ribon" at pixels per point scale: a red band
// with notched ends that lie within its caps of 8 points; its middle is the
// same in every column, so it stretches under any price text.
Canvas PriceRibbon(int scale);

} // namespace contentgen
