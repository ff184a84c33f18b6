/*
 * Decides whether a loaded game stands, and initialises the board again when the serialiser
 * recorded a failed read.
 */
#include "game/modes/quest/ModeSave.h"

#include "game/board/Board.h"

namespace Vilo {

bool KeepLoadedGame(Board& board, const Serialiser& serialiser) {
    if (!serialiser.ReadFailed()) return true;
    board.Init();
    return false;
}

} // namespace Vilo
