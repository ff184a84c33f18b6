#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/player/Qv3Metrics.h"
#include "hostkit/clock/Clock.h"

namespace gametest {
namespace {

using ModeMetricsTest = ModeTest;

// A new game of each mode starts the metrics' game clock, which counts the
// game's length in wall-clock seconds: a game just begun is 0 or 1 s long.
TEST_F(ModeMetricsTest, ANewGameStartsTheMetricsClockInWallSeconds) {
    if (app->mMetrics == nullptr) app->mMetrics = std::make_unique<Qv3Metrics>();
    const auto length = [&] {
        return static_cast<int64_t>(hostkit::clock::WallSeconds()) - app->mMetrics->mGameStartTime;
    };
    const std::function<std::shared_ptr<Board>()> starts[] = {
        [&] { return std::shared_ptr<Board>(StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1)); },
        [&] { return std::shared_ptr<Board>(StartQuest<InfernoBoard>(L"Quest 'I' Challenge=INFERNO", 2, true, 1)); },
        [&] { return std::shared_ptr<Board>(StartQuest<PokerBoard>(L"Quest 'P' Challenge=POKER", 0, true, 1)); },
    };
    for (size_t mode = 0; mode < std::size(starts); ++mode) {
        app->mMetrics->mGameStartTime = 0;
        const std::shared_ptr<Board> board = starts[mode]();
        EXPECT_GE(length(), 0) << mode;
        EXPECT_LE(length(), 1) << mode;
    }
}

} // namespace
} // namespace gametest
