// Saved Diamond Mine games, as the end-game page reads them: a file that
// loads is played on, and its collected treasure totals are at least 0 and
// give shares of 0 to 100 each that add up to 100, or are all 0.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/GameKit.h"
#include "game/menus/EndGameFacts.h"
#include "game/menus/EndGameMenuContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheGameHost();
    const auto mode = std::find_if(std::begin(fuzz::kGameModes), std::end(fuzz::kGameModes),
                                   [](const fuzz::GameMode& m) { return std::string(m.name) == "diamond_mine"; });
    auto board = mode->Start();
    Vilo::Serialiser file;
    file.SetData(std::vector<unsigned char>(data, data + size));
    if (!board->LoadGame(file, true)) return 0;
    fuzz::Exercise(*board);
    const Vilo::EndGameFacts facts = Vilo::ReadEndGameFacts(board.get());
    if (std::min({facts.digTreasure[0], facts.digTreasure[1], facts.digTreasure[2]}) < 0) __builtin_trap();
    int shares[3] = {-1, -1, -1};
    Vilo::TreasureShares(facts.digTreasure, shares);
    const bool none = shares[0] == 0 && shares[1] == 0 && shares[2] == 0;
    for (int share : shares)
        if (share < 0 || share > 100) __builtin_trap();
    if (!none && shares[0] + shares[1] + shares[2] != 100) __builtin_trap();
    return 0;
}
