#pragma once

// What the game's fuzz targets share: the game application run headless with
// a player (the mode tests' own fixture, made once for the run), and a board
// of every mode started from a configuration entry on a fixed seed. The first
// byte of a saved-game or configuration input picks the mode.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/zen/ZenBoard.h"
#include "fuzz/FuzzKit.h"

namespace fuzz {

// The application, its player and its folders for the whole run.
struct GameHost final : gametest::ModeTest {
    GameHost() : ModeTest(L"Fuzzer") {}
    void TestBody() override {}
    using ModeTest::app;
    using ModeTest::screen;
};

inline GameHost& TheGameHost() {
    static GameHost host;
    return host;
}

// Starts a board of the mode B from the entry's keys, as the shell does for
// the main game of a mode.
template <class B>
std::unique_ptr<Vilo::Board> StartBoard(const std::wstring& entry) {
    auto board = std::make_unique<gametest::Seeded<B>>(7);
    for (const auto& [key, value] : gametest::ParseEntry(entry).mParams) board->mParams[key] = value;
    board->mParams["BackgroundIdx"] = L"0";
    if constexpr (std::is_base_of_v<Vilo::QuestBoard, B>) {
        board->mQuestId = 1000;
        board->mIsPerpetual = true;
    }
    gametest::StartGame(*board);
    return board;
}

struct GameMode {
    const char* name;
    const wchar_t* keys; // the keys of the mode's configuration entry
    std::unique_ptr<Vilo::Board> (*start)(const std::wstring& entry);

    // Starts the mode with the given keys ahead of its own (the first value
    // of a key counts).
    std::unique_ptr<Vilo::Board> Start(const std::wstring& extra = L"") const {
        return start(L"Quest 'Fuzzed' " + extra + L" " + keys);
    }
};

inline constexpr GameMode kGameModes[] = {
    {"classic", L"", StartBoard<Vilo::ClassicBoard>},
    {"zen", L"", StartBoard<Vilo::ZenBoard>},
    {"lightning", L"TimeStep=1 LevelTimeStep=2", StartBoard<Vilo::SpeedBoard>},
    {"time_limit", L"Challenge='TIME LIMIT' Goal='clear raze' Raze=40 TimeLimit=60",
     StartBoard<Vilo::TimeLimitBoard>},
    {"diamond_mine",
     L"Challenge=DIG Goal=DIG TimeLimit=90 TimeBonus=10 DigCountPerScroll=2 GoldValue=50 "
     L"DiamondValue=200 ArtifactBaseValue=100 TreasureRange='1,2,2,3,3,4,4,5' Artifact1='CROWN, 0, 2, Crown' "
     L"Grids='00000000 00000000 00000000 00000000 00000000 00000000 33333333 44444444'",
     StartBoard<Vilo::DigBoard>},
    {"ice_storm",
     L"Challenge=INFERNO Level1='1, 4, 0.02, 30, 1.0' Level2='1,6,0.03,40,1.2' "
     L"ColCountBonus='0,0,100,200,300,400' MultiplierIceReq='1, 2, 3' FreezeMax=100 SecondsUntilLose=10",
     StartBoard<Vilo::InfernoBoard>},
    {"poker",
     L"Challenge=POKER StartingMoney=100 FlameBonus=10 StarBonus=20 SuperBonus=50 SkullMax=5 "
     L"HandValues='10,20,30,40,50,60,70' HandBuster='0.5,0.4,0.3,0.3,0.2,0.2,0.1' "
     L"HandCountdown='0.6,0.5,0.4,0.3,0.2,0.1,0.05'",
     StartBoard<Vilo::PokerBoard>},
    {"butterflies",
     L"Challenge=BUTTERFLIES Goal='CATCH BUTTERFLIES' DropCountdown=3 MoveCountdown=5 DropCountdownPerLevel=0.5 "
     L"MoveCountdownPerLevel=0.75 SideSpawnChance=0.1 SideSpawnChancePerLevel=0.01 SideSpawnChanceMax=0.5 "
     L"SpawnCountStart=1 SpawnCountMax=2 SpawnCountPerLevel=0.5",
     StartBoard<Vilo::ButterflyBoard>},
};
inline constexpr size_t kGameModeCount = std::size(kGameModes);

// Runs a loaded or configured board on and draws it, so that values it
// accepted are used as well as read.
inline void Exercise(Vilo::Board& board) {
    for (int step = 0; step < 30; ++step) board.Update();
    Vilo::Graphics g(&TheGameHost().screen);
    board.Draw(&g);
}

} // namespace fuzz
