#pragma once

#include <string>

#include "tools/contentgen/ResourceList.h"

// Image fonts rendered with FreeType: per layer a one-row sheet of white
// glyphs (coverage as alpha) beside a descriptor that maps the characters
// (ASCII 32-126, Latin-1 160-255) to their cells.
namespace contentgen {

struct FontFaces {
    std::string mRegular; // DejaVu Sans
    std::string mBold;    // DejaVu Sans Bold
};

// Writes the font's descriptor (its manifest path under the stage folder)
// and one sheet per layer beside it; false with the reason.
bool WriteFont(const Resource& res, int artRes, const FontFaces& faces, const std::string& stage, std::string* error);

} // namespace contentgen
