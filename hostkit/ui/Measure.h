#pragma once

#include <string>

// Text measuring for labels and text views: DejaVu faces through FreeType, at
// one pixel per point.
namespace hostkit::ui {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct Font {
    std::string name; // "DejaVuSans", "DejaVuSans-Bold" ...; other names fall back on DejaVu (Fonts.h)
    double pointSize = 17.0;
    bool operator==(const Font&) const = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
};

// The size the text needs in the font: wrapped to width at word (WordWrap)
// or character (CharWrap) boundaries, one line per paragraph otherwise.
// Line breaks in the text always start a new line. Zero for no text; zero
// as well when the font cannot be loaded.
Size MeasureText(const std::string& text, const Font& font, LineBreakMode mode, double width);

} // namespace hostkit::ui
