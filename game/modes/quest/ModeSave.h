#pragma once

namespace Vilo {

class Board;
class Serialiser;

// After a board's load of a saved game: when a mode's chunk was refused,
// the board starts over (nothing of the file stays in play, the file is
// kept) and the load counts as failed, so a new game is dealt.
bool KeepLoadedGame(Board& board, const Serialiser& serialiser);

} // namespace Vilo
