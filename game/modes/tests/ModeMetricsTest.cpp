#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

#include "framework/online/MetricsManager.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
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

// "GamePlay" counts Diamond Mine's objective as the depth dug in metres (ten
// per row, truncated) and Poker's as 1 + whether continues are offered.
TEST_F(ModeMetricsTest, GamePlayCountsTheDigDepthAndPokersContinueOffer) {
    app->mMetricsManager = std::make_unique<MetricsManager>();
    app->mMetricsManager->SetDefaultThrottle(1.0);
    app->mMetricsManager->mSamplingNumber = 0.5;
    app->mMetrics = std::make_unique<Qv3Metrics>();
    profile.mUsageSharing = app->mMetricsEnabled = true;
    // The objective count and the score of the one "GamePlay" report queued.
    const auto report = [&](Board& board, int mode) {
        app->mGameMode = mode;
        app->mMetricsManager->mReports.clear();
        app->mMetrics->CalculateGameModeMetrics(mode, GAME_STATUS_COMPLETED, &board);
        std::pair<std::string, std::string> found;
        EXPECT_EQ(app->mMetricsManager->mReports.size(), 1u);
        if (app->mMetricsManager->mReports.empty()) return found;
        const StructuredData::Value* root = app->mMetricsManager->mReports.front()->mData.Root();
        for (const StructuredData::Value* v = root->FirstChild(); v != root->ChildrenEnd(); v = v->Next()) {
            if (std::string(v->Name()) == "ObjectiveCount") found.first = v->StringValue();
            if (std::string(v->Name()) == "Score") found.second = v->StringValue();
        }
        return found;
    };
    auto dig = StartQuest<DigBoard>(L"Quest 'D' Challenge=DIG Goal=DIG TimeLimit=90", 3, true, 1);
    auto* goal = dynamic_cast<DigGoal*>(dig->mQuestGoal.get());
    ASSERT_NE(goal, nullptr);
    goal->mDepth = 3.25;
    dig->mRankPoints = 4321;
    EXPECT_EQ(report(*dig, 2), std::make_pair(std::string("32"), std::string("4321")));
    Board plain;
    EXPECT_EQ(report(plain, 2).first, "0"); // no dig goal, no depth

    auto poker = StartQuest<PokerBoard>(L"Quest 'P' Challenge=POKER", 0, true, 1);
    poker->mPoints = 777;
    // 1 + the behaviour control's continue switch, which is always 3.
    EXPECT_EQ(report(*poker, 6), std::make_pair(std::string("4"), std::string("777")));
}

} // namespace
} // namespace gametest
