// Text drawing of the drawing context: inline colour codes, justification and
// word wrapping on top of the Font interface.
#include <algorithm>

#include "framework/graphics/Graphics.h"

namespace Vilo {

int Font::StringWidth(const std::wstring&) { return 0; }

// The defaults chain from CharWidthKern through CharWidth to StringWidth, so a font that overrides
// only StringWidth still measures single characters, without kerning.
int Font::CharWidth(wchar_t c) { return StringWidth(std::wstring(1, c)); }

int Font::CharWidthKern(wchar_t c, wchar_t) { return CharWidth(c); }

void Font::DrawString(Graphics*, int, int, const std::wstring&, const Color&, const TRect<int>&) {}

namespace {

// Length of a colour code: '^', six characters, and one closing character.
constexpr int kColorCodeLength = 8;

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return 0;
}

// The six characters at text[start] read as RRGGBB; non-hex characters count as 0.
int ParseRGB(const std::wstring& text, size_t start) {
    // Reads six characters without a bounds check, so the caller must make sure they exist;
    // WriteString does so before it calls. "FF8000" gives 0xFF8000.
    int value = 0;
    for (size_t i = start; i < start + 6; ++i) value = value * 16 + HexDigit(text[i]);
    return value;
}

} // namespace

// Shared by all drawing contexts; null turns the reporting in DrawString off.
TextObserver* Graphics::msTextObserver = nullptr;

void Graphics::DrawString(const std::wstring& text, int x, int y) {
    if (mFont == nullptr) return;
    // With a whole-text area set, a text that does not fit inside it completely is dropped, not
    // clipped. y is the baseline: with ascent 20, padding 4 and y 100 the tested box runs from 84
    // to 100, so descenders do not count.
    if (mWholeTextArea.width > 0) {
        const int padding = mFont->GetAscentPadding(), ascent = mFont->GetAscent();
        const TRect<int> letters =
            OnDestination(TRect<int>(x, y - ascent + padding, mFont->StringWidth(text), ascent - padding));
        if (!(letters.Intersection(mWholeTextArea) == letters)) return;
    }
    const ObservedDraw glyphs(*this, nullptr, TRect<int>());
    // The observer gets the untranslated position but a translated, and if need be scaled,
    // rectangle. The clip rectangle is not applied to it.
    if (msTextObserver != nullptr) {
        const int left = x + int(mTransX), top = y + int(mTransY) - mFont->GetAscent();
        const TRect<int> line(left, top, mFont->StringWidth(text), mFont->GetHeight());
        msTextObserver->TextDrawn(*this, mFont, text, TPoint<int>(x, y),
                                  IsScaled() ? ScaledRect(line.x, line.y, line.width, line.height) : line,
                                  GetFinalColor());
    }
    mFont->DrawString(this, x, y, text, GetFinalColor(), mClipRect);
}

// Without a font there is nothing to measure or write: the text operations
// then draw nothing and measure 0.
int Graphics::StringWidth(const std::wstring& text) { return mFont != nullptr ? mFont->StringWidth(text) : 0; }

// Returns the width of the range without its colour codes. When drawing, the last colour set by a
// code stays in force afterwards; WriteWordWrapped relies on this to carry a colour on to the next
// line.
int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                          int offset, int length, int oldColor) {
    if (mFont == nullptr) return 0;
    if (oldColor == -1) oldColor = static_cast<int>(GetFinalColor().ToInt());
    // 0 centres and 1 aligns right; other values start at x. The measuring pass uses -1 and does
    // not draw, so it recurses no further. With width 200 and a text of 80, x moves by 60 or 120.
    if (draw && (justification == 0 || justification == 1)) {
        int measured = WriteString(text, x, y, width, -1, false, offset, length, oldColor);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }

    const int textLength = static_cast<int>(text.length());
    offset = std::clamp(offset, 0, textLength);
    // Comparing length with what is left avoids overflow in offset + length. For "hello", offset 3
    // and length 10 end at 5.
    const int end = (length < 0 || length > textLength - offset) ? textLength : offset + length;

    std::wstring piece;
    int written = 0;
    int i = offset;
    while (i < end) {
        wchar_t c = text[i];
        if (c != L'^' || !mWriteColoredString) {
            piece += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == L'^') {
            piece += L'^';
            i += 2;
            continue;
        }
        // A code cut off by the end of the range ends the text there.
        if (i > end - kColorCodeLength) break;
        // The colour takes only red, green and blue from the code; alpha stays that of the current
        // colour. The closing character is skipped whatever it is.
        int value = text.compare(i + 1, 6, L"oldclr") == 0 ? oldColor : ParseRGB(text, i + 1);
        // The piece collected so far belongs to the old colour, so it must be drawn before
        // SetColor.
        if (draw) {
            DrawString(piece, x + written, y);
            SetColor(Color((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, mColor.mAlpha));
        }
        written += StringWidth(piece);
        piece.clear();
        i += kColorCodeLength;
    }
    if (draw) DrawString(piece, x + written, y);
    return written + StringWidth(piece);
}

namespace {

// One line of wrapped text handed to WriteString, cut so that no character at
// or past maxChars is written; -1 when nothing of it is left.
struct WrappedLineWriter {
    Graphics& g;
    const std::wstring& text;
    const TRect<int>& rect;
    int justification;
    bool draw;
    int maxChars;
    int oldColor;

    int Write(int x, int y, int start, int count) const {
        // With maxChars 10, a line of 5 characters starting at 8 is cut to 2. Colour code
        // characters count towards maxChars too.
        count = std::min(count, maxChars - start);
        if (count <= 0) return -1;
        return g.WriteString(text, x, y, rect.width, justification, draw, start, count, oldColor);
    }
};

} // namespace

int Graphics::WriteWordWrapped(const TRect<int>& rect, const std::wstring& text, int lineSpacing,
                               int justification, int* maxWidth, int maxChars, int* lastWidth, int* lineCount,
                               bool draw) {
    if (mFont == nullptr) return 0;
    const Color saved = GetColor();
    int oldColor = static_cast<int>(saved.ToInt());
    // An opaque colour must never equal WriteString's -1 marker.
    if ((static_cast<unsigned>(oldColor) >> 24) == 0xFF) oldColor &= 0x00FFFFFF;

    const int textLength = static_cast<int>(text.length());
    if (maxChars < 0) maxChars = textLength;
    // Baseline of the first line relative to rect.y, with the padding above the letters taken off.
    int yOffset = mFont->GetAscent() - mFont->GetAscentPadding();
    if (lineSpacing == -1) lineSpacing = mFont->GetLineSpacing();
    const WrappedLineWriter writer{*this, text, rect, justification, draw, maxChars, oldColor};

    int lineStart = 0;
    int pos = 0;
    // Index of the last space or newline on the current line, where it can be broken; -1 while
    // there is none.
    int lastSpace = -1;
    wchar_t previous = 0;
    wchar_t ch = 0;
    int widest = 0;
    int breaks = 0;
    // *lastWidth on entry is how far an earlier text already fills the first line: writing starts
    // there and that much less fits. Later lines start at rect.x.
    int indent = lastWidth != nullptr ? *lastWidth : 0;
    int width = indent;

    while (pos < textLength) {
        ch = text[pos];
        if (ch == L'^' && mWriteColoredString && pos + 1 < textLength) {
            if (text[pos + 1] != L'^') {
                pos += 8; // a colour code has no width
                continue;
            }
            pos += 1; // "^^": one caret, measured below
        } else if (ch == L' ') {
            // Noted before the space is measured, so a space that itself overflows can be the
            // break and the word before it stays whole.
            lastSpace = pos;
        } else if (ch == L'\n') {
            width = rect.width + 1; // forces the break
            lastSpace = pos;
            pos += 1;
        }
        // previous is cleared at each break, so the first character of a line is measured without
        // kerning.
        width += mFont->CharWidthKern(ch, previous);
        previous = ch;

        if (width <= rect.width) {
            pos += 1;
            continue;
        }

        ++breaks;
        int lineWidth;
        if (lastSpace == -1) {
            // Without this step a character wider than the rectangle would be tried again forever.
            // Otherwise the overflowing character is left for the next line: at 20 wide each in a
            // width of 50, two fit and the third moves down.
            if (pos < lineStart + 1) pos += 1; // a line holds at least one character
            lineWidth = writer.Write(rect.x + indent, rect.y + yOffset, lineStart, pos - lineStart);
            if (lineWidth == -1) break;
            if (maxWidth != nullptr && lineWidth > *maxWidth) *maxWidth = lineWidth;
            if (lastWidth != nullptr) *lastWidth = lineWidth;
        } else {
            int lineY = rect.y + yOffset + static_cast<int>(mTransY);
            // Lines whose baseline lies outside the clip, with one line spacing of margin below,
            // are not written but still take up height.
            if (lineY >= mClipRect.y && lineY < mClipRect.y + mClipRect.height + lineSpacing) {
                if (writer.Write(rect.x + indent, rect.y + yOffset, lineStart, lastSpace - lineStart) == -1) break;
            }
            lineWidth = width + indent;
            if (lineWidth < 0) break;
            // Scanning resumes right after the break, so the word that overflowed is measured
            // again on its new line.
            pos = lastSpace + 1;
            // A wrapped line swallows the spaces at the break; after a newline they are kept as
            // indentation.
            if (ch != L'\n') {
                while (pos < textLength && text[pos] == L' ') ++pos;
            }
        }
        widest = std::max(widest, lineWidth);
        lineStart = pos;
        lastSpace = -1;
        width = 0;
        previous = 0;
        indent = 0;
        yOffset += lineSpacing;
    }

    if (lineStart < textLength) {
        int lineWidth = writer.Write(rect.x + indent, rect.y + yOffset, lineStart, textLength - lineStart);
        if (lineWidth != -1) {
            widest = std::max(widest, lineWidth);
            if (maxWidth != nullptr && lineWidth > *maxWidth) *maxWidth = lineWidth;
            if (lastWidth != nullptr) *lastWidth = lineWidth;
            yOffset += lineSpacing;
        }
    } else if (ch == L'\n') {
        // A text ending in a newline gets an empty last line, and a text continued after it starts
        // at the left edge.
        yOffset += lineSpacing;
        if (lastWidth != nullptr) *lastWidth = 0;
    }

    // Undoes whatever the colour codes in the text have set.
    SetColor(saved);
    if (maxWidth != nullptr) *maxWidth = widest;
    if (lineCount != nullptr) *lineCount = breaks;
    // yOffset is one spacing past the last baseline. With ascent 20, padding 4, descent 5 and
    // spacing 24, two lines take it from 16 to 64, and the height is 45.
    return yOffset + mFont->GetDescent() - lineSpacing;
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing, int* maxWidth,
                                   int* lineCount) {
    // Runs the same wrapping code on a separate context, so this one's colour, clip and
    // translation stay out of it.
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(TRect<int>(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1, nullptr,
                                    lineCount, true);
}

} // namespace Vilo
