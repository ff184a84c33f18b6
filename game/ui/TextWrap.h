#pragma once

// Word-wrapped text that leaves no word alone on its last line: the rule of
// every wrapped text of the game's dialogs, tips and panels.

#include <string>

#include "framework/foundation/Rect.h"

namespace Vilo {

class Font;

// A text as it is word-wrapped: the text to write and the width to write it
// at.
struct TextWrapping {
    std::wstring text;
    int width = 0;
};

// How to word-wrap the text in the font within the width so that its last
// word keeps company on its line, in as many lines. Where the last word
// would stand alone, the narrowest width that keeps as many lines (the
// lines then share out their words evenly); where that still leaves it
// alone, a line break before the word ahead of it, which then joins it. A
// word after a line break of the text stands alone on purpose, and a text
// whose last word has company wraps as it is, at the width given.
TextWrapping WrapKeepingLastWordCompany(Font* font, const std::wstring& text, int width);

// The part of a rectangle that a text wrapped at a narrower width takes:
// that wide, its lines standing where the justification (-1 left, 0
// centred, 1 right) puts them in the whole rectangle.
TRect<int> WrapRectAt(const TRect<int>& rect, int wrapWidth, int justification);

} // namespace Vilo
