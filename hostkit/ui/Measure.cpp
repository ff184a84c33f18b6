/*
 * Walks the text once, adding up glyph advances and breaking lines greedily, with the font lock
 * held for as long as the face is in use.
 */
#include "hostkit/ui/Measure.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "hostkit/ui/Fonts.h"

#include <algorithm>
#include <cmath>

namespace hostkit::ui {

Size MeasureText(const std::string& text, const Font& font, LineBreakMode mode, double width) {
    if (text.empty())
        return {};
    auto lock = fonts::Lock();
    FT_Face face = fonts::SizedFace(font.name, font.pointSize);
    if (!face)
        return {};
    // FreeType gives this height in 64ths of a pixel: 1216 means 19.
    const double lineHeight = face->size->metrics.height / 64.0;
    const bool wrap = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap;

    int lines = 1;
    double lineWidth = 0.0, widest = 0.0;
    double wordWidth = 0.0; // the word being laid out on the current line
    for (char32_t cp : fonts::CodePoints(text)) {
        if (cp == '\n') {
            ++lines;
            widest = std::max(widest, lineWidth);
            lineWidth = wordWidth = 0.0;
            continue;
        }
        const double advance = fonts::Advance(face, cp);
        // A space never starts a line, and a character wider than the whole width still gets a
        // line of its own instead of leaving an empty one before it.
        if (wrap && lineWidth + advance > width && lineWidth > 0.0 && cp != ' ') {
            ++lines;
            widest = std::max(widest, lineWidth);
            // Word wrap moves the current word down whole when it fits a line.
            const bool moveWord = mode == LineBreakMode::WordWrap && wordWidth > 0.0 && wordWidth < lineWidth;
            // With width 50 and advances of 10, "abc def" breaks at "e": "d" moves down, so the
            // new line starts at 10.
            lineWidth = moveWord ? wordWidth : 0.0;
        }
        lineWidth += advance;
        wordWidth = cp == ' ' ? 0.0 : wordWidth + advance;
    }
    widest = std::max(widest, lineWidth);
    return {std::ceil(widest), std::ceil(lines * lineHeight)};
}

} // namespace hostkit::ui
