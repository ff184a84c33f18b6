#include "game/ui/TextWrap.h"

#include "framework/graphics/Graphics.h"

namespace Vilo {

namespace {

int LineCount(Font* font, const std::wstring& text, int width) {
    Graphics g;
    g.SetFont(font);
    int lines = 0;
    g.GetWordWrappedHeight(width, text, -1, nullptr, &lines);
    return lines;
}

// Where the gap before the word that ends at or before end begins (a space
// or a line break), or npos when that word starts the text.
size_t GapBeforeWord(const std::wstring& text, size_t end) {
    const size_t last = end == std::wstring::npos ? end : text.find_last_not_of(L' ', end);
    return last == std::wstring::npos ? last : text.find_last_of(L" \n", last);
}

} // namespace

TextWrapping WrapKeepingLastWordCompany(Font* font, const std::wstring& text, int width) {
    const size_t gap = GapBeforeWord(text, text.size());
    if (font == nullptr || width <= 0 || gap == std::wstring::npos || text[gap] == L'\n') return {text, width};
    // The last word stands alone when the text without it takes a line less.
    const int lines = LineCount(font, text, width);
    const auto alone = [&](const std::wstring& wrapped, int at) {
        return LineCount(font, wrapped.substr(0, gap), at) < lines;
    };
    if (!alone(text, width)) return {text, width};
    // The line count only grows as the width narrows.
    int narrow = 1, wide = width;
    while (narrow < wide) {
        const int middle = narrow + (wide - narrow) / 2;
        if (LineCount(font, text, middle) == lines) wide = middle;
        else narrow = middle + 1;
    }
    if (!alone(text, wide)) return {text, wide};
    // The word ahead of the last ends the line above it: a break before it
    // sends it down beside the last, where they fit together in as many
    // lines.
    const size_t before = GapBeforeWord(text, gap);
    if (before == std::wstring::npos || text[before] == L'\n') return {text, width};
    std::wstring broken = text;
    broken[before] = L'\n';
    if (LineCount(font, broken, width) == lines && !alone(broken, width)) return {broken, width};
    return {text, width};
}

TRect<int> WrapRectAt(const TRect<int>& rect, int wrapWidth, int justification) {
    const int spare = rect.width - wrapWidth;
    const int x = rect.x + (justification == 0 ? spare / 2 : justification == 1 ? spare : 0);
    return TRect<int>(x, rect.y, wrapWidth, rect.height);
}

} // namespace Vilo
