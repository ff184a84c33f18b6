// A player's statistics over a run of the real-time game, headless on the
// virtual clock, played by touch: the totals a game adds stay, in the game
// and in the profile on disk that a start after the process was killed
// reads, whatever the games after it.

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/menus/StatsMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/prefs/Prefs.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

using Stats = std::array<int, Profile::kNumStats>;

class GameStatisticsPlayTest : public PlayThroughTest {
protected:
    GameStatisticsPlayTest() { PresentOnceASecond(); } // no frame is read

    static Stats Live(const Profile& profile) {
        Stats stats{};
        std::copy_n(profile.GetLiveStats(), Profile::kNumStats, stats.begin());
        return stats;
    }
    // The statistics a start reads from the player's file as it stands on
    // disk: what is left when the process is killed now.
    Stats OnDisk() {
        Profile stored;
        EXPECT_TRUE(stored.LoadProfileHelper(app->mProfile->mName));
        return Live(stored);
    }
    // Every statistic at least its value in before (they only grow).
    static void ExpectAtLeast(const Stats& now, const Stats& before, const std::string& where) {
        for (int i = 0; i < Profile::kNumStats; ++i)
            EXPECT_GE(now[i], before[i]) << "statistic " << i << " " << where;
    }

    // A Lightning game of three swipes left to its clock, through its end
    // screens to the end-game menu.
    void PlayLightningToItsEnd() {
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode));
        for (int swap = 0; swap < 3; ++swap) EXPECT_TRUE(SwapByTouch());
        const uint64_t limit = hostkit::clock::MonotonicMs() + 6 * 60 * 1000;
        while (app->mInterfaceState != 3 && hostkit::clock::MonotonicMs() < limit) {
            TapThroughGameEndScreens();
            if (app->GetDialogCount() != 0) AnswerDialogs();
            RunFor(100);
        }
        ASSERT_EQ(app->mInterfaceState, 3);
    }
    // The kill: the data folder as it stands now is what the next start
    // finds, up to its main menu.
    void KillAndStartAgain() {
        const std::string data = roots.Data(), left = data + "-left";
        std::filesystem::copy(data, left, std::filesystem::copy_options::recursive);
        app.reset();
        Ostrel::WendrelWrapper::DestroyInstance();
        MainMenu::sServicesStarted = false;
        std::filesystem::remove_all(data);
        std::filesystem::rename(left, data);
        hostkit::prefs::testing::Forget();
        ASSERT_NO_FATAL_FAILURE(StartApp());
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
    // The Stats page's "Current Zen Score", opened from the main menu and
    // left for it again.
    void ReadZenScoreOnStatsPage(std::wstring& shown) {
        app->DoStatsMenu();
        auto* stats = static_cast<StatsMenu*>(Slot(15));
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 6 && Settled(stats); }, 5000));
        shown = stats->mContainer->mValueLabels[5]->mText;
        stats->ButtonDepress(10002);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
    // A mode started by its ball and left for the main menu as soon as its
    // board's menu button is there: the board is still coming in.
    void StartAndLeaveAtOnce(CrystalBall* ball, int gameMode) {
        ASSERT_NO_FATAL_FAILURE(EnterMode(ball, gameMode));
        Board* board = app->mBoard;
        ASSERT_NE(board, nullptr);
        board->ButtonDepress(board->mMenuButton->mId);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
        auto* pause = static_cast<PauseMenu*>(Slot(7));
        ASSERT_TRUE(RunUntil([&] { return Settled(pause); }, 3000));
        EXPECT_FALSE(board->IsGameIdle()) << "mode " << gameMode << ": the board had come to rest";
        Tap(pause->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
};

TEST_F(GameStatisticsPlayTest, AFinishedGamesTotalsOutliveGamesLeftDuringTheirEntranceAndAKill) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tutorial holds the clock
    ASSERT_NO_FATAL_FAILURE(PlayLightningToItsEnd());
    const Stats finished = Live(*app->mProfile);
    ASSERT_GE(finished[0], 60) << "the game's minute is not in the time played";
    ExpectAtLeast(OnDisk(), finished, "on disk at the end of the game");
    ASSERT_NO_FATAL_FAILURE(LeaveEndGameMenu());
    ExpectAtLeast(Live(*app->mProfile), finished, "back at the main menu");

    MainMenuScrollContainer* balls = menu->mScrollContainer;
    const std::pair<CrystalBall*, int> others[] = {{balls->mClassicButton, 0},     {balls->mZenButton, 1},
                                                   {balls->mDiamondMineButton, 2}, {balls->mButterfliesButton, 3},
                                                   {balls->mIceStormButton, 5},    {balls->mPokerButton, 6}};
    for (const auto& [ball, gameMode] : others) {
        ASSERT_NO_FATAL_FAILURE(StartAndLeaveAtOnce(ball, gameMode));
        ExpectAtLeast(Live(*app->mProfile), finished, "after mode " + std::to_string(gameMode) + " was left");
        ExpectAtLeast(OnDisk(), finished, "on disk after mode " + std::to_string(gameMode) + " was left");
    }
}

// A Zen game whose tip offers to replay the move that made its gem: the
// replay is watched, the game loses the focus while the replay plays (its
// files are written then) and gets it back, the replay ends and two more
// moves are played; then the process is killed. The start on the data left
// shows on the Stats page the score of the board it resumes.
TEST_F(GameStatisticsPlayTest, AStartAfterAKillMidZenShowsTheResumedBoardsScoreOnTheStatsPage) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    Board* zen = app->mBoard;
    // Moves swiped, the other dialogs answered, until a tip offers its replay.
    Qv3Dialog* tip = nullptr;
    for (int move = 0; move < 60 && tip == nullptr; ++move) {
        ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0 || (zen->IsBoardStill() && zen->CanPlay()); },
                             10000));
        auto* dialog = dynamic_cast<Qv3Dialog*>(app->GetDialog(18));
        if (dialog != nullptr && dialog->mSecondButton != nullptr && dialog->mSecondButton->mVisible) {
            tip = dialog;
        } else if (app->GetDialogCount() != 0) {
            AnswerDialogs();
        } else {
            ASSERT_TRUE(SwapByTouch());
        }
    }
    ASSERT_NE(tip, nullptr) << "no tip offered its replay";
    RunFor(500); // the tip opens, as a player waits for it
    const int beforeReplay = zen->mPoints;
    Tap(tip->mSecondButton);
    ASSERT_TRUE(RunUntil([&] { return zen->mInReplay && !zen->mRewinding; }, 10000));
    ASSERT_LT(zen->mPoints, beforeReplay) << "the replay starts before the move";
    app->LostFocus();
    RunFor(500);
    app->GotFocus();
    ASSERT_TRUE(RunUntil([&] { return !zen->mInReplay; }, 30000));
    ASSERT_EQ(zen->mPoints, beforeReplay);
    for (int move = 0; move < 2; ++move) ASSERT_TRUE(SwapByTouch());
    RunFor(3000);
    ASSERT_GT(zen->mPoints, beforeReplay);

    ASSERT_NO_FATAL_FAILURE(KillAndStartAgain());
    std::wstring shown;
    ASSERT_NO_FATAL_FAILURE(ReadZenScoreOnStatsPage(shown));
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    EXPECT_EQ(shown, CommaSeperate(app->mBoard->mPoints)) << "Stats against the resumed board";
    EXPECT_GE(app->mBoard->mPoints, beforeReplay) << "the game before the replay was saved";
}

// A Zen game saved, played on and saved again, the process killed after the
// game's file was written and before the profile was (the profile's write
// fails, and the data folder as it stands then is what the next start
// finds): the Stats page shows the score of the board Zen resumes.
TEST_F(GameStatisticsPlayTest, AKillBetweenAZenSaveAndItsProfileLeavesTheStatsPageOnTheResumedScore) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tutorial holds the board
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    Board* zen = app->mBoard;
    ASSERT_TRUE(SwapByTouch());
    ASSERT_TRUE(RunUntil([&] { return zen->mPoints > 0 && zen->IsGameIdle(); }, 10000));
    ASSERT_TRUE(zen->SaveGame(false));
    const int saved = zen->mPoints;
    ASSERT_TRUE(SwapByTouch());
    ASSERT_TRUE(RunUntil([&] { return zen->mPoints > saved && zen->IsGameIdle(); }, 10000));

    hostkit::fault::Arm("fs.write", {.skip = 1}); // the game's file, then the profile
    EXPECT_TRUE(zen->SaveGame(false));
    EXPECT_EQ(hostkit::fault::Fired("fs.write"), 1);
    hostkit::fault::DisarmAll();
    ASSERT_LT(OnDisk()[2], zen->mPoints) << "the profile on disk is not behind the game";
    ASSERT_NO_FATAL_FAILURE(KillAndStartAgain());

    std::wstring shown;
    ASSERT_NO_FATAL_FAILURE(ReadZenScoreOnStatsPage(shown));
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    EXPECT_GT(app->mBoard->mPoints, saved) << "the later save was not resumed";
    EXPECT_EQ(shown, CommaSeperate(app->mBoard->mPoints)) << "Stats against the resumed board";
}

// Zen keeps its score as the Records' "Current Zen Score" (statistic 2);
// its time goes to the total time played (statistic 0) like any game's.
TEST_F(GameStatisticsPlayTest, AZenGameAddsItsTimeToTheTotalAndKeepsItsScoreAsTheZenScore) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true);
    ASSERT_NO_FATAL_FAILURE(PlayLightningToItsEnd());
    ASSERT_NO_FATAL_FAILURE(LeaveEndGameMenu());
    const Stats before = Live(*app->mProfile);
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    Board* zen = app->mBoard;
    for (int swap = 0; swap < 5; ++swap) EXPECT_TRUE(SwapByTouch());
    RunFor(20000);
    const int seconds = zen->mGameStats[0], points = zen->mPoints;
    ASSERT_GE(seconds, 20);
    ASSERT_GT(points, 0);
    ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    for (const Stats& stats : {Live(*app->mProfile), OnDisk()}) {
        EXPECT_GE(stats[0], before[0] + seconds) << "the Zen game's time is not in the total";
        EXPECT_EQ(stats[2], points);
    }
}

// Where a kill can come in a Zen game, and how the data folder stands then:
// the Stats page of the next start shows the score of the board Zen resumes,
// once that board has come to rest.
struct ZenKill {
    const char* name;
    int levelUps;      // levels completed, each beginning with a match on its new gems; 0: a save mid-level
    bool resumedFirst; // the game was killed once at its start and is played on resumed
    enum When {
        AfterBothWrites,  // the game's file and the profile written
        BetweenTheWrites, // the game's file written, the profile as it stood before the level or the save
        AsTheLevelBegins, // the level's transition over, its first match still playing
    } when;
};

void PrintTo(const ZenKill& kill, std::ostream* out) { *out << kill.name; }

class ZenKillTest : public GameStatisticsPlayTest, public ::testing::WithParamInterface<ZenKill> {
protected:
    ~ZenKillTest() override { app.reset(); } // the level's backdrops were made by the device
    // Zen started by its ball, its board drawn by the OpenGL ES 2.0 device as
    // in the application's window: a level's transition is the whirlpool,
    // whose new arrangement falls in from above.
    void StartZenOnTheDevice() {
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
        driver.reset(); // a device of the application before a kill goes with it
        gl = std::make_unique<Vilo::testing::GLDevice>(Vilo::testing::GLApi::ES2, app->mWidth, app->mHeight);
        ASSERT_TRUE(gl->ok());
        driver = std::make_unique<Vilo::testing::GLDriver>(&gl->device());
        app->mGraphicsDriver = driver.get();
        app->mWidgetManager->mScreenImage = &gl->target();
    }
    static std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string ZenFile() { return FileBytes(Board::SavedGamePath(*app->mProfile, L"zen.sav")); }
    std::string ProfilePath() { return app->mProfile->GetProfilePath(); }
    static bool AtRest(Board* board) {
        return board->IsBoardStill() && board->mSwapData.empty() && board->mQueuedMoves.empty();
    }
    // Moves swiped until the level's points are reached and its transition
    // starts (the points all but reached first, so one match does it).
    void StartTheNextLevel() {
        Board* zen = app->mBoard;
        zen->mLevelPointsTotal = zen->GetLevelPoints() - 1;
        for (int move = 0; move < 5 && zen->mHyperspace == nullptr; ++move) {
            ASSERT_TRUE(SwapByTouch());
            RunUntil([&] { return zen->mHyperspace != nullptr || AtRest(zen); }, 10000);
        }
        ASSERT_NE(zen->mHyperspace, nullptr) << "no level transition";
    }
    // The transition's new arrangement given a match of three plain gems, as
    // a level's shuffle can leave one: the board plays it out as the level
    // begins. Waits for the level to advance and the gems to be rearranged.
    void MatchInTheNewArrangement() {
        Board* zen = app->mBoard;
        const int level = zen->mLevel;
        auto arrangement = [&] {
            std::vector<int> ids;
            for (auto& row : zen->mGrid)
                for (Piece* piece : row) ids.push_back(piece != nullptr ? piece->mId : 0);
            return ids;
        };
        const std::vector<int> before = arrangement();
        ASSERT_TRUE(RunUntil([&] { return zen->mHyperspace == nullptr || (zen->mLevel > level && arrangement() != before); },
                             20000));
        ASSERT_NE(zen->mHyperspace, nullptr) << "the transition ended before its gems were seen rearranged";
        for (int col = 0; col + 2 < Board::kSize; ++col) {
            Piece* const* row = zen->mGrid[Board::kSize - 1];
            if (row[col] == nullptr || row[col + 1] == nullptr || row[col + 2] == nullptr) continue;
            if (row[col]->mFlags != 0 || row[col + 1]->mFlags != 0 || row[col + 2]->mFlags != 0) continue;
            row[col + 1]->mColor = row[col + 2]->mColor = row[col]->mColor;
            return;
        }
        FAIL() << "no three plain gems side by side in the bottom row";
    }

    std::unique_ptr<Vilo::testing::GLDevice> gl;
    std::unique_ptr<Vilo::testing::GLDriver> driver;
};

TEST_P(ZenKillTest, TheStatsPageShowsTheScoreOfTheBoardZenResumes) {
    const ZenKill& kill = GetParam();
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tutorial holds the board
    ASSERT_NO_FATAL_FAILURE(StartZenOnTheDevice());
    if (kill.resumedFirst) {
        ASSERT_TRUE(SwapByTouch());
        ASSERT_TRUE(RunUntil([&] { return app->mBoard->mPoints > 0 && AtRest(app->mBoard); }, 10000));
        app->LostFocus(); // the game's file and the profile written
        ASSERT_NO_FATAL_FAILURE(KillAndStartAgain());
        ASSERT_NO_FATAL_FAILURE(StartZenOnTheDevice());
        ASSERT_GT(app->mBoard->mPoints, 0) << "the game was not resumed";
    }
    Board* zen = app->mBoard;
    std::string profileBefore = FileBytes(ProfilePath()), gameBefore = ZenFile();
    int level = zen->mLevel;
    for (int n = 0; n < kill.levelUps; ++n) {
        profileBefore = FileBytes(ProfilePath());
        gameBefore = ZenFile();
        ASSERT_NO_FATAL_FAILURE(StartTheNextLevel());
        ASSERT_NO_FATAL_FAILURE(MatchInTheNewArrangement());
        ASSERT_TRUE(RunUntil([&] { return zen->mHyperspace == nullptr; }, 20000));
        ASSERT_FALSE(AtRest(zen)) << "the level's first match is not playing";
        level = zen->mLevel;
        if (kill.when == ZenKill::AsTheLevelBegins && n + 1 == kill.levelUps) break;
        ASSERT_TRUE(RunUntil([&] { return AtRest(zen) && ZenFile() != gameBefore; }, 20000)) << "the level was not saved";
    }
    if (kill.levelUps == 0) {
        ASSERT_TRUE(SwapByTouch());
        ASSERT_TRUE(RunUntil([&] { return zen->mPoints > 0 && AtRest(zen); }, 10000));
        app->LostFocus();
        ASSERT_NE(ZenFile(), gameBefore);
    }
    if (kill.when == ZenKill::BetweenTheWrites) std::ofstream(ProfilePath(), std::ios::binary) << profileBefore;
    ASSERT_NO_FATAL_FAILURE(KillAndStartAgain());

    std::wstring shown;
    ASSERT_NO_FATAL_FAILURE(ReadZenScoreOnStatsPage(shown));
    ASSERT_NO_FATAL_FAILURE(StartZenOnTheDevice());
    Board* resumed = app->mBoard;
    ASSERT_TRUE(RunUntil([&] { return AtRest(resumed); }, 20000));
    if (kill.when == ZenKill::AsTheLevelBegins)
        EXPECT_LT(resumed->mLevel, level) << "the level was saved before its first match was played out";
    else
        EXPECT_EQ(resumed->mLevel, level) << "the level's save was not resumed";
    EXPECT_EQ(shown, CommaSeperate(resumed->mPoints)) << "Stats against the resumed board";
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, ZenKillTest,
    ::testing::Values(ZenKill{"LevelUpKilledAfterBothWrites", 1, false, ZenKill::AfterBothWrites},
                      ZenKill{"LevelUpKilledBetweenTheWrites", 1, false, ZenKill::BetweenTheWrites},
                      ZenKill{"LevelUpKilledAsTheLevelBegins", 1, false, ZenKill::AsTheLevelBegins},
                      ZenKill{"MidLevelAfterACascadeKilledBetweenTheWrites", 0, false, ZenKill::BetweenTheWrites},
                      ZenKill{"SecondLevelUpKilledAfterBothWrites", 2, false, ZenKill::AfterBothWrites},
                      ZenKill{"LevelUpAfterAResumeKilledBetweenTheWrites", 1, true, ZenKill::BetweenTheWrites}),
    [](const ::testing::TestParamInfo<ZenKill>& info) { return std::string(info.param.name); });

} // namespace
