#pragma once

#include <string>
#include <vector>

// Text helpers of the animation player's names and frame-command parameters.
namespace Vilo {

// The decimal value at the start of text (after blanks, with a sign),
// clamped to the int range; 0 when there is none.
int ParseLeadingInt(const std::string& text);

// The parts of text between separators, as written (no trimming).
std::vector<std::string> SplitText(const std::string& text, char separator);

// A frame command's parameter: a name, then comma-separated options.
struct CommandParams {
    std::string mName;                 // the first item, as written
    std::vector<std::string> mOptions; // the others, blanks removed, lower case
};
CommandParams SplitCommandParams(const std::string& param);

} // namespace Vilo
