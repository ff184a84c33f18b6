#pragma once

// Boards of every mode made as the shell makes them, dealing from a seed:
// a plain mode's board, or a board set up from a shipped configuration entry.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/foundation/Common.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/modes/quest/QuestDataParser.h"
#include "game/modes/tests/SeededMode.h"
#include "game/modes/zen/ZenBoard.h"
#include "hostkit/testing/BuildPath.h"

namespace gametest {

using namespace Vilo;

// The entries of a shipped configuration file.
inline std::vector<QuestData> ShippedEntries(const std::string& file) {
    QuestDataParser parser;
    EXPECT_TRUE(parser.LoadDescriptor(hostkit::testing::BuildPath("QV3_SHIPPED_CONTENT") + "/properties/" + file))
        << file << ": " << WStringToString(parser.errorText);
    return parser.mQuestDataVector;
}

// How a mode's board is made: the board of the mode dealing from the seed.
using MakeBoard = std::function<std::unique_ptr<Board>(int seed)>;

template <class B>
MakeBoard Plain() {
    return [](int seed) -> std::unique_ptr<Board> { return std::make_unique<Seeded<B>>(seed); };
}

// A board of a configuration entry, set up as the shell sets it up: a main
// mode's quest id is its entry plus 1000.
template <class B>
MakeBoard OfEntry(std::string file, int entry, bool mainMode) {
    return [=](int seed) -> std::unique_ptr<Board> {
        auto board = std::make_unique<Seeded<B>>(seed);
        const std::vector<QuestData> entries = ShippedEntries(file);
        if (entry >= static_cast<int>(entries.size())) {
            ADD_FAILURE() << file << " has no entry " << entry;
            return board;
        }
        for (const auto& [key, value] : entries[static_cast<size_t>(entry)].mParams) board->mParams[key] = value;
        board->mParams["BackgroundIdx"] = L"0";
        if constexpr (std::is_base_of_v<QuestBoard, B>) {
            board->mQuestId = mainMode ? entry + 1000 : entry;
            board->mIsPerpetual = mainMode;
        }
        return board;
    };
}

// The seven games of the main menu, each board made as the shell makes it.
struct NamedMode {
    const char* name;
    MakeBoard make;
};
inline std::vector<NamedMode> MainMenuModes() {
    return {
        {"Classic", Plain<ClassicBoard>()},
        {"Zen", Plain<ZenBoard>()},
        {"Lightning", OfEntry<SpeedBoard>("speed.cfg", 0, true)},
        {"Poker", OfEntry<PokerBoard>("secret.cfg", 0, true)},
        {"Butterflies", OfEntry<ButterflyBoard>("secret.cfg", 1, true)},
        {"Ice Storm", OfEntry<InfernoBoard>("secret.cfg", 2, true)},
        {"Diamond Mine", OfEntry<DigBoard>("secret.cfg", 3, true)},
    };
}

} // namespace gametest
