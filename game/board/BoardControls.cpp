// The board's tools: the base tool scrambles the board, the super tool turns
// a gem drawn from the board's generator into a power gem.
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

// Draws after which any swappable piece is taken, and after which the draw
// gives up on chance and takes the first swappable piece in scan order.
constexpr int kPickyDraws = 999;
constexpr int kMaxDraws = 10000;

} // namespace

void Board::UseTool() { Scramble(2); }

void Board::UseSuperTool() { PowerGem(); }

void Board::PowerGem() {
    Piece* fallback = nullptr;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (fallback == nullptr && piece != nullptr && piece->mCanSwap) fallback = piece;
    if (fallback == nullptr) return;
    const int percent = gApp != nullptr ? gApp->mBehaviorControl->GetPowerGemPercent() : 33;
    const bool hypercube = static_cast<int>(mRand.Next() % 100) < percent;
    const int kind = hypercube ? Piece::HYPERCUBE : Piece::FLAME;
    Piece* chosen = nullptr;
    for (int draw = 0; draw < kMaxDraws && chosen == nullptr; ++draw) {
        const int row = static_cast<int>(mRand.Next() & 7);
        const int col = static_cast<int>(mRand.Next() & 7);
        Piece* piece = mGrid[row][col];
        if (piece != nullptr && piece->mCanSwap && (!piece->IsFlagSet(kind) || draw >= kPickyDraws)) chosen = piece;
    }
    if (chosen == nullptr) chosen = fallback;
    if (hypercube) Hypercubeify(chosen, true);
    else Flamify(chosen);
}

} // namespace Vilo
