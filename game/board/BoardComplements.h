#pragma once

// The complement captions the board shows for big moves.

#include <string>

namespace Vilo {

// "Good", "Excellent", "Awesome", "Spectacular", "Extraordinary",
// "Unbelievable" and "Blazing Speed", by complement level.
extern std::wstring gComplementStr[7];

// Reads the captions again from the localised texts (3561 to 3567, the
// English ones as defaults); every board construction does.
void LoadComplementStrings();

} // namespace Vilo
