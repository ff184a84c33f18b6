#pragma once

#include <string>

// The help pages' pictures: a small board of gems on which the move a page
// explains plays in a loop, with the pieces of the page's mode.
namespace contentgen {

// The ".kam" bytes of the help animation of the resource name: four child
// sprites, the board (its cells and gems), the hand that makes the move, the
// glow of the gem it makes and the mode's own pieces. "KELANIM_HELP_MATCH4"
// forms a flame gem from four in a row, "KELANIM_HELP_STARGEM" a star gem
// from five in an L; the others swap two gems into a row of three that
// clears, with the pieces of their mode: a butterfly freed or climbing to the
// spider, dirt dug (holding gold, over the white line), a time gem, the time
// and speed bars, ice columns pushed down, smashed or filling the meter, a
// card dealt; Poker's hand-list pages show the hands alone, in the left third
// beside the names the page writes, under skulls and the eliminator bar.
std::string HelpAnimationBytes(const std::string& name);

// The image resource the pictures draw their boxes with: a white square
// drawn for every art set, so that they grow with the art.
inline constexpr const char* kHelpSquare = "IMAGE_HELP_PIXEL";

} // namespace contentgen
