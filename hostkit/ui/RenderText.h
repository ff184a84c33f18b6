#pragma once

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Measure.h"
#include "hostkit/ui/Png.h"

#include <string>

// Text rendered into a picture, as a button's look is rendered into an image
// context: DejaVu through FreeType (Fonts.h), optionally on a background
// stretched between fixed caps, at a number of pixels per point.
namespace hostkit::ui {

// A background that keeps its left and right caps and stretches its middle
// across; it is scaled to the picture's height.
struct NinePatch {
    Picture image;
    float imageScale = 1;  // pixels per point of the image
    float capLeft = 0;     // points
    float capRight = 0;    // points
};

struct TextPicture {
    Picture bitmap; // points × scale, rounded up
    Size points;
};

// The text in the font and colour, each line centred. Without a background
// the picture is as large as the text (MeasureText, one line per
// paragraph); with one it is as wide as the text plus padding and as high as
// the background. Scale 0 is the screen's. An empty picture when the face
// cannot be loaded, or when the font size is not positive or the picture
// would be empty or over 16384 pixels a side.
TextPicture RenderText(const Font& font, const std::string& text, const Color& colour,
                       const NinePatch* background = nullptr, float padding = 0, float scale = 0);

} // namespace hostkit::ui
