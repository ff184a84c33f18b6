// A player's life through a real game: a headless board dealt from a seed
// and played by script feeds the profile's statistics, rank points and
// badges; the saved files bring all of it back after a restart.

#include <algorithm>
#include <vector>

#include "game/board/tests/BoardGameKit.h"
#include "game/player/Badge.h"
#include "game/player/Profile.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class PlayersLifeTest : public GameAppTest {
protected:
    PlayersLifeTest() {
        app->mRanks = {L"a", L"b", L"c", L"d"};
        app->mRegKey = "Qo\\Qv3";
        // Every badge's first level comes with a single point of its statistic.
        app->mBadgeScores.assign(Badge::kNumBadges, std::vector<int>{1, 1000000, 2000000});
    }
    ~PlayersLifeTest() override { app->mProfile = nullptr; }
};

TEST_F(PlayersLifeTest, AScriptedGameOnTheBoardIsKeptAcrossARestart) {
    Profile ann;
    ASSERT_TRUE(ann.CreateProfile(L"Ann", true));
    ann.SetTutorialCleared(19, true); // a seasoned player: no tutorial stops the script
    app->mProfile = &ann;
    const int64_t chargesBefore = ann.mToolCharges[0];

    SeededBoard board(9);
    StartGame(board);
    MoveScript script;
    for (int step = 0; step < 6000 && script.moves < 40; ++step) script.Step(board);
    ASSERT_GE(script.moves, 40);
    RunUntilStill(board);
    // Statistics went to the profile as the game was played.
    EXPECT_GT(ann.GetLiveStats()[1], 0);
    EXPECT_EQ(ann.GetLiveStats()[1], board.mGameStats[1]);

    board.GameOver(false); // banks the rank points and counts the finished game
    board.SyncUnAwardedBadges(ann.mUnannouncedBadges);
    ASSERT_FALSE(ann.mUnannouncedBadges.empty()); // earned in this game, not yet shown
    ann.UpdateRank(&board, false); // applied by the end screen
    ann.AddToolCharges(0, -1); // a scramble charge spent
    EXPECT_EQ(ann.mToolCharges[0], chargesBefore - 1);
    ASSERT_TRUE(ann.WriteProfile());
    ASSERT_TRUE(ann.WriteProfileList());

    Profile restarted;
    std::wstring current;
    restarted.ReadProfileList(current);
    ASSERT_EQ(current, L"Ann");
    ASSERT_TRUE(restarted.LoadProfile(current, false));
    EXPECT_TRUE(std::equal(ann.GetLiveStats(), ann.GetLiveStats() + 41, restarted.GetLiveStats()));
    EXPECT_GT(restarted.mRankPoints, 0);
    EXPECT_EQ(restarted.mRankPoints, ann.mRankPoints);
    EXPECT_EQ(restarted.mBankedRankPoints, ann.mBankedRankPoints);
    EXPECT_EQ(restarted.mRank, ann.mRank);
    EXPECT_EQ(restarted.mGamesFinished, 1);
    EXPECT_EQ(restarted.mUnannouncedBadges, ann.mUnannouncedBadges);
    EXPECT_TRUE(std::equal(ann.mBadgeLevels, ann.mBadgeLevels + Badge::kNumBadges, restarted.mBadgeLevels));
    EXPECT_TRUE(std::equal(ann.mRecentBadges, ann.mRecentBadges + 3, restarted.mRecentBadges));
    for (int id : restarted.mUnannouncedBadges) EXPECT_GE(restarted.mBadgeLevels[id], 1) << id;
    EXPECT_EQ(restarted.mToolCharges[0], chargesBefore - 1);
}

} // namespace
} // namespace gametest
