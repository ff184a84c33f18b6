/*
 * Turns an affirmation file's characters into two lists by collecting one line at a time and
 * sorting each finished line by its first character and by whether a separator came before it.
 */
#include "game/modes/zen/ZenAffirmations.h"

#include <algorithm>
#include <cwctype>

#include "framework/foundation/Common.h"
#include "framework/foundation/EncodingParser.h"

namespace Vilo {

namespace {

// Only the line is upper-cased, so the tag must be given in capitals.
bool StartsWithUpper(const std::wstring& line, const wchar_t* tag) {
    const std::wstring prefix(tag);
    if (line.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (static_cast<wchar_t>(std::towupper(static_cast<wint_t>(line[i]))) != prefix[i]) return false;
    return true;
}

} // namespace

void ReadAffirmations(EncodingParser& source, std::vector<std::wstring>& first, std::vector<std::wstring>& second) {
    bool separated = false;
    std::wstring line;
    auto finish = [&] {
        const std::wstring text = Trim(line);
        line.clear();
        if (text.empty()) return;
        if (text[0] == L'#') {
            if (!StartsWithUpper(text, L"#DESC")) separated = true; // a description changes nothing
            return;
        }
        (separated ? second : first).push_back(text);
    };
    for (;;) {
        wchar_t ch = 0;
        const int read = source.GetChar(&ch);
        if (read == EncodingParser::CharEndOfInput || read == EncodingParser::CharNoTarget) break;
        if (read != EncodingParser::CharRead) continue; // an undecodable byte is skipped
        if (ch == L'\r' || ch == L'\n') {
            // Characters past the limit are dropped while reading goes on, so the next line still
            // starts at the next line end.
            finish();
        } else if (line.size() < kMaxAffirmationLine) {
            line += ch;
        }
    }
    // The text after the last line end is still waiting here.
    finish();
}

} // namespace Vilo
