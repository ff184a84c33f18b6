#pragma once

#include <string>
#include <vector>

namespace Vilo {

class EncodingParser;

// Reads an affirmation file's characters: CR and LF each end a line, lines
// are trimmed and empty ones skipped. "#DESC" lines (any case, with or
// without a colon) describe the file; any other "#" line is a separator
// after which affirmations go to the second list. The last line needs no
// line end. Lines longer than kMaxLine characters are cut there.
void ReadAffirmations(EncodingParser& source, std::vector<std::wstring>& first, std::vector<std::wstring>& second);

constexpr size_t kMaxAffirmationLine = 4096;

} // namespace Vilo
