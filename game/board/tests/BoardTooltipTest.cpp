/*
 * Checks how a piece's flags become a tooltip title and text, and that a piece without a tooltip
 * gives false and leaves both strings alone.
 */
#include "game/board/Piece.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

using BoardTooltipTest = BoardTest;

// The first row whose flags the piece has names it: a flame star is a
// supernova, a star hypercube a star gem; a time gem's seconds are grouped.
TEST_F(BoardTooltipTest, SpecialGemsAreNamedInOrder) {
    struct Case {
        int flags;
        int counter;
        const wchar_t* title;
        const wchar_t* textStart;
    };
    // Rows with two flags pin down the order of precedence: flame with star must not come out as a
    // flame gem, and a multiplier that is also a coin is named as the multiplier. The count of
    // 1500 checks the grouping into 1,500.
    const Case cases[] = {
        {Piece::FLAME | Piece::STAR, 0, L"SUPERNOVA GEM", L"Created by matching 6+"},
        {Piece::FLAME, 0, L"FLAME GEM", L"Created by forming 4"},
        {Piece::STAR | Piece::HYPERCUBE, 0, L"STAR GEM", L"Created by making two"},
        {Piece::HYPERCUBE, 0, L"HYPERCUBE", L"Created by matching 5"},
        {Piece::MULTIPLIER | Piece::COIN, 0, L"MULTIPLIER GEM", L"Randomly drops"},
        {Piece::DETONATOR, 0, L"DETONATOR", L"Click to detonate"},
        {Piece::SCRAMBLER, 0, L"SCRAMBLER", L"Click to scramble"},
        {Piece::COIN, 0, L"COIN", L"Clear this Gem"},
        {Piece::BUTTERFLY, 0, L"BUTTERFLIES", L"Match butterflies"},
        {Piece::TIME_GEM, 1500, L"TIME GEM", L"Match this Gem to add 1,500 seconds to the clock!"},
        {Piece::TIME_GEM, 5, L"TIME GEM", L"Match this Gem to add 5 seconds to the clock!"},
        {Piece::MOVE_BOMB, 3, L"TIME BOMB", L"Match this Gem before the counter reaches zero!"},
        {Piece::TIME_BOMB, 3, L"TIME BOMB", L"Match this Gem before the counter reaches zero!"},
    };
    for (const Case& c : cases) {
        Piece piece(board.get());
        piece.mFlags = c.flags;
        piece.mCounter = c.counter;
        std::wstring title, text;
        ASSERT_TRUE(board->GetTooltipText(&piece, title, text)) << c.flags;
        EXPECT_EQ(title, c.title) << c.flags;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 on a match, npos otherwise.
        EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << c.flags << " " << std::string(text.begin(), text.end());
    }
}

// Ordinary gems, doom gems and other kinds have none; the texts stay as they were.
TEST_F(BoardTooltipTest, OtherPiecesHaveNone) {
    // The casts give the entries one common type, which a braced list in a range-for needs.
    for (int flags : {0, int(Piece::DOOM), Piece::DOOM | Piece::COUNTER_OVERLAY, int(Piece::DIG_TILE),
                      int(Piece::MYSTERY), int(Piece::BLAST)}) {
        Piece piece(board.get());
        piece.mFlags = flags;
        // Filled beforehand, so that a string cleared or overwritten by the call would show.
        std::wstring title = L"t", text = L"x";
        EXPECT_FALSE(board->GetTooltipText(&piece, title, text)) << flags;
        EXPECT_EQ(title, L"t");
        EXPECT_EQ(text, L"x");
    }
    std::wstring title, text;
    EXPECT_FALSE(board->GetTooltipText(nullptr, title, text));
}

} // namespace
} // namespace gametest
