#pragma once

// The font a text is drawn in at a scale. A 3D device scales and tints what
// it draws, so the font itself serves and the drawing context keeps the
// scale. Software does not tint the images it scales: an image font drawn
// through a scaled context would lose its layer colours (an outline in any
// colour but white is dropped) and the context's colour and alpha. There the
// font's copy at the scale serves instead, drawing its glyphs at their size
// from scaled sheets, and the context's scale becomes 1.

#include <string>

#include "framework/foundation/Rect.h"
#include "framework/graphics/Graphics.h"

namespace Vilo {

// The font to draw in; *scale becomes what the context still scales by.
Font* FontAtScale(Graphics* g, Font* font, float* scale);

// Sets up g to write a line with its baseline at y, scaled by scale about
// (x, originY): g's font becomes the one to draw in (FontAtScale), g keeps
// what scale is left, and the baseline to write at, where the scale moves
// it, is returned. The layer colours are set on g's font after this call.
int ScaleLineAbout(Graphics* g, Font* font, float scale, float x, float originY, int y);

// Write text where and as large as g->WriteString and g->WriteWordWrapped
// write it under g's current scale (the same across and down), in software
// in the font's copy at the nearest 1/32 of that scale (FontAtScale), so that
// the layers keep the colours set or pushed on g's font. g's font and scale
// are left as they were.
void WriteScaledString(Graphics* g, const std::wstring& text, int x, int y, int width = -1, int justification = -1);
void WriteScaledWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text, int lineSpacing = -1,
                            int justification = -1);

} // namespace Vilo
