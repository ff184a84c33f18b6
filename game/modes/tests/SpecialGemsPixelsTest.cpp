// The special gems as the player sees them on a Classic board mid-game (the
// built content at 1024x768, on the OpenGL ES 2.0 and the software device):
// a flame, a star and a supernova gem and a hypercube each read at a glance
// from the plain gems: the pixels of its cell differ clearly from those of a
// plain gem of its colour (while two plain gems of one colour look alike), a
// flame gem stands in fire and a star gem in rays of light, a supernova in
// both; a star gem's rays stay inside the frame's rims.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/board/Piece.h"
#include "game/modes/tests/BoardPixelsKit.h"

namespace {

using namespace boardpixels;

constexpr int kClassic = 0;
// The game's seed: a deal with plain gems of each special's colour on its
// shade of cell, far from the specials, and the fire gems on warm colours
// (fire over a blue gem reads as light).
constexpr unsigned long kDeal = 23;

enum class Special { Flame, Star, Supernova, Hypercube };

const char* Name(Special special) {
    switch (special) {
    case Special::Flame: return "flame gem";
    case Special::Star: return "star gem";
    case Special::Supernova: return "supernova gem";
    case Special::Hypercube: return "hypercube";
    }
    return "?";
}

struct Cell {
    int row, col;
};

class SpecialGemsPixelsTest : public BoardPixelsTest {
protected:
    void Make(Board& board, Piece* piece, Special special) {
        switch (special) {
        case Special::Flame: board.Flamify(piece); break;
        case Special::Star: board.Laserify(piece); break;
        case Special::Supernova:
            board.Laserify(piece);
            board.Flamify(piece);
            break;
        case Special::Hypercube: board.Hypercubeify(piece, true); break;
        }
    }
    // The share of the pixels of cell a that differ clearly from the pixel
    // at the same place in cell b.
    double Differing(const Frame& frame, Board& board, Cell a, Cell b) const {
        const int size = Px(Board::kCell);
        int differing = 0;
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) {
                const uint32_t p = frame.Argb(CellX(board, a.col) + dx, CellY(board, a.row) + dy);
                const uint32_t q = frame.Argb(CellX(board, b.col) + dx, CellY(board, b.row) + dy);
                const int delta =
                    std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) + std::abs(Blue(p) - Blue(q));
                differing += delta > 90 ? 1 : 0;
            }
        return static_cast<double>(differing) / (size * size);
    }
    // How many more pixels of the kind the cell and a quarter cell round it
    // hold at cell a than at cell b, as a share of a cell's pixels.
    template <class Kind>
    double More(const Frame& frame, Board& board, Cell a, Cell b, Kind kind) const {
        const int size = Px(Board::kCell), margin = size / 4;
        int more = 0;
        for (int dy = -margin; dy < size + margin; ++dy)
            for (int dx = -margin; dx < size + margin; ++dx) {
                more += kind(frame.Argb(CellX(board, a.col) + dx, CellY(board, a.row) + dy)) ? 1 : 0;
                more -= kind(frame.Argb(CellX(board, b.col) + dx, CellY(board, b.row) + dy)) ? 1 : 0;
            }
        return static_cast<double>(more) / (size * size);
    }
};

// The specials stand in the corners of the middle of the board, two cells
// apart; each is compared with a plain gem of its colour on a cell of the
// same shade two cells or more away from every special, which lies beyond
// the reach of their effects.
TEST_P(SpecialGemsPixelsTest, EachSpecialGemStandsOutFromThePlainGemsOfItsColour) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kClassic, kDeal));
    Board& board = *app->mBoard;
    const Special specials[] = {Special::Flame, Special::Star, Special::Supernova, Special::Hypercube};
    const Cell cells[] = {{2, 2}, {2, 5}, {5, 2}, {5, 5}};
    int colours[4];
    for (int i = 0; i < 4; ++i) colours[i] = board.mGrid[cells[i].row][cells[i].col]->mColor;
    const auto far = [&](int row, int col) {
        for (const Cell& c : cells)
            if (std::abs(c.row - row) < 2 && std::abs(c.col - col) < 2) return false;
        return true;
    };
    // Plain gems far from the specials: of each special's colour on its shade.
    std::vector<Cell> plain[4];
    for (int row = 0; row < Board::kSize; ++row)
        for (int col = 0; col < Board::kSize; ++col)
            for (int i = 0; i < 4; ++i)
                if (far(row, col) && board.mGrid[row][col]->mColor == colours[i] &&
                    (row + col) % 2 == (cells[i].row + cells[i].col) % 2)
                    plain[i].push_back({row, col});
    for (int i = 0; i < 4; ++i) Make(board, board.mGrid[cells[i].row][cells[i].col], specials[i]);
    Steps([&] { return false; }, 90); // the specials' effects build up
    const Frame frame = Draw();

    // Fire: a hot pixel, red to yellow. Light: a pixel near white.
    const auto fire = [](uint32_t p) { return Red(p) > 200 && Green(p) > 70 && Blue(p) < 120 && Red(p) - Blue(p) > 120; };
    const auto light = [](uint32_t p) { return Red(p) > 215 && Green(p) > 215 && Blue(p) > 215; };
    bool alike = false;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(::testing::Message() << Name(specials[i]) << " of colour " << colours[i] << " at row "
                                          << cells[i].row << " col " << cells[i].col);
        ASSERT_FALSE(plain[i].empty()) << "no plain gem of its colour to compare";
        const Cell special = cells[i], gem = plain[i][0];
        EXPECT_GT(Differing(frame, board, special, gem), 0.3);
        // The flame gem's fire, the star gem's rays of light, both on a
        // supernova, on either device: the effects' additive particles add
        // their light onto the board.
        if (specials[i] == Special::Flame || specials[i] == Special::Supernova) {
            EXPECT_GT(More(frame, board, special, gem, fire), 0.08) << "its fire";
        }
        if (specials[i] == Special::Star || specials[i] == Special::Supernova) {
            EXPECT_GT(More(frame, board, special, gem, light), 0.08) << "its light";
        }
        if (plain[i].size() >= 2) {
            EXPECT_LT(Differing(frame, board, gem, plain[i][1]), 0.15) << "two plain gems";
            alike = true;
        }
    }
    EXPECT_TRUE(alike) << "no two plain gems of one colour to compare";
}

// Star gems at the board's bottom edge and at its right edge keep their
// rays inside the frame's rims: round them, outside the field inside the
// rims, the screen shows no more light than before they were made.
TEST_P(SpecialGemsPixelsTest, AStarGemsLightStaysInsideTheFramesRims) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kClassic, kDeal));
    Board& board = *app->mBoard;
    const Cell stars[] = {{7, 3}, {3, 7}};
    const auto light = [](uint32_t p) { return Red(p) > 215 && Green(p) > 215 && Blue(p) > 215; };
    const TRect<int> field = board.GetFieldInsideRims();
    // The light outside the field within two cells of each star.
    const auto lightOutside = [&](const Frame& frame) {
        int count = 0;
        const int reach = Px(2 * Board::kCell);
        for (const Cell& star : stars)
            for (int y = CellY(board, star.row) - reach; y < CellY(board, star.row) + reach + Px(Board::kCell); ++y)
                for (int x = CellX(board, star.col) - reach; x < CellX(board, star.col) + reach + Px(Board::kCell); ++x)
                    if (x >= 0 && y >= 0 && x < frame.width && y < frame.height &&
                        !field.Contains(TPoint<int>(x, y)) && light(frame.Argb(x, y)))
                        ++count;
        return count;
    };
    const int before = lightOutside(Draw());
    for (const Cell& star : stars) board.Laserify(board.mGrid[star.row][star.col]);
    Steps([&] { return false; }, 90); // the rays build up
    const int after = lightOutside(Draw());
    EXPECT_LE(after - before, Px(Board::kCell)) << before << " light pixels outside the field before, " << after
                                                << " after";
}

INSTANTIATE_TEST_SUITE_P(Devices, SpecialGemsPixelsTest, ::testing::Values(Device::ES20, Device::Software),
                         DeviceName);

} // namespace
