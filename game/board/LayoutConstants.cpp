#include "game/board/LayoutConstants.h"

namespace Vilo {

int BOARD_X = 344;
int BOARD_Y = 29;
int BOARD_UI_SCORE_CENTER_X = 172;
const char* const BADGE_ID_STRING = "_HD";

} // namespace Vilo
