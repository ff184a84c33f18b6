#pragma once

#include <string>

#include "tools/contentgen/Paint.h"

namespace contentgen {

// The game's name "Quorvin" as a logo (content/STYLE.md): gold lettering with
// a bevel, an extrusion and a dark outline, a gem for the dot of the "i".
enum class LogoLook {
    Title,  // the lettering alone, filling the canvas
    Stamp,  // the lettering on a polished plate in a gold frame
    Loader, // the lettering at the top, "Loading" at the centre (inside the progress ring)
};

// Draws the logo over the w x h box at (x, y) of the canvas with the bold face
// (a font file); false when the face does not load.
bool DrawLogo(Canvas& c, const std::string& boldFace, LogoLook look, float x, float y, float w, float h);

// A sign beside the logo (a registered mark ...): the text in cream with a
// dark outline, fitted into the box.
void DrawSign(Canvas& c, const std::string& boldFace, const std::u32string& text, float x, float y, float w, float h);

} // namespace contentgen
