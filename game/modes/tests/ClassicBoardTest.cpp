/*
 * Runs Classic boards from fixed seeds and checks their level targets, fixed names, repeatable
 * play, saved games and end of game. Starting a board also looks for a saved file, so tests that
 * write one delete it before the next deal. Scripted moves drive the longer games, and two games
 * count as equal when both their digests and their saved bytes match.
 */
#include <gtest/gtest.h>

#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/quest/ModeIds.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Qv3Metrics.h"

namespace gametest {
namespace {

class ClassicBoardTest : public ModeTest {
protected:
    ClassicBoardTest() : ModeTest(L"Classicist") {}

    // The seed decides the deal only when no saved game is found; otherwise the board resumes that
    // file, as the resume test relies on.
    std::unique_ptr<Seeded<ClassicBoard>> Start(int seed) {
        auto board = std::make_unique<Seeded<ClassicBoard>>(seed);
        StartGame(*board);
        return board;
    }
};

TEST_F(ClassicBoardTest, LevelsGrowTheirTargetAndMultiplier) {
    auto board = Start(3);
    // The target is 2500 plus 750 for each level: level 3 gives 2500 + 3 * 750 = 4750, with a
    // point multiplier of 4.
    const int targets[] = {2500, 3250, 4000, 4750};
    for (int level = 0; level < 4; ++level) {
        board->mLevel = level;
        EXPECT_EQ(board->GetLevelPoints(), targets[level]);
        EXPECT_EQ(board->GetModePointMultiplier(), static_cast<float>(level + 1));
        EXPECT_EQ(board->GetRankPointMultiplier(), 1.0f);
    }
    EXPECT_EQ(board->mParams["Title"], L"Classic");
    EXPECT_FALSE(board->AllowSpeedBonus());
    EXPECT_TRUE(board->SupportsReplays());
    EXPECT_TRUE(board->WantsLevelBasedBackground());
    EXPECT_EQ(board->GetSavedGameName(false), L"classic.sav");
    EXPECT_EQ(board->GetSavedGameName(true), L"classic_preReplay.sav");
}

TEST_F(ClassicBoardTest, ModeIdentifiersAreKeptExactly) {
    // Compares the text, not the pointers. Modes without a leaderboard give null, so callers have
    // to test for it.
    EXPECT_STREQ(GetModeLeaderboard(0), "Leaderboard_Classic_HD");
    EXPECT_EQ(GetModeLeaderboard(1), nullptr); // Zen posts nowhere
    EXPECT_STREQ(GetModeLeaderboard(5), "Leaderboard_Icestorm_HD");
    EXPECT_STREQ(GetModeLeaderboard(6), "Leaderboard_Poker_HD");
    EXPECT_EQ(GetModeLeaderboard(7), nullptr);
    EXPECT_STREQ(kSaveIceStorm, "ice_storm.sav");
    EXPECT_STREQ(kReportVersion, "1.0");
}

TEST_F(ClassicBoardTest, TwoRunsOfOneSeedPlayTheSameGameAndSaveTheSameBytes) {
    auto run = [&](Serialiser& saved) {
        // Each run gets its own script, so both start from the same script state as well as the
        // same seed.
        MoveScript moves;
        auto board = Start(17);
        // Plays at least 4000 steps, then goes on until no lightning storm is left, so that the
        // save is taken between storms.
        for (int i = 0; i < 4000 || !board->mLightningStorms.empty(); ++i) moves.Step(*board);
        // Without real moves, two idle boards would match and prove nothing.
        EXPECT_GT(moves.moves, 10);
        EXPECT_TRUE(board->SaveGame(saved));
        const std::string digest = Digest(*board);
        board->DeleteSavedGame(); // a level-up saved the game: the next run must deal anew
        return digest;
    };
    Serialiser first, second;
    const std::string digest = run(first);
    EXPECT_EQ(digest, run(second));
    EXPECT_EQ(std::vector<uint8_t>(first.GetDataPtr(), first.GetDataPtr() + first.GetDataLen()),
              std::vector<uint8_t>(second.GetDataPtr(), second.GetDataPtr() + second.GetDataLen()));
}

TEST_F(ClassicBoardTest, ASavedGameResumesInAFreshBoardByteForByte) {
    MoveScript moves;
    auto board = Start(21);
    for (int i = 0; i < 2500 || !board->mLightningStorms.empty(); ++i) moves.Step(*board);
    // This overload writes the game to its file, while the one taking a Serialiser fills a buffer.
    // The file is read back so that its bytes can be compared later.
    ASSERT_TRUE(board->SaveGame(false));
    Serialiser saved;
    ASSERT_TRUE(app->ReadBufferFromFile(board->GetSavedGamePath(false), &saved));

    // A new Classic game finds the file and resumes it.
    auto resumed = std::make_unique<Seeded<ClassicBoard>>(99);
    // Seed 99 would deal a different game from seed 21, so a matching digest shows that the file
    // was resumed.
    StartGame(*resumed);
    EXPECT_TRUE(resumed->mGameLoaded);
    EXPECT_EQ(Digest(*resumed), Digest(*board));
    Serialiser again;
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(std::vector<uint8_t>(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen()),
              std::vector<uint8_t>(again.GetDataPtr(), again.GetDataPtr() + again.GetDataLen()));

    // A truncated file starts a new game and stays where it is.
    Serialiser cut;
    cut.WriteBytes(saved.GetDataPtr(), saved.GetDataLen() / 2);
    // The half file replaces the good one under the same path, so the next start finds it and has
    // to reject it.
    ASSERT_TRUE(app->WriteBufferToFile(board->GetSavedGamePath(false), &cut));
    auto fresh = std::make_unique<Seeded<ClassicBoard>>(99);
    StartGame(*fresh);
    EXPECT_FALSE(fresh->mGameLoaded);
    EXPECT_EQ(fresh->mLevel, 0);
    EXPECT_TRUE(fresh->HasSavedGame());
    // Removes the cut file, which the failed load left in place, so that no later start finds it.
    board->DeleteSavedGame();
}

TEST_F(ClassicBoardTest, TheEndOfTheGameSaysNoMoreMovesAndEntersTheScore) {
    // Gives the voice an id that CountSound can recognise; the global goes back to -1 at the end.
    SOUND_VOICE_NOMOREMOVES = 42;
    HighScoreMgr scores;
    app->mHighScoreMgr = &scores;
    auto board = Start(5);
    board->GameOverAnnounce();
    EXPECT_EQ(app->CountSound(42), 1);
    // Falls between the defaults 50000 and 60000, so the entry takes a place near the bottom and
    // not the top.
    board->mPoints = 55000;
    board->SubmitHighscore();
    HighScoreTable* table = scores.GetOrCreateTable(Qv3App::GetModeHeading(0));
    ASSERT_NE(table, nullptr);
    std::vector<int> values;
    // Entries with a negative score are left out of the comparison.
    for (const auto& entry : table->mEntries)
        if (entry.mScore >= 0) values.push_back(entry.mScore);
    ASSERT_GE(values.size(), 3u);
    // The defaults run from 50000 by 10000 (the top five by the same step);
    // the player's 55000 took a place among them and the lowest went.
    EXPECT_EQ(values.front(), 140000);
    EXPECT_EQ(std::find(values.begin(), values.end(), 50000), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), 60000), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), 55000), values.end());
    EXPECT_GE(app->highscoreSaves, 1);
    // The exit is the Classic end-game menu.
    board->GameOverExit();
    EXPECT_EQ(app->mInterfaceState, 3);
    // The manager is a local of this test, so the app must let go of the pointer before it is
    // destroyed.
    app->mHighScoreMgr = nullptr;
    SOUND_VOICE_NOMOREMOVES = -1;
}

TEST_F(ClassicBoardTest, ANewGameNotesItsStartInTheMetrics) {
    if (app->mMetrics == nullptr) app->mMetrics = std::make_unique<Qv3Metrics>();
    // Set before the start, so that a time left by an earlier game cannot satisfy the check.
    app->mMetrics->mGameStartTime = -1;
    auto board = Start(2);
    EXPECT_GE(app->mMetrics->mGameStartTime, 0);
}

} // namespace
} // namespace gametest
