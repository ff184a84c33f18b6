#pragma once

// Text laid out by pango for the view renderer. Internal to the renderer's
// sources: it brings in pango's and cairo's headers.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "hostkit/ui/Controls.h"

namespace hostkit::ui::text {

struct Style {
    Font font;
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreak = LineBreakMode::WordWrap;
};

// One laid-out text in a box of width x height points (a height of 0 or
// less leaves the height unbounded). Wrapping follows the style's line
// break mode; in a box of bounded height the wrapping and the truncating
// modes show the lines that fit and end the last with an ellipsis when text
// is left out (the truncating modes cut at the start, middle or end); Clip
// keeps each paragraph on one line, cut by the box when drawn. Text that is
// not UTF-8 has its bad bytes replaced, and text over 16384 bytes is cut
// there, each with a log line (once a process).
class Layout {
public:
    Layout(const std::string& text, const Style& style, double width, double height);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    PangoLayout* Get() const { return mLayout; }
    // The ink and the logical boxes of the laid-out lines, in points from
    // the layout's top left.
    Rect Ink() const;
    Rect Logical() const;
    // Attributes over byte ranges of the text as given (after the checks).
    void SetAttributes(PangoAttrList* attributes) { pango_layout_set_attributes(mLayout, attributes); }
    // Draws at (x, y), the layout's top left, in the source colour of cr.
    void Show(cairo_t* cr, double x, double y) const;

private:
    // The ink or the logical extents, moved by the alignment offset.
    Rect Extents(bool ink) const;
    PangoLayout* mLayout = nullptr;
    double mOffsetX = 0; // aligns an unwrapped text in its box
};

// The pango font description for a font name and size: DejaVu Sans, Serif
// or Sans Mono as the name asks, bold when it says "Bold", oblique when it
// says "Oblique" or "Italic". Sizes outside (0, 4096] take 17 points.
PangoFontDescription* Describe(const Font& font);

} // namespace hostkit::ui::text
