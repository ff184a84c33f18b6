#pragma once

// What the mode tests share: the game application run headless with a
// player (tutorials off), the board in the playing interface state, boards
// of any mode dealing from a fixed seed, entries of the configuration
// format parsed from text, and the bytes a board saved.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Serialiser.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/modes/quest/QuestDataParser.h"
#include "game/modes/tests/SeededMode.h"
#include "game/player/Profile.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {

inline std::vector<uint8_t> BytesOf(const Serialiser& s) {
    return std::vector<uint8_t>(s.GetDataPtr(), s.GetDataPtr() + s.GetDataLen());
}

// The entry of one configuration line.
inline QuestData ParseEntry(const std::wstring& line) {
    QuestDataParser parser;
    if (!parser.ParseDescriptorLine(line) || parser.mQuestDataVector.empty()) return {};
    return parser.mQuestDataVector.front();
}

// A quest board set up from the configuration line and dealt: the quest of
// the index, or the main mode's (index + 1000).
inline void DealQuest(QuestBoard& board, const std::wstring& line, int index, bool mainMode) {
    for (const auto& [key, value] : ParseEntry(line).mParams) board.mParams[key] = value;
    board.mQuestId = mainMode ? index + 1000 : index;
    board.mIsPerpetual = mainMode;
    board.LoadContent(false);
    board.Init();
    board.NewGame(false);
}

class ModeTest : public GameAppTest {
public:
    explicit ModeTest(const std::wstring& player = L"Moder") {
        profile.mName = player;
        profile.SetTutorialCleared(19, true); // tutorials off: games play without dialogs
        for (bool& shown : profile.mQuestHelpShown) shown = true; // and no quest help holds a start
        app->mProfile = &profile;
        app->mInterfaceState = Board::kInGameInterfaceState; // in game: game-over counters run
    }
    ~ModeTest() override {
        app->mBoard = nullptr;
        app->mProfile = nullptr;
    }

    // Sets up a quest board as the shell does for entry `index` of a list
    // and starts its game.
    template <class B>
    std::unique_ptr<Seeded<B>> StartQuest(const std::wstring& line, int index, bool mainMode, int seed) {
        auto board = std::make_unique<Seeded<B>>(seed);
        DealQuest(*board, line, index, mainMode);
        return board;
    }

    // Runs scripted steps until the condition holds or the budget is spent;
    // answers whether it held.
    template <class B, class Done>
    bool PlayUntil(B& board, Done done, int budget = 60000) {
        for (int step = 0; step < budget; ++step) {
            if (done()) return true;
            script.Step(board);
        }
        return done();
    }

    // Runs updates until the condition holds; false when the budget ran out.
    template <class Done>
    static bool UpdateUntil(Board& board, Done done, int budget = 5000) {
        for (int i = 0; i < budget && !done(); ++i) board.Update();
        return done();
    }

    Profile profile;
    MoveScript script;
};

} // namespace gametest
