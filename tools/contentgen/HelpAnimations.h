#pragma once

#include <string>

// The help pages' pictures: a small board of gems on which the move a page
// explains plays in a loop.
namespace contentgen {

// The ".kam" bytes of the help animation of the resource name: three child
// sprites, the board (its cells and gems), the hand that makes the move and
// the glow of the gem it makes. "KELANIM_HELP_MATCH4" forms a flame gem from
// four in a row, "KELANIM_HELP_STARGEM" a star gem from five in an L; the
// others swap two gems into a row of three that clears.
std::string HelpAnimationBytes(const std::string& name);

} // namespace contentgen
