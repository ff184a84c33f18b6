#pragma once

#include <string>

#include "framework/foundation/DescParser.h"

namespace Vilo {

class KelAnim;
struct KASpriteDef;

// Reads an animation mod file: a text file of line-ended commands that
// names the binary animation to load and patches it. The file is read
// twice: pass 1 before the binary file is loaded (its name and the remaps
// its reader applies), pass 2 after (tints and frame-command parameters).
class KelAnimModParser : public DescParser {
public:
    KelAnimModParser(KelAnim* kelAnim, const std::string& path);

    bool HandleCommand(const ListDataElement& params) override;
    // Writes the message, prefixed with mErrorHeader, to the system log;
    // returns false.
    bool Error(const std::wstring& message) override;
    void SetParamHelper(KASpriteDef* spriteDef, const std::string& pattern, int* index, const std::string& value);

    std::wstring mErrorHeader;
    int mPass = 1;
    KelAnim* mKelAnim;

private:
    // Parameter i as a string; a parameter that is not one is reported and
    // read as the empty string.
    std::string StringParam(const ListDataElement& params, size_t i);
    bool HandleTint(const ListDataElement& params, bool colorize);
    bool HandleSetParam(const ListDataElement& params);

    std::string mPath;
};

// Wildcard patterns of mod files: a pattern may begin and/or end with '*'.
// Without a star it matches exactly (case included); with stars it tests
// prefix, suffix or substring without regard to case.
bool WildcardMatches(const std::string& text, const std::string& pattern);
// Matches source against pattern (exact patterns ignore case here) and, on a
// match, builds the replacement into *result.
bool WildcardReplace(const std::string& source, const std::string& pattern, const std::string& replacement,
                     std::string* result);
// The replacement for the matched range [start, end) of source: a leading
// star keeps what came before the range, a trailing star what came after it.
std::string WildcardExpand(const std::string& source, size_t start, size_t end, const std::string& replacement);

} // namespace Vilo
