#include <set>

#include "game/board/Background.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

using BoardBackgroundTest = GameAppTest;

// A seeded board without a scene parameter.
struct PickingBoard : Board {
    explicit PickingBoard(int seed) : mSeed(seed) {}
    int GetRandSeedOverride() override { return mSeed; }
    int mSeed;
};

std::wstring ScenePath(const std::wstring& stem) {
    return L"images\\1536\\backgrounds\\" + stem + L"\\" + stem + L".kam";
}

// A new game without parameters picks its scene with the board's own
// generator: boards seeded alike show the same scene, and the scene widget
// sits behind the board, a twentieth of the screen height to its left, and
// draws past its right edge (so the screen's right edge is covered).
TEST_F(BoardBackgroundTest, ANewGamePicksASceneFromTheBoardsGenerator) {
    std::set<int> picks;
    for (int seed : {3, 4, 5, 6, 7, 8}) {
        PickingBoard a(seed), b(seed);
        for (PickingBoard* board : {&a, &b}) {
            board->Resize(0, 0, 900, 700);
            StartGame(*board);
        }
        ASSERT_NE(a.mBackground, nullptr);
        EXPECT_EQ(a.mBackgroundIdx, b.mBackgroundIdx) << seed;
        EXPECT_EQ(a.mBackground->mPath, b.mBackground->mPath) << seed;
        ASSERT_GE(a.mBackgroundIdx, 0);
        ASSERT_LE(a.mBackgroundIdx, 10);
        picks.insert(a.mBackgroundIdx);
        EXPECT_EQ(a.mBackground->mZOrder, -1);
        EXPECT_TRUE(a.mBackground->mIsBoardBackground);
        EXPECT_EQ(a.mBackground->mX, -(app->mHeight / 20));
        EXPECT_EQ(a.mBackground->mWidth, 900);
        EXPECT_EQ(a.mBackground->mHeight, 700);
        EXPECT_EQ(a.mBackground->mParent, manager());
        EXPECT_FALSE(a.mBackground->mClip);
    }
    EXPECT_GT(picks.size(), 1u); // the pick follows the seed
}

// Parameters: an index is taken modulo 11; a set limits the pick to its
// scenes, entries outside the eleven scenes are dropped.
TEST_F(BoardBackgroundTest, ParametersChooseTheScene) {
    Board board;
    board.mParams["BackgroundIdx"] = L"13";
    board.Init();
    board.NewGame(false);
    EXPECT_EQ(board.mBackgroundIdx, 2);
    ASSERT_NE(board.mBackground, nullptr);
    EXPECT_EQ(board.mBackground->mPath, ScenePath(L"desert_pyramids_sunset"));

    for (int round = 0; round < 20; ++round) {
        Board picked;
        picked.mParams["BackgroundIdxSet"] = L"2,-4,5,11,99";
        picked.Init();
        picked.NewGame(false);
        EXPECT_EQ(picked.mBackgroundIdxSet, (std::vector<int>{2, 5}));
        EXPECT_TRUE(picked.mBackgroundIdx == 2 || picked.mBackgroundIdx == 5) << picked.mBackgroundIdx;
    }
}

// Steps move on in order and wrap; step 0 keeps a scene that shows; the first
// call after content loading keeps the scene it has just set up.
TEST_F(BoardBackgroundTest, StepsWrapAndAShownSceneStays) {
    Board board;
    board.mBackgroundIdx = 10;
    board.SetupBackground(1);
    EXPECT_EQ(board.mBackgroundIdx, 0);
    EXPECT_EQ(board.mBackground->mPath, ScenePath(L"crystal_mountain_peak"));
    board.mBackgroundIdx = -1;
    board.SetupBackground(1);
    EXPECT_EQ(board.mBackgroundIdx, 0);
    board.SetupBackground(3);
    EXPECT_EQ(board.mBackground->mPath, ScenePath(L"fairy_cave_village"));

    Background* shown = board.mBackground;
    board.SetupBackground(0);
    EXPECT_EQ(board.mBackground, shown);
    EXPECT_EQ(board.mBackgroundIdx, 3);

    board.LoadContent(true); // sets up the first scene and keeps it once
    EXPECT_EQ(board.mBackgroundIdx, 0);
    EXPECT_EQ(board.mBackground->mPath, ScenePath(L"crystal_mountain_peak"));
    board.SetupBackground(1);
    EXPECT_EQ(board.mBackgroundIdx, 1);
    EXPECT_EQ(board.mBackground->mPath, ScenePath(L"crystal_mountain_peak"));
    board.SetupBackground(1);
    EXPECT_EQ(board.mBackground->mPath, ScenePath(L"desert_pyramids_sunset"));
}

// The application's overrides replace the scene, the second over the first,
// but only with paths inside the content folder; a level-up empties the first.
TEST_F(BoardBackgroundTest, OverridesStayInsideTheContentFolder) {
    struct Case {
        std::string first, second;
        std::wstring expected;
    };
    const std::wstring scene = ScenePath(L"dark_cave_thing");
    const Case cases[] = {
        {"", "", scene},
        {"images\\a.kam", "", L"images\\a.kam"},
        {"images\\a.kam", "images/b.kam", L"images/b.kam"},
        {"..\\..\\etc\\passwd", "", scene},
        {"images/../../x.kam", "", scene},
        {"/etc/x.kam", "", scene},
        {"\\\\host\\share\\x.kam", "", scene},
        {"C:\\x.kam", "", scene},
        {"images\\a.kam", "../b.kam", L"images\\a.kam"},
        {"images\\..a\\b.kam", "", L"images\\..a\\b.kam"},
    };
    for (const Case& c : cases) {
        app->mBackgroundOverridePaths[0] = c.first;
        app->mBackgroundOverridePaths[1] = c.second;
        Board board;
        board.mBackgroundIdx = 0;
        board.SetupBackground(1);
        ASSERT_NE(board.mBackground, nullptr);
        EXPECT_EQ(board.mBackground->mPath, c.expected) << c.first << " | " << c.second;
    }
}

// A board never deletes a scene the application shares; it deletes its own.
TEST_F(BoardBackgroundTest, SharedScenesOutliveTheBoard) {
    auto shared = std::make_unique<Background>(L"images\\shared.kam", false, false);
    {
        Board board;
        board.mBackground = shared.get();
        app->mSharedBackgrounds[0] = shared.get();
        board.SetupBackground(1); // replaces the shared scene by its own
        EXPECT_NE(board.mBackground, shared.get());
        EXPECT_EQ(board.mBackground->mParent, manager());
    }
    EXPECT_EQ(shared->mPath, L"images\\shared.kam");
    app->mSharedBackgrounds[0] = nullptr;
}

// A tint given to the board holds for its scene and for the scenes after it.
TEST_F(BoardBackgroundTest, TheTintHoldsForLaterScenes) {
    Board board;
    board.SetupBackground(1);
    ASSERT_NE(board.mBackground, nullptr);
    EXPECT_EQ(board.mBackground->mColor, Color::White);
    board.SetBackgroundTint(Color(100, 100, 100));
    EXPECT_EQ(board.mBackground->mColor, Color(100, 100, 100));
    board.SetupBackground(1);
    EXPECT_EQ(board.mBackground->mColor, Color(100, 100, 100));
}

} // namespace
} // namespace gametest
