#pragma once

#include <array>
#include <vector>

namespace Vilo {

// A player's reading of the gems: their colours on the 8 x 8 grid (-1 for a
// cell whose piece matches no colour, or that is still to be filled), the
// moves that line up three, and what a move leaves once its matches are
// cleared and the gems above have fallen, cascades included. The walk ranks
// the game's own moves by it; it knows nothing of special gems and of the
// gems that will come in.
class BoardReading {
public:
    static constexpr int kSize = 8;
    using Grid = std::array<std::array<int, kSize>, kSize>; // [row][column]
    struct Move {
        int col, row, toCol, toRow;
    };
    struct Outcome {
        Grid grid;                // the gems left where they came to rest
        std::vector<int> cleared; // the cells (row * kSize + column) whose gems the move cleared
    };

    static std::vector<Move> Moves(const Grid& grid);
    static Outcome Play(const Grid& grid, const Move& move);
};

} // namespace Vilo
