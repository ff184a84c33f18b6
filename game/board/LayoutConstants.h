#pragma once

// The game's layout constants: positions, sizes, offsets, speeds and scales of
// every screen, read by name. Values are written for the 1024x768 screen; on
// the 2048x1536 screen the application calls scaleConstants and then
// switchToConstantsiPadRetina once, before any screen is built.

namespace Vilo {

#define LAYOUT_INT(name, value, scaling) extern int name;
#define LAYOUT_FLOAT(name, value, scaling) extern float name;
#include "game/board/LayoutConstantsList.h"
#undef LAYOUT_INT
#undef LAYOUT_FLOAT

// The spline points of the Diamond Mine board's chest: x, y pairs.
extern int DIG_BOARD_CHEST_SPLINE_NUGGET_PTS[4];
extern int DIG_BOARD_CHEST_SPLINE_PIECES_WAY_A_PTS[8];
extern int DIG_BOARD_CHEST_SPLINE_PIECES_WAY_B_PTS[10];
extern int DIG_BOARD_CHEST_SPLINE_ARTIFACTS_PTS[6];

// The suffix of the badges' Game Center achievement ids.
extern const char* const BADGE_ID_STRING;
// The SKU code the application passes to the metrics set-up.
extern const char* const SKU_CODE;

// Doubles every constant outside the unscaled set (LOADING_SMOOTH_STEP: x 2.1).
// Only the first call in a run scales; later calls change nothing.
void scaleConstants();
// The layout of the 800x600 (art 600), 1024x768 (768) and 1600x1200 (1200)
// screens: every constant outside the unscaled set becomes its base value
// times artRes / 768, rounded to the nearest integer for integers, whatever
// scaling ran before.
void scaleConstantsToArtRes(int artRes);
// The values tuned for the 2048x1536 screen, set after the doubling.
void switchToConstantsiPadRetina();

} // namespace Vilo
