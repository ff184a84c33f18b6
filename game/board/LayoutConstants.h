#pragma once

// The game's layout constants, read by name from every screen.
#include "game/board/LayoutConstantsUI.h"

namespace Vilo {

// The board's corner on the screen and its HUD's centre column, in pixels.
extern int BOARD_X;
extern int BOARD_Y;
extern int BOARD_UI_SCORE_CENTER_X;
// The suffix of the badges' Game Center achievement ids.
extern const char* const BADGE_ID_STRING;

} // namespace Vilo
