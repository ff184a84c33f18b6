#pragma once

// cairo drawing helpers for the view renderer. Internal to the renderer's
// sources: it brings in cairo's header.
#include <cairo.h>

#include <memory>
#include <string>

#include "hostkit/ui/Controls.h"

namespace hostkit::ui::paint {

// The colour as cairo's source, its alpha times alpha. A pattern colour has
// no components and paints a mid grey.
void SetColor(cairo_t* cr, const Color& colour, double alpha);
// A rectangle with corners rounded to radius (clamped to half the shorter side).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Fills the box and strokes a border of the width inside it.
void Box(cairo_t* cr, double w, double h, double radius, const std::optional<Color>& fill, double borderWidth,
         const Color& border, double alpha);

// An image file decoded once into a cairo surface; null, with a log line
// the first time, when the file is missing or does not decode.
cairo_surface_t* Decoded(const std::string& path);
// Draws the image scaled into the box; with cap insets (in the image's
// pixels) the border bands keep their size and the middle stretches.
void DrawImage(cairo_t* cr, const Image& image, double w, double h, double alpha);

// The spinning busy indicator: twelve spokes in a circle of the diameter,
// the brightest one turning with the clock.
void Spinner(cairo_t* cr, double cx, double cy, double diameter, const Color& colour, double alpha);

// Logs the line once for the life of the process (a view that cannot be
// drawn would say so on every frame).
void LogOnce(const std::string& line);

namespace testing {
// Forgets the decoded images.
void ForgetImages();
} // namespace testing

} // namespace hostkit::ui::paint
