/*
 * Turns a string, a style and a box into a pango layout that can be measured and drawn in points.
 * The constructor does the work in order: the text is cut and repaired, the font name is mapped to
 * a DejaVu family, then wrapping, ellipsis and box size follow from the line break mode. Measuring
 * and drawing both add the same horizontal offset, so the boxes reported match what is painted.
 * The layouts share one pango context, built on first use.
 */
#include "hostkit/ui/TextLayout.h"

#include "hostkit/ui/Painter.h"

#include <cmath>

namespace hostkit::ui::text {

namespace {

constexpr size_t kMaxTextBytes = 16384;

// One pango context for every layout, with unhinted metrics so that a text
// measures the same at every scale it is drawn at.
PangoContext* SharedContext() {
    static PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        // Pango would otherwise round glyph positions to whole units, and the rounding would make
        // widths depend on the scale.
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return context;
}

// Cuts first and validates second, because the cut can itself split a character. The result is
// valid UTF-8, as pango requires.
std::string CheckedText(const std::string& text) {
    std::string checked = text.size() > kMaxTextBytes ? text.substr(0, kMaxTextBytes) : text;
    if (checked.size() < text.size())
        paint::LogOnce("hostkit ui: a text of " + std::to_string(text.size()) + " bytes is drawn cut to " +
                       std::to_string(kMaxTextBytes));
    const char* end = nullptr;
    // On failure end points at the first bad byte. With a three-byte character starting at byte
    // 16383, the cut leaves 1 byte of it; 1 is below 4 and glib answers -2 for an incomplete
    // character, so nothing is logged. The leftover byte is still replaced below.
    if (!g_utf8_validate(checked.data(), static_cast<gssize>(checked.size()), &end)) {
        // A cut through a character is the cut's doing, not the text's.
        const bool cutOnly = checked.size() < text.size() && checked.size() - size_t(end - checked.data()) < 4 &&
                             g_utf8_get_char_validated(end, -1) == static_cast<gunichar>(-2);
        if (!cutOnly)
            paint::LogOnce("hostkit ui: a text that is not UTF-8 is drawn with its bad bytes replaced");
        gchar* valid = g_utf8_make_valid(checked.data(), static_cast<gssize>(checked.size()));
        checked = valid;
        g_free(valid);
    }
    return checked;
}

Rect ToRect(const PangoRectangle& r) {
    return {float(r.x) / PANGO_SCALE, float(r.y) / PANGO_SCALE, float(r.width) / PANGO_SCALE,
            float(r.height) / PANGO_SCALE};
}

} // namespace

// The caller owns the result and frees it with pango_font_description_free. Names are matched by
// case-sensitive substring, monospace before serif: "Courier-BoldOblique" gives DejaVu Sans Mono,
// bold and oblique.
PangoFontDescription* Describe(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    const std::string& n = font.name;
    const char* family = n.find("Mono") != std::string::npos || n.find("Courier") != std::string::npos ? "DejaVu Sans Mono"
                         : n.find("Serif") != std::string::npos || n.find("Times") != std::string::npos ? "DejaVu Serif"
                                                                                                         : "DejaVu Sans";
    pango_font_description_set_family(d, family);
    if (n.find("Bold") != std::string::npos)
        pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
    if (n.find("Oblique") != std::string::npos || n.find("Italic") != std::string::npos)
        pango_font_description_set_style(d, PANGO_STYLE_OBLIQUE);
    const double size = std::isfinite(font.pointSize) && font.pointSize > 0 && font.pointSize <= 4096 ? font.pointSize : 17;
    // An absolute size is in device units, so the font map's resolution does not scale it.
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    return d;
}

Layout::Layout(const std::string& text, const Style& style, double width, double height)
    : mLayout(pango_layout_new(SharedContext())) {
    const std::string checked = CheckedText(text);
    // Pango copies the text and, below, the font description, so both locals may go when the
    // constructor ends.
    pango_layout_set_text(mLayout, checked.data(), static_cast<int>(checked.size()));
    PangoFontDescription* font = Describe(style.font);
    pango_layout_set_font_description(mLayout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(mLayout, style.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                        : style.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                  : PANGO_ALIGN_LEFT);
    // Without a width pango neither wraps nor ellipsizes. Clip leaves it unset on purpose, which
    // is why its alignment is worked out by hand at the end.
    const bool bounded = std::isfinite(width) && width > 0;
    if (bounded && style.lineBreak != LineBreakMode::Clip)
        pango_layout_set_width(mLayout, static_cast<int>(width * PANGO_SCALE));
    const bool boundedHeight = std::isfinite(height) && height > 0;
    switch (style.lineBreak) {
    case LineBreakMode::WordWrap:
    case LineBreakMode::CharWrap:
        pango_layout_set_wrap(mLayout, style.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        // In a box of bounded height, the lines that fit; the last one shown
        // ends in an ellipsis when text is left out.
        if (boundedHeight) {
            pango_layout_set_ellipsize(mLayout, PANGO_ELLIPSIZE_END);
            // A positive height is a limit in pango units: 40 points become 40960. Pango shows at
            // least one line even when the limit is lower.
            pango_layout_set_height(mLayout, static_cast<int>(height * PANGO_SCALE));
        }
        break;
    case LineBreakMode::Clip: break;
    case LineBreakMode::TruncateHead:
    case LineBreakMode::TruncateTail:
    case LineBreakMode::TruncateMiddle:
        pango_layout_set_wrap(mLayout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(mLayout, style.lineBreak == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                                            : style.lineBreak == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                               : PANGO_ELLIPSIZE_END);
        // At least one line, however low the box; unbounded, one line a paragraph.
        if (boundedHeight)
            pango_layout_set_height(mLayout, static_cast<int>(height * PANGO_SCALE));
        break;
    }
    // Unwrapped text aligns in its box as a whole.
    if (bounded && style.lineBreak == LineBreakMode::Clip && style.alignment != TextAlignment::Left) {
        // The offset is still 0 here, so this is the plain text width. In a box 100 wide, a text
        // of 60 moves by 20 when centred and by 40 when right-aligned; a text of 140 centred moves
        // by -20 and overhangs both sides equally.
        const double spare = width - Logical().w;
        mOffsetX = style.alignment == TextAlignment::Center ? spare / 2 : spare;
    }
}

Layout::~Layout() { g_object_unref(mLayout); }

// Only x is shifted, since the offset is horizontal; y and the size come straight from pango.
Rect Layout::Extents(bool ink) const {
    PangoRectangle inked, logical;
    pango_layout_get_extents(mLayout, &inked, &logical);
    Rect r = ToRect(ink ? inked : logical);
    r.x += float(mOffsetX);
    return r;
}

Rect Layout::Ink() const { return Extents(true); }

Rect Layout::Logical() const { return Extents(false); }

void Layout::Show(cairo_t* cr, double x, double y) const {
    cairo_move_to(cr, x + mOffsetX, y);
    pango_cairo_show_layout(cr, mLayout);
}

} // namespace hostkit::ui::text
