#include "game/board/Piece.h"

#include "game/board/Board.h"

namespace Vilo {

float Piece::GetScreenX() { return mX + (mBoard != nullptr ? mBoard->GetBoardX() : 0); }

float Piece::GetScreenY() { return mY + (mBoard != nullptr ? mBoard->GetBoardY() : 0); }

} // namespace Vilo
