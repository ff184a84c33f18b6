#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/player/Qv3Metrics.h"
#include "hostkit/clock/Clock.h"

namespace gametest {
namespace {

using ModeStartClockTest = ModeTest;

// The metrics measure a game's length against the wall clock in seconds, so
// each mode's new game notes its start on that clock: a game just begun is 0
// or 1 s long (a start in monotonic milliseconds gave lengths of years or
// below zero).
TEST_F(ModeStartClockTest, ANewGameOfEachModeStartsTheMetricsClockInWallSeconds) {
    if (app->mMetrics == nullptr) app->mMetrics = std::make_unique<Qv3Metrics>();
    const auto length = [&] { return static_cast<int64_t>(hostkit::clock::WallSeconds()) - app->mMetrics->mGameStartTime; };
    const auto started = [](std::unique_ptr<Board> board) {
        StartGame(*board);
        return board;
    };
    const std::function<std::unique_ptr<Board>()> starts[] = {
        [&] { return started(std::make_unique<Seeded<ClassicBoard>>(1)); },
        [&] { return started(std::make_unique<Seeded<ZenBoard>>(1)); },
        [&] { return started(std::make_unique<Seeded<SpeedBoard>>(1)); },
        [&] {
            return std::unique_ptr<Board>(
                StartQuest<ButterflyBoard>(L"Quest 'B' Challenge=BUTTERFLIES DropCountdown=3 MoveCountdown=3", 1, true, 1));
        },
    };
    for (size_t mode = 0; mode < std::size(starts); ++mode) {
        app->mMetrics->mGameStartTime = 0;
        const std::unique_ptr<Board> board = starts[mode]();
        EXPECT_GE(length(), 0) << mode;
        EXPECT_LE(length(), 1) << mode;
    }
}

} // namespace
} // namespace gametest
