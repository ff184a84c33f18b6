/*
 * Lists the swaps of neighbouring gems that would make a line, and plays one swap out on a copy of
 * the grid. Both rest on one line finder, which marks all matched cells before any is removed, so
 * crossing lines clear together. Playing repeats mark, clear and fall until no line is left.
 */
#include "game/app/BoardReading.h"

#include <utility>

namespace Vilo {

namespace {

using Grid = BoardReading::Grid;
using Marks = std::array<std::array<bool, BoardReading::kSize>, BoardReading::kSize>;
constexpr int kSize = BoardReading::kSize;

// Marks the cells of every line of three or more gems of one colour; false
// when there is none.
bool MarkLines(const Grid& grid, Marks& marks) {
    marks = {};
    bool any = false;
    for (int horizontal = 0; horizontal < 2; ++horizontal)
        for (int line = 0; line < kSize; ++line) {
            auto at = [&](int i) -> int { return horizontal ? grid[line][i] : grid[i][line]; };
            for (int start = 0; start < kSize;) {
                int end = start + 1;
                while (end < kSize && at(end) == at(start)) ++end;
                // Runs of -1 are stepped over but not marked, so emptied cells never match.
                // Colours 2 2 2 5 give start 0, end 3: a line of three.
                if (at(start) >= 0 && end - start >= 3) {
                    any = true;
                    for (int i = start; i < end; ++i) (horizontal ? marks[line][i] : marks[i][line]) = true;
                }
                start = end;
            }
        }
    return any;
}

void Swap(Grid& grid, const BoardReading::Move& move) {
    std::swap(grid[move.row][move.col], grid[move.toRow][move.toCol]);
}

} // namespace

std::vector<BoardReading::Move> BoardReading::Moves(const Grid& grid) {
    std::vector<Move> moves;
    Marks marks;
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col)
            for (const Move move : {Move{col, row, col + 1, row}, Move{col, row, col, row + 1}}) {
                // Only right and down are tried, which meets each neighbouring pair once; from
                // column 7 the right neighbour would be 8, off the grid.
                if (move.toCol >= kSize || move.toRow >= kSize) continue;
                const int a = grid[row][col], b = grid[move.toRow][move.toCol];
                if (a < 0 || b < 0 || a == b) continue;
                Grid swapped = grid;
                Swap(swapped, move);
                if (MarkLines(swapped, marks)) moves.push_back(move);
            }
    return moves;
}

BoardReading::Outcome BoardReading::Play(const Grid& grid, const Move& move) {
    Outcome outcome{grid, {}};
    // Where each gem came from, to name the cleared ones.
    Grid from;
    // Origins are swapped and dropped along with the colours, so a gem cleared in a later cascade
    // is still named by its cell before the move: row 2, column 3 is 19.
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) from[row][col] = row * kSize + col;
    Swap(outcome.grid, move);
    Swap(from, move);
    Marks marks;
    // Ends because each pass empties at least three cells and nothing refills them.
    while (MarkLines(outcome.grid, marks)) {
        for (int col = 0; col < kSize; ++col) {
            // The column's unmarked gems fall to its bottom; the top is left empty.
            int to = kSize - 1;
            // Going upwards keeps the target at or below the row being read, so no unread gem is
            // overwritten. With rows 5 and 6 marked, row 7 stays and row 4 lands in row 6.
            for (int row = kSize - 1; row >= 0; --row) {
                if (marks[row][col]) {
                    outcome.cleared.push_back(from[row][col]);
                    continue;
                }
                outcome.grid[to][col] = outcome.grid[row][col];
                from[to][col] = from[row][col];
                --to;
            }
            for (; to >= 0; --to) {
                outcome.grid[to][col] = -1;
                from[to][col] = -1;
            }
        }
    }
    return outcome;
}

} // namespace Vilo
