// The tooltip of a special gem: its name and what it does.
#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

struct GemTooltip {
    int mFlags;     // the row applies when the piece has all of these
    int mTitleId;
    const wchar_t* mTitle;
    const wchar_t* mText; // text id: title id + 1
};

// First match wins: a supernova is a flame and a star gem at once.
const GemTooltip kGemTooltips[] = {
    {Piece::FLAME | Piece::STAR, 117, L"SUPERNOVA GEM",
     L"Created by matching 6+ Raze in a row, this powerful Gem explodes with the force of a million suns when matched."},
    {Piece::FLAME, 119, L"FLAME GEM", L"Created by forming 4 Raze of the same color in a line. Explodes when matched!"},
    {Piece::STAR, 121, L"STAR GEM", L"Created by making two intersecting matches. Match it to fire lightning 4 ways!"},
    {Piece::HYPERCUBE, 123, L"HYPERCUBE",
     L"Created by matching 5 Raze in a line. Swap it with a Gem to zap all Raze of the same color onscreen."},
    {Piece::MULTIPLIER, 125, L"MULTIPLIER GEM",
     L"Randomly drops onto your board. Match it to increase your score multiplier by 1!"},
    {Piece::DETONATOR, 127, L"DETONATOR", L"Click to detonate all Special Raze on the board."},
    {Piece::SCRAMBLER, 129, L"SCRAMBLER", L"Click to scramble all Raze on the board."},
    {Piece::COIN, 131, L"COIN", L"Clear this Gem to collect the coin inside! Save money to buy Boosts!"},
    {Piece::BUTTERFLY, 133, L"BUTTERFLIES", L"Match butterflies with like-colored Raze to free them."},
    {Piece::TIME_GEM, 135, L"TIME GEM", L"Match this Gem to add %s seconds to the clock!"},
    {Piece::MOVE_BOMB, 137, L"TIME BOMB", L"Match this Gem before the counter reaches zero!"},
    {Piece::TIME_BOMB, 137, L"TIME BOMB", L"Match this Gem before the counter reaches zero!"},
};

} // namespace

bool Board::GetTooltipText(Piece* piece, std::wstring& title, std::wstring& text) {
    if (piece == nullptr) return false;
    for (const GemTooltip& row : kGemTooltips) {
        if ((piece->mFlags & row.mFlags) != row.mFlags) continue;
        title = Localised(row.mTitleId, row.mTitle);
        text = row.mFlags == Piece::TIME_GEM
                   ? StrFormat(LocalisedFormat(row.mTitleId + 1, row.mText).c_str(), CommaSeperate(piece->mCounter).c_str())
                   : Localised(row.mTitleId + 1, row.mText);
        return true;
    }
    return false;
}

} // namespace Vilo
