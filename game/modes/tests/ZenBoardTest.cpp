/*
 * Exercises the affirmation reader and the Zen board's rules without drawing anything. The reader
 * tests pass strings through the parser and compare the two resulting lists. The board tests start
 * a game from a fixed seed, set the profile or a board field directly, call the method concerned
 * and inspect the state it leaves. Because the board draws its random numbers from its own
 * generator, a fixed seed makes a run repeatable, and the last test depends on that when it
 * compares two whole games and their saves.
 */
#include <gtest/gtest.h>

#include "framework/app/ResourceManager.h"
#include "framework/foundation/EncodingParser.h"
#include "game/board/Piece.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/zen/ZenAffirmations.h"
#include "game/modes/zen/ZenBoard.h"

namespace gametest {
namespace {

class ZenBoardTest : public ModeTest {
protected:
    ZenBoardTest() : ModeTest(L"Zenith") {}

    std::unique_ptr<Seeded<ZenBoard>> Start(int seed) {
        auto board = std::make_unique<Seeded<ZenBoard>>(seed);
        StartGame(*board);
        return board;
    }
};

struct Lists {
    std::vector<std::wstring> first, second;
};

// Feeds the text in as a string source, so ReadAffirmations runs its usual character loop without
// a file on disk.
Lists ReadText(const std::wstring& text) {
    EncodingParser source;
    source.SetStringSource(text);
    Lists lists;
    ReadAffirmations(source, lists.first, lists.second);
    return lists;
}

TEST(ZenAffirmationsTest, LinesSortIntoTheTwoLists) {
    using V = std::vector<std::wstring>;
    // In the first case CR ends "a" and the LF after it ends an empty line, which is dropped, so a
    // CR LF pair adds no blank entry. "#descx" also counts as a description because just the first
    // five characters are compared.
    const struct {
        std::wstring text;
        V first, second;
    } cases[] = {
        {L"a\r\nb\n#sep\nc", {L"a", L"b"}, {L"c"}},
        {L"  one  \n#DESC: my file\n#descx\n#Desc\ntwo", {L"one", L"two"}, {}},
        {L"#sep\nx\ny", {}, {L"x", L"y"}},
        {L"a\rb\r\rc", {L"a", L"b", L"c"}, {}},
        {L"\n\n\r\n", {}, {}},
        {L"last #no", {L"last #no"}, {}},
        {L"x\n#", {L"x"}, {}},
    };
    for (const auto& c : cases) {
        const Lists lists = ReadText(c.text);
        EXPECT_EQ(lists.first, c.first);
        EXPECT_EQ(lists.second, c.second);
    }
}

TEST(ZenAffirmationsTest, HostileTextReadsCleanly) {
    std::wstring binary;
    // The values run from 0 to 0xD7FE, just below the surrogate range, and the largest product,
    // 4999 * 7919, still fits an int.
    for (int i = 0; i < 5000; ++i) binary += static_cast<wchar_t>((i * 7919) % 0xD7FF);
    const Lists noise = ReadText(binary);
    for (const auto& line : noise.first) EXPECT_LE(line.size(), kMaxAffirmationLine);
    for (const auto& line : noise.second) EXPECT_LE(line.size(), kMaxAffirmationLine);

    // The first line keeps 4096 of its 200000 characters. The rest is dropped up to the line feed,
    // so "short" must come out as a line of its own and not as a tail of the first.
    const Lists huge = ReadText(std::wstring(200000, L'z') + L"\nshort");
    ASSERT_EQ(huge.first.size(), 2u);
    EXPECT_EQ(huge.first[0].size(), kMaxAffirmationLine);
    EXPECT_EQ(huge.first[1], L"short");
    EXPECT_EQ(ReadText(std::wstring(100000, L'\r')).first.size(), 0u);
}

TEST_F(ZenBoardTest, LevelsSpeedsAndPolicies) {
    auto board = Start(3);
    const struct {
        int level, points;
    } cases[] = {{0, 2500}, {1, 3250}, {29, 24250}, {30, 25000}, {45, 25000}};
    // Level 29 gives 2500 + 750 * 29 = 24250. Level 30 reaches 25000, and level 45 shows that the
    // value stays there.
    for (const auto& c : cases) {
        board->mLevel = c.level;
        EXPECT_EQ(board->GetLevelPoints(), c.points) << c.level;
    }
    EXPECT_FLOAT_EQ(board->GetGravityFactor(), 0.9f);
    EXPECT_FLOAT_EQ(board->GetSwapSpeed(), 0.9f);
    EXPECT_FLOAT_EQ(board->GetMatchSpeed(), 0.75f);
    EXPECT_FLOAT_EQ(board->GetRankPointMultiplier(), 0.4f);
    EXPECT_FALSE(board->AllowNoMoreMoves());
    EXPECT_FALSE(board->SupportsReplays());
    EXPECT_EQ(board->GetSavedGameName(false), L"zen.sav");
    EXPECT_EQ(board->GetSavedGameName(true), L"zen_preReplay.sav");
    EXPECT_EQ(board->mParams["Title"], L"Zen");
}

TEST_F(ZenBoardTest, NoGameOverButAHypercube) {
    auto board = Start(4);
    // The board is brought to rest first, so falling or matching pieces can't change the count of
    // hypercubes between the two readings.
    RunUntilStill(*board);
    auto cubes = [&] {
        int count = 0;
        for (auto& row : board->mGrid)
            for (Piece* piece : row) count += piece != nullptr && piece->IsFlagSet(Piece::HYPERCUBE);
        return count;
    };
    const int before = cubes();
    board->GameOver(true);
    EXPECT_EQ(cubes(), before + 1);
    EXPECT_EQ(board->mGameOverState, 0);
    EXPECT_FALSE(board->mGameOver);
    // An empty drawn cell: nothing happens.
    MTRand copy = board->mRand;
    // The copy draws the same numbers the board will draw next without advancing the board's
    // generator. Row must be drawn before column, as GameOver does, or the wrong cell would be
    // emptied.
    const int row = static_cast<int>(copy.Next() & 7), col = static_cast<int>(copy.Next() & 7);
    board->DeletePiece(board->mGrid[row][col], false);
    // GameOver decides by the grid pointer alone, so the cell has to be null for the drawn
    // position to count as empty.
    board->mGrid[row][col] = nullptr;
    const int now = cubes();
    board->GameOver(true);
    EXPECT_EQ(cubes(), now);
}

TEST_F(ZenBoardTest, LevelTransitionsCheckTheRank) {
    auto board = Start(9);
    profile.mRankThresholds = {0, 0, 50, 100000};
    profile.mRankPoints = 0;
    // The stored rank has to agree with the thresholds at 0 points. Otherwise the first event
    // would already see a different rank and set the flag.
    profile.mRank = static_cast<int>(profile.GetRankAtPoints(0));
    board->mRankPoints = 0;
    board->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
    // This case comes first because the handler sets the flag but doesn't clear it, so a later
    // check for false would prove nothing.
    EXPECT_FALSE(board->mRankUpPending);
    board->mRankPoints = 30000; // 75000 at the rank multiplier 0.4: 200 rank points
    board->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
    EXPECT_TRUE(board->mRankUpPending);
}

// A swap, a match and a fall keep the pace they start at: one started at the
// slowest moment still ends soon, and the board comes to rest whole.
TEST_F(ZenBoardTest, AFlameExplosionSlowsTheBoardForAMomentAndAMoveMadeThenEndsSoon) {
    auto board = Start(5);
    RunUntilStill(*board);
    int move[4];
    ASSERT_TRUE(board->FindMove(move, 0, true, true, false, nullptr, false));
    // The explosion comes before the swap because it starts the slow-down curve, and the swap has
    // to begin while that curve is running.
    board->ExplodeAt(500, 500);
    ASSERT_TRUE(board->QueueSwap(board->GetPieceAtRowCol(move[1], move[0]), move[3], move[2], false, true, false));
    float slowest = board->GetGravityFactor();
    int steps = 0;
    // The steps == 0 test forces one update before stillness is asked about, and 2000 bounds the
    // loop if the board does not settle.
    for (; steps < 2000 && (steps == 0 || !board->IsBoardStill()); ++steps) {
        board->Update();
        slowest = std::min(slowest, board->GetGravityFactor());
    }
    EXPECT_LT(steps, 600) << "the move and the explosion's cascade should end within a few seconds";
    EXPECT_GT(board->mGameStats[15], 0) << "the swap was made";
    EXPECT_EQ(board->CellsNotWhole(), "");
    EXPECT_GT(slowest, 0.0f);
    EXPECT_LT(slowest, 0.9f);
    // The further updates let the slow-down curve run out, after which gravity must be back at its
    // normal 0.9.
    for (int i = 0; i < 200; ++i) board->Update();
    EXPECT_NEAR(board->GetGravityFactor(), 0.9f, 1e-3);
}

TEST_F(ZenBoardTest, TheMantraWaitsForASwapAndTheFlashCycles) {
    profile.mAffirmationsOn = true;
    profile.mSubliminalAffirmations = true;
    // The same locale prefix is used by LoadAffirmations, so the files written here are where the
    // board looks for them.
    const std::string locale = app->mResourceManager != nullptr ? app->mResourceManager->GetLocaleFolder(true) : "";
    roots.WriteContent(locale + "affirmations/calm.txt", "Be calm\n#flash\nFlash one\nFlash two\n");
    roots.WriteContent(locale + "secret.txt", "Outside\n");
    // Just the file part of the name is used, so this loads calm.txt from the affirmations folder
    // despite the leading "..".
    profile.mAffirmationFile = "..\\calm.txt";
    auto board = Start(6);
    board->LoadAffirmations();
    EXPECT_EQ(board->mAffirmations, std::vector<std::wstring>{L"Be calm"});
    EXPECT_EQ(board->mAffirmations2, (std::vector<std::wstring>{L"Flash one", L"Flash two"}));
    // A doctored name never reads outside the folder.
    profile.mAffirmationFile = "..\\secret.txt";
    board->LoadAffirmations();
    // The name becomes "secret.txt" inside the affirmations folder, where this test wrote no such
    // file. The lists are cleared before the file is opened, so the lines of the earlier load are
    // gone too.
    EXPECT_TRUE(board->mAffirmations.empty());
    profile.mAffirmationFile = "calm.txt";
    board->LoadAffirmations();
    ASSERT_FALSE(board->mAffirmations2.empty());

    // 0.755 lies in the range from 0.75 up to 0.76 in which UpdateMantra adds nothing to the
    // timer.
    board->mMantraTimer = 0.755f;
    for (int i = 0; i < 100; ++i) board->UpdateMantra();
    EXPECT_FLOAT_EQ(board->mMantraTimer, 0.755f); // waits at the swap point
    // A null swap skips the search for the flash's origin but still fires the affirmation. The
    // index goes from -1, set by the load, to 0.
    board->SwapSucceeded(nullptr);
    EXPECT_FLOAT_EQ(board->mMantraTimer, 0.7601f);
    EXPECT_EQ(board->mAffirmationIdx, 0);
    board->mMantraTimer = 0.75f;
    board->FireAffirmation();
    EXPECT_EQ(board->mAffirmationIdx, 1);
    board->FireAffirmation();
    EXPECT_EQ(board->mAffirmationIdx, 0); // wraps round the flash list
    // The timer climbs from 0.7601 past 1, where the next line is taken and the timer returns to
    // 0, which ends the loop.
    for (int i = 0; i < 3000 && board->mMantraTimer > 0.5f; ++i) board->UpdateMantra();
    EXPECT_EQ(board->mCurrentMantra, L"Be calm");
}

TEST_F(ZenBoardTest, TheBreathCurveMovesAtTheChosenPace) {
    profile.mBreathModulation = true;
    profile.mBreathSpeed = 0;
    auto board = Start(7);
    // The first call starts the curve, so the step is measured from the second. At speed 0 the
    // step is the base 0.00057.
    board->UpdateBreathing();
    const float in = board->mBreathCurve.GetInVal();
    board->UpdateBreathing();
    EXPECT_NEAR(board->mBreathCurve.GetInVal() - in, 0.00057f, 1e-6);
    profile.mBreathModulation = false;
    board->UpdateBreathing();
    // With modulation off the curve is left where it was, so the distance from the first reading
    // is still one step.
    EXPECT_NEAR(board->mBreathCurve.GetInVal() - in, 0.00057f, 1e-6);
}

TEST_F(ZenBoardTest, TwoRunsPlayTheSameGameAndTheSaveRoundTrips) {
    auto run = [&](Serialiser& saved) {
        MoveScript moves;
        auto board = Start(41);
        // The run goes past 4000 steps while a lightning storm is in progress, so the save is
        // taken with none active.
        for (int i = 0; i < 4000 || !board->mLightningStorms.empty(); ++i) moves.Step(*board);
        EXPECT_GT(moves.moves, 10);
        EXPECT_EQ(board->mGameOverState, 0);
        EXPECT_TRUE(board->SaveGame(saved));
        const std::string digest = Digest(*board);
        board->DeleteSavedGame(); // a level-up saved the game: the next run must deal anew
        return digest;
    };
    Serialiser a, b;
    EXPECT_EQ(run(a), run(b));
    EXPECT_EQ(std::vector<uint8_t>(a.GetDataPtr(), a.GetDataPtr() + a.GetDataLen()),
              std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen()));

    // The resumed board has seed 1 and not 41, so equal bytes in its save must come from the
    // loaded state and not from an equal deal.
    auto resumed = std::make_unique<Seeded<ZenBoard>>(1);
    resumed->mContentLoaded = true;
    resumed->Init();
    ASSERT_TRUE(resumed->LoadGame(a, true));
    Serialiser again;
    ASSERT_TRUE(resumed->SaveGame(again));
    EXPECT_EQ(std::vector<uint8_t>(a.GetDataPtr(), a.GetDataPtr() + a.GetDataLen()),
              std::vector<uint8_t>(again.GetDataPtr(), again.GetDataPtr() + again.GetDataLen()));
}

} // namespace
} // namespace gametest
