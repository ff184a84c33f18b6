#include <gtest/gtest.h>

#include <memory>

#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/player/Profile.h"

namespace gametest {
namespace {

class DiamondContinues : public Qv3BehaviorControl {
public:
    int IsDMContinuesEnabled() override { return 1; }
};

class GameOverTest : public BoardTest {
protected:
    GameOverTest() {
        profile.mName = L"Ender";
        app->mProfile = &profile;
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    }
    ~GameOverTest() override {
        board.reset();
        app->mProfile = nullptr;
        app->mGameMode = 0;
    }
    Profile profile;
};

TEST_F(GameOverTest, TheEndedGameEntersTheScoreRingOnceAndCountsAFinishedGame) {
    profile.mRecentScoreIdx = 2;
    board->mGameStats[1] = 1234;
    board->mCursorCol = board->mCursorRow = 3;
    board->GameOver(false);
    EXPECT_EQ(profile.mRecentScores[2], 1234);
    EXPECT_EQ(profile.mRecentScoreIdx, 0);
    EXPECT_EQ(profile.mGamesFinished, 1);
    EXPECT_EQ(board->mGameOverState, 1);
    EXPECT_EQ(board->mCursorCol, -1);
    // Over already: nothing more is counted.
    board->GameOver(false);
    EXPECT_EQ(profile.mGamesFinished, 1);
    EXPECT_EQ(profile.mRecentScoreIdx, 0);
    // A continue revives it; the next end counts again.
    board->ContinueReset();
    EXPECT_FALSE(app->mOptionsButtonsDisabled);
    board->GameOver(false);
    EXPECT_EQ(profile.mGamesFinished, 2);
    EXPECT_EQ(profile.mRecentScoreIdx, 1);
}

TEST_F(GameOverTest, ADiamondMineGameThatMayBeContinuedKeepsItsScoreOutOfTheRing) {
    app->mGameMode = 2;
    auto saved = std::move(app->mBehaviorControl);
    app->mBehaviorControl = std::make_unique<DiamondContinues>();
    board->mGameStats[1] = 99;
    board->GameOver(false);
    EXPECT_EQ(profile.mRecentScores[0], 0);
    EXPECT_EQ(profile.mRecentScoreIdx, 0);
    EXPECT_EQ(profile.mGamesFinished, 1);
    app->mBehaviorControl = std::move(saved);
}

} // namespace
} // namespace gametest
