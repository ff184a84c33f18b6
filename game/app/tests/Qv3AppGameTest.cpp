#include <filesystem>
#include <fstream>

#include "game/app/tests/ShellTestKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/board/BinauralManager.h"
#include "game/services/SuperSonicController.h"
#include "game/ui/HelpDialog.h"
#include "hostkit/log/Log.h"
#include "game/services/Qv3InterstitialController.h"

namespace gametest {
namespace {

// One configuration entry with its "Challenge".
QuestData Entry(const std::wstring& challenge) {
    QuestData data;
    data.mTitle = challenge;
    if (!challenge.empty()) data.mParams["Challenge"] = challenge;
    return data;
}

class Qv3AppGameTest : public ShellTest {
protected:
    Qv3AppGameTest() {
        help = Add(std::make_unique<HelpDialog>());
        app->mInterfaceWidgets[8] = help;
        app->mSecretConfig = std::make_unique<QuestDataParser>();
        app->mSecretConfig->mQuestDataVector = {Entry(L"POKER"), Entry(L"butterfly"), Entry(L"INFERNO"), Entry(L"DIG")};
        hostkit::log::Capture(true);
    }
    ~Qv3AppGameTest() override {
        hostkit::log::Capture(false);
        app->mInterfaceWidgets[8] = nullptr;
    }
    std::vector<std::string> Popups() {
        std::vector<std::string> popups;
        for (const auto& line : hostkit::log::Take())
            if (line.text.rfind("iPhoneOSAppDriver::Popup: ", 0) == 0) popups.push_back(line.text.substr(26));
        return popups;
    }

    HelpDialog* help;
};

TEST_F(Qv3AppGameTest, AFreshPlayerSeesTheHelpFirstAndAClearedTutorialStartsAtOnce) {
    app->DoNewGame(0);
    ASSERT_NE(app->mBoard, nullptr);
    EXPECT_EQ(app->mInterfaceState, 18);
    EXPECT_FALSE(app->mGameSetUp);
    EXPECT_EQ(app->mBoard->mParent, nullptr); // not shown before the help closes
    // The help closes, its tutorial cleared.
    profile.SetTutorialCleared(21, true);
    app->StartSetupGame(true);
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_TRUE(app->mGameSetUp);
    EXPECT_EQ(app->mBoard->mParent, manager());
    EXPECT_EQ(Qv3Widget::mCurrentSlidingMenu, app->mBoard);
    EXPECT_FALSE(app->mShowBackgroundSlot);
    EXPECT_EQ(app->mSameModeStreak, 0);
    EXPECT_EQ(app->mGamesThisRun, 1);

    app->mBoard->mGameOverState = 2; // a finished game: taking the board away saves nothing to resume
    app->DoNewGame(0);                 // the same mode again
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_EQ(app->mSameModeStreak, 1);
    profile.SetTutorialCleared(19, true); // every tutorial
    app->DoNewGame(3);
    EXPECT_NE(dynamic_cast<ButterflyBoard*>(app->mBoard), nullptr); // "butterfly" upper-cased
    EXPECT_EQ(app->mSameModeStreak, 0);
    EXPECT_EQ(app->mGamesThisRun, 3);
    EXPECT_EQ(app->mCurrentQuestIndex, 1);
}

TEST_F(Qv3AppGameTest, DiamondMineShowsItsHelpExactlyWhenBits19And22AreClear) {
    for (uint64_t flags : {uint64_t{0}, uint64_t{1} << 22, uint64_t{1} << 19}) {
        profile.mTutorialFlags = flags;
        app->mDigTutorialPending = false;
        app->DoNewGame(2);
        ASSERT_NE(app->mBoard, nullptr);
        EXPECT_EQ(app->mInterfaceState, flags == 0 ? 18 : 21) << flags;
        EXPECT_EQ(app->mDigTutorialPending, flags == 0) << flags;
    }
}

TEST_F(Qv3AppGameTest, AStarterWithoutItsEntryOrBoardReportsAndStaysPut) {
    profile.SetTutorialCleared(19, true);
    app->mInterfaceState = 1;
    app->mSecretConfig->mQuestDataVector = {Entry(L"POKER"), Entry(L"SNAKES")};
    app->DoNewGame(2); // entry 3 is past the file's end
    app->DoNewGame(3); // entry 1 names no board
    EXPECT_EQ(app->mBoard, nullptr);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"The configuration file properties\\secret.cfg has no entry 3",
                                                  "The entry 1 of the configuration file properties\\secret.cfg names "
                                                  "no game board"}));
    app->mSpeedConfig.reset(); // not loaded at all
    app->DoNewGame(4);
    EXPECT_EQ(app->mBoard, nullptr);
    EXPECT_EQ(Popups().size(), 1u);
}

// A board with a saved-game file of its own.
class SavingBoard : public Board {
public:
    std::wstring GetSavedGameName(bool) override { return L"test.sav"; }
};

TEST_F(Qv3AppGameTest, TheResumeOfferActsOnEachAnswer) {
    profile.SetTutorialCleared(19, true);
    const std::string path = Profile::DataPath(Profile::GetProfileDir(profile.mName) + "\\test.sav");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (int answer : {1000, 1001, 1002}) {
        std::ofstream(path) << "saved";
        app->mInterfaceState = 1;
        StartBoard(0, new SavingBoard());
        ASSERT_TRUE(app->DoSavedGameCheck());
        Qv3Dialog* offer = Open(20);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(Header(offer), L"RESUME GAME?");
        ASSERT_EQ(offer->mButtons.size(), 3u);
        EXPECT_EQ(offer->mButtons[0]->mId, 1002); // CANCEL first, RESUME last
        EXPECT_EQ(offer->mButtons[2]->mId, 1000);
        EXPECT_EQ(Button(offer->mButtons[2])->GetType(), 5);
        EXPECT_EQ(Button(offer->mButtons[0])->mLabel, L"CANCEL");
        EXPECT_EQ(offer->mCloseButton->mId, 1002);
        EXPECT_FALSE(app->mSoundsSuppressed);
        app->DialogButtonDepress(20, answer);
        EXPECT_TRUE(offer->mKilled);
        switch (answer) {
        case 1000: // resumed: the saved game stays
            EXPECT_EQ(app->mInterfaceState, 21);
            EXPECT_TRUE(std::filesystem::exists(path));
            break;
        case 1001: // afresh: the saved game goes
            EXPECT_EQ(app->mInterfaceState, 21);
            EXPECT_FALSE(std::filesystem::exists(path));
            break;
        default: // cancelled: no board, still in the menu
            EXPECT_EQ(app->mBoard, nullptr);
            EXPECT_EQ(app->mInterfaceState, 1);
            app->ProcessSafeDeleteList();
            break;
        }
        app->RemoveBoard();
    }
}

TEST_F(Qv3AppGameTest, ZenNeverOffersTheResumeNorDeletesItsSave) {
    profile.SetTutorialCleared(19, true);
    app->DoNewGame(1);
    EXPECT_NE(dynamic_cast<ZenBoard*>(app->mBoard), nullptr);
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_EQ(Open(20), nullptr);
    EXPECT_EQ(app->mCurrentQuestIndex, -1);
    // The first Zen game makes the binaural tones; the next keeps them.
    BinauralManager* tones = app->mBinauralManager.get();
    ASSERT_NE(tones, nullptr);
    app->DoNewGame(1);
    EXPECT_EQ(app->mBinauralManager.get(), tones);
    EXPECT_EQ(app->mBoardGameMode, 1);
}

// Behaviour-control answers set by the test.
class TunedBehavior : public Qv3BehaviorControl {
public:
    int GetNoMonInterval(long, bool) override { return noMon; }
    int GetInterstitialInterval(Qv3BehaviorGameMode mode) override { return mode == 0 ? classic : -1; }
    int noMon = -1;
    int classic = -1;
};

TEST_F(Qv3AppGameTest, TheAdTimerTakesTheGracePeriodThenTheModesIntervalThenItsDefault) {
    auto tuned = std::make_unique<TunedBehavior>();
    TunedBehavior* behavior = tuned.get();
    app->mBehaviorControl = std::move(tuned);
    struct Case {
        int mode, noMon, classic, timer, seconds;
    };
    const Case cases[] = {{0, -1, -1, 0, 180}, {0, -1, 90, 0, 90}, {0, 45, 90, 0, 45}, {1, -1, -1, 1, 240},
                          {2, -1, -1, 3, 180}, {3, -1, -1, 4, 120}, {4, -1, -1, 2, 120}, {6, -1, -1, 5, 120},
                          {5, -1, 90, 6, -1},  {5, 30, -1, 6, 30}};
    for (const Case& c : cases) {
        behavior->noMon = c.noMon;
        behavior->classic = c.classic;
        app->mGameMode = c.mode;
        app->mAdController->StopTimer();
        app->StartAdTimer();
        // The interstitial controller takes the timers 0 to 5; 6 (Ice Storm) leaves it without one.
        const bool taken = c.timer < 6;
        EXPECT_EQ(std::make_pair(Vilo::gInterstitialController->currentTimerId, Vilo::gInterstitialController->duration),
                  std::make_pair(taken ? c.timer : -1, taken ? c.seconds : -1))
            << c.mode << " " << c.noMon;
    }
    app->mBehaviorControl = std::make_unique<Qv3BehaviorControl>(); // the built-in grace period: 60 s
    app->mGameMode = 0;
    app->StartAdTimer();
    EXPECT_EQ(Vilo::gInterstitialController->duration, 60);
}

// A rewarded-video controller whose video availability the test sets.
class VideoAvailability : public SuperSonicController {
public:
    bool IsRVAdAvailable() override { return available; }
    bool available = false;
};

TEST_F(Qv3AppGameTest, GameOverOffersTheContinueOnlyWhenEverythingAgrees) {
    auto videos = std::make_unique<VideoAvailability>();
    VideoAvailability& video = *videos;
    app->mRewardedVideoController = std::move(videos);
    for (int mode : {0, 1}) {
        StartBoard(mode);
        video.available = true;
        app->DoEndGameMenu(mode);
        EXPECT_EQ(Open(53) != nullptr, mode != 1) << mode; // Zen never
        EXPECT_EQ(app->mInterfaceState == 3, mode == 1); // the end menu only when no offer is made
        app->KillDialog(53);
        app->mInterfaceState = 0;
        app->RemoveBoard();
    }
    StartBoard(0);
    video.available = false; // no video and no marketing ad
    app->DoEndGameMenu(0);
    EXPECT_EQ(Open(53), nullptr);
    EXPECT_EQ(app->mInterfaceState, 3);
}

TEST_F(Qv3AppGameTest, AContinueForAGoneOrOtherBoardIsDropped) {
    app->mGameMode = 0;
    app->AwardBonusTime(30); // no board
    Board* board = StartBoard(3);
    app->mGameMode = 0; // the board was made for Butterflies
    app->AwardBonusTime(30);
    EXPECT_EQ(board->mScrambleTicks, 0);
}

} // namespace
} // namespace gametest
