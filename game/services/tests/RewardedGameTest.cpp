// Rewarded videos in the headless game on the services SDK's real ads
// module, its ironSource component served by hostkit's simulator: continues
// from the game-over offer (watched, refused, without a video, in Zen) and
// boost videos from the board. The simulated SDK pays before it closes; the
// other orders of close and reward are played on a scripted module in
// RewardedVideoTest. Also the cross-promotion component the main menu starts,
// whose ironSource ads report to the game's telemetry.

#include <array>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Piece.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/services/AdMobController.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "game/services/tests/ServicesPlayThrough.h"
#include "hostkit/adsim/AdScreen.h"
#include "hostkit/adsim/IronSource.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/settings/SettingsJson.h"

namespace gametest {
namespace {

namespace is = hostkit::adsim::ironsource;
using namespace Vilo;

class RewardedGameTest : public ServicesPlayThroughTest {
protected:
    RewardedGameTest() { PresentOnceASecond(); } // each frame read is drawn by MeanBrightness

    static constexpr int kContinueOffer = 53;

    // The running game ended by the board; its continue offer, which comes
    // after the game's end screens, taken by touch (or declined: NO THANKS).
    // The offer's place on the screen and its pixels as the player last sees
    // them before answering are kept in shownOffer.
    void AcceptContinueOffer() { AnswerContinueOffer(true); }
    void AnswerContinueOffer(bool accept) {
        app->mBoard->GameOver(true);
        ASSERT_NO_FATAL_FAILURE(AnswerOfferOfEndedGame(accept));
    }
    // The same for a game the board is ending by its own rules.
    void AnswerOfferOfEndedGame(bool accept) {
        const uint64_t end = hostkit::clock::MonotonicMs() + 30000;
        while (app->GetDialog(kContinueOffer) == nullptr && hostkit::clock::MonotonicMs() < end) {
            TapThroughGameEndScreens();
            RunFor(100);
        }
        auto* offer = dynamic_cast<Qv3Dialog*>(app->GetDialog(kContinueOffer));
        ASSERT_NE(offer, nullptr) << app->mInterfaceState;
        RunFor(1000);
        shownOffer = {playthrough::ScreenRect(offer), {}};
        shownOffer.pixels = ScreenPixels(shownOffer.rect);
        Tap(accept ? offer->mFirstButton : offer->mSecondButton);
    }
    struct ShownOffer {
        TRect<int> rect;
        std::vector<uint32_t> pixels;
    } shownOffer;
    // The pixels of an area of the frame last drawn: what the platform shows
    // while the game draws no other.
    std::vector<uint32_t> ScreenPixels(const TRect<int>& area) {
        std::vector<uint32_t> pixels;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) pixels.push_back(screen.GetBits()[y * screen.GetWidth() + x]);
        return pixels;
    }
    // Whether the frame last drawn shows the offer as it stood: most of its
    // pixels unchanged.
    bool OfferStillShown() {
        const std::vector<uint32_t> now = ScreenPixels(shownOffer.rect);
        size_t same = 0;
        for (size_t i = 0; i < now.size(); ++i) same += now[i] == shownOffer.pixels[i];
        return !now.empty() && same * 10 > now.size() * 9;
    }
    // The videos the simulated SDK was asked to show.
    static size_t Shows() { return IronSourceCalls("showRewardedVideo"); }
    // "Source Subtype Subtype2" of the continue reports queued since the last call.
    std::vector<std::string> ContinueMetrics() { return UIReports("Continue"); }

    // A Lightning game started by its crystal ball, its tips turned off by
    // the player, with a rewarded video loaded.
    void StartLightning(SpeedBoard*& board) {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
        app->mProfile->SetTutorialCleared(19, true);
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode));
        board = dynamic_cast<SpeedBoard*>(app->mBoard);
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(AwaitServices([] { return is::HasRewardedVideo(); }));
    }
    // Lightning's clock run out untouched up to its continue offer, taken by
    // touch; the extra seconds the offer promises. watch sees each step.
    int TakeLightningContinue(const std::function<void()>& watch = [] {}) {
        EXPECT_TRUE(RunUntil([&] {
            watch();
            TapThroughGameEndScreens();
            return app->GetDialog(kContinueOffer) != nullptr;
        }, 120000));
        auto* offer = dynamic_cast<Qv3Dialog*>(app->GetDialog(kContinueOffer));
        if (offer == nullptr) return 0;
        int promised = 0;
        EXPECT_EQ(std::swscanf(offer->mMessageLabel->mText.c_str(), L"View an ad and earn %d extra seconds", &promised), 1)
            << playthrough::Narrow(offer->mMessageLabel->mText);
        RunFor(1000);
        Tap(offer->mFirstButton);
        return promised;
    }
    // Whether a frame drawn now writes the text on the screen, seen at all.
    bool FrameShowsText(const std::wstring& text) {
        struct Watcher : TextObserver {
            const Image* screen;
            const std::wstring& wanted;
            bool seen = false;
            Watcher(const Image* s, const std::wstring& w) : screen(s), wanted(w) {}
            void TextDrawn(const Graphics& g, Font*, const std::wstring& drawn, const TPoint<int>&, const TRect<int>&,
                           const Color& color) override {
                seen |= g.mDestination == screen && drawn == wanted && color.mAlpha > 0;
            }
        } watcher(&screen, text);
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        Graphics::SetTextObserver(&watcher);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        return watcher.seen;
    }
};

TEST_F(RewardedGameTest, AWatchedContinueKeepsTheGameGoingARefusedOneEndsItAndEachGameHasOne) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    const int continues = board->mContinueCount;
    ASSERT_TRUE(AwaitServices([] { return is::HasRewardedVideo(); }));

    // Watched: the reward comes before the close; the board is shuffled and played on.
    ASSERT_NO_FATAL_FAILURE(AcceptContinueOffer());
    ASSERT_TRUE(AwaitServices([&] { return board->mContinueCount == continues + 1; }));
    EXPECT_EQ(Shows(), 1u);
    EXPECT_EQ(ContinueMetrics(), std::vector<std::string>{"ClassicContinue Ads 0"});
    EXPECT_FALSE(board->mGameOver);
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_TRUE(SwapByTouch());

    // One continue a game: the next end is final.
    board->GameOver(true);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 3; }, 20000));
    EXPECT_EQ(app->GetDialog(kContinueOffer), nullptr);
    ASSERT_NO_FATAL_FAILURE(LeaveEndGameMenu());

    // The next game counts afresh; the ads module refuses its video (a show
    // start with an error and no finish): not rewarded, and the game ends.
    hostkit::settings::Override("sim.ads.ironsource.unknownPlacements", nlohmann::json::array({"DefaultRewardedVideo"}));
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    board = app->mBoard;
    ASSERT_NO_FATAL_FAILURE(AcceptContinueOffer());
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 3; }, 20000)) << app->mInterfaceState;
    EXPECT_EQ(ContinueMetrics(), std::vector<std::string>{"ClassicContinue Ads 1"});
    EXPECT_EQ(Shows(), 1u); // refused before the SDK was asked
}

// What the player's profile keeps of the games that ended: the ring of the
// last three scores and its next slot, the games finished, the rank points
// banked at each game's end.
struct FinishedGames {
    std::array<int, 3> recentScores;
    int recentScoreIdx;
    int64_t gamesFinished, bankedRankPoints;

    explicit FinishedGames(const Profile& p)
        : recentScores{p.mRecentScores[0], p.mRecentScores[1], p.mRecentScores[2]}, recentScoreIdx(p.mRecentScoreIdx),
          gamesFinished(p.mGamesFinished), bankedRankPoints(p.mBankedRankPoints) {}

    // The profile after before plus the one game board played, its final score
    // in the ring's next slot and its rank points banked once.
    static void ExpectOneMore(const FinishedGames& before, Board& board, const Profile& now) {
        const int score = board.mGameStats[1];
        ASSERT_GT(score, 0) << "a game without points leaves no mark in the ring";
        FinishedGames expected = before;
        expected.recentScores[static_cast<size_t>(before.recentScoreIdx)] = score;
        expected.recentScoreIdx = (before.recentScoreIdx + 1) % 3;
        ++expected.gamesFinished;
        Profile oneGame;
        oneGame.UpdateRank(&board, true);
        ASSERT_GT(oneGame.mBankedRankPoints, 0);
        expected.bankedRankPoints += oneGame.mBankedRankPoints;
        const FinishedGames after(now);
        EXPECT_EQ(after.recentScores, expected.recentScores);
        EXPECT_EQ(after.recentScoreIdx, expected.recentScoreIdx);
        EXPECT_EQ(after.gamesFinished, expected.gamesFinished);
        EXPECT_EQ(after.bankedRankPoints, expected.bankedRankPoints);
    }
};

// A Classic game played by touch to its end, its offer declined by NO
// THANKS: the board ends the game once more, which must not count it again.
// Then a game whose offer is watched, played on and ended for good: the
// continued game is still one game, with its final score. Each game sends
// one "GamePlay" report, finished, from its first end; so does a continued
// game the player leaves by its menu before it ends again.
TEST_F(RewardedGameTest, AGameEndedWithItsContinueDeclinedOrTakenCountsOnce) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    enum class After { Declined, WatchedThenEnded, WatchedThenLeft };
    for (const After after : {After::Declined, After::WatchedThenEnded, After::WatchedThenLeft}) {
        SCOPED_TRACE(static_cast<int>(after));
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
        Board* board = app->mBoard;
        EXPECT_TRUE(SwapByTouch());
        // The move played out: its points are in before the game ends.
        ASSERT_TRUE(AwaitServices([&] { return is::HasRewardedVideo() && board->mPoints > 0 && board->IsGameIdle(); }));
        const FinishedGames before(*app->mProfile);
        TakeReports();

        ASSERT_NO_FATAL_FAILURE(AnswerContinueOffer(after != After::Declined));
        if (after != After::Declined) {
            ASSERT_TRUE(AwaitServices([&] { return app->mInterfaceState == 21 && !board->mGameOver; }));
            const int points = board->mPoints;
            EXPECT_TRUE(SwapByTouch());
            ASSERT_TRUE(RunUntil([&] { return board->mPoints > points && board->IsGameIdle(); }, 10000));
            if (after == After::WatchedThenEnded) board->GameOver(true);
        }
        if (after != After::WatchedThenLeft) {
            ASSERT_TRUE(RunUntil([&] {
                TapThroughGameEndScreens();
                return app->mInterfaceState == 3;
            }, 20000)) << app->mInterfaceState;
            EXPECT_EQ(app->GetDialog(kContinueOffer), nullptr);
            ASSERT_NO_FATAL_FAILURE(FinishedGames::ExpectOneMore(before, *board, *app->mProfile));
        }
        std::vector<std::string> gamePlays;
        const auto takeGamePlays = [&] {
            for (auto& report : TakeReports())
                if (report["MetricsType"] == "GamePlay")
                    gamePlays.push_back(report["GameMode"] + " completed " + report["WasGameCompleted"]);
        };
        takeGamePlays();
        if (after == After::WatchedThenLeft) ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
        else ASSERT_NO_FATAL_FAILURE(LeaveEndGameMenu());
        takeGamePlays();
        EXPECT_EQ(gamePlays, std::vector<std::string>{"classic completed true"});
    }
}

// Diamond Mine's end offers its continue as the other modes' ends do: the
// board's check that keeps the score out of the ring of last scores while the
// offer may still come asks whether the player is eligible, and must not use
// up the game's one continue. Declined, the game is finished and takes its
// slot of the ring.
TEST_F(RewardedGameTest, DiamondMinesEndOffersItsContinueAndADeclinedOneFinishesTheGame) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, 2));
    ASSERT_TRUE(AwaitServices([&] {
        AnswerDialogs(); // the mode's start tip
        return is::HasRewardedVideo() && app->GetDialogCount() == 0 && app->mBoard->IsGameIdle();
    }));
    const FinishedGames before(*app->mProfile);

    ASSERT_NO_FATAL_FAILURE(AnswerContinueOffer(false));
    ASSERT_TRUE(RunUntil([&] {
        TapThroughGameEndScreens();
        return app->mInterfaceState == 3;
    }, 20000)) << app->mInterfaceState;
    const FinishedGames after(*app->mProfile);
    EXPECT_EQ(after.gamesFinished, before.gamesFinished + 1);
    EXPECT_EQ(after.recentScoreIdx, (before.recentScoreIdx + 1) % 3);
}

// WATCH AN AD on Ice Storm's offer: the offer leaves as the video comes in,
// so that the game that goes on after it is not shown under the offer; once
// the game goes on, the board's MENU button is as bright as before the game
// ended: the offer's dim has faded. (The cells are shuffled by the continue,
// and the backdrop's glow follows the ice, which the continue clears.)
TEST_F(RewardedGameTest, AWatchedContinueLeavesTheBoardAsBrightAsBeforeTheOffer) {
    hostkit::settings::Override("sim.ads.ironsource.adSeconds", 2); // watched to its end
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mIceStormButton, 5));
    Board* board = app->mBoard;
    const int continues = board->mContinueCount;
    EXPECT_TRUE(SwapByTouch());
    ASSERT_TRUE(AwaitServices([] { return is::HasRewardedVideo(); }));
    RunFor(1000);
    const TRect<int> menuButton(board->mMenuButton->GetAbsPos().x, board->mMenuButton->GetAbsPos().y,
                                board->mMenuButton->mWidth, board->mMenuButton->mHeight);
    const double before = MeanBrightness(menuButton);
    ASSERT_NO_FATAL_FAILURE(AcceptContinueOffer());
    // The game stands still from here, under the video and after it until
    // its result has come (a while after the video's screen has gone): the
    // platform shows the frame the game drew last, which has to be the board
    // without the offer.
    EXPECT_FALSE(OfferStillShown()) << "the offer is seen again after the video";
    ASSERT_TRUE(AwaitServices([] { return hostkit::adsim::sim::AdScreenShown(); }));
    EXPECT_EQ(app->GetDialog(kContinueOffer), nullptr) << "the offer waits behind the video";
    ASSERT_TRUE(AwaitServices([] { return !hostkit::adsim::sim::AdScreenShown(); }));
    EXPECT_EQ(app->GetDialog(kContinueOffer), nullptr) << "the offer shows again after the video";
    ASSERT_TRUE(AwaitServices([&] { return board->mContinueCount == continues + 1 && app->GetDialogCount() == 0; }));
    RunFor(2500);
    EXPECT_EQ(app->mInterfaceState, 21);
    EXPECT_NEAR(MeanBrightness(menuButton), before, before * 0.05);
}

// Lightning's offer promises extra seconds on the timer; the watched video
// gives the next period just those seconds.
TEST_F(RewardedGameTest, LightningsWatchedContinueGivesTheSecondsItsOfferPromises) {
    SpeedBoard* board = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLightning(board));
    const size_t periods = board->mPeriodBonuses.size();
    const int promised = TakeLightningContinue();
    ASSERT_GT(promised, 0);
    ASSERT_TRUE(AwaitServices([&] { return board->mPeriodBonuses.size() > periods; })) << app->mInterfaceState;
    EXPECT_EQ(board->mPeriodBonuses.back(), promised);
    EXPECT_LE(board->GetTicksLeft(), promised * 100) << "the timer runs longer than promised";
    EXPECT_GT(board->GetTicksLeft(), (promised - 1) * 100);
}

// A flame gem left on the board as Lightning's clock runs out: the Last
// Hurrah fires it under its caption on the clock's bar, and the caption goes
// with the game's end: the period a watched continue gives back shows the
// clock, not the caption over it.
TEST_F(RewardedGameTest, LightningsLastHurrahCaptionIsGoneWhenAContinueGivesTimeBack) {
    SpeedBoard* board = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLightning(board));
    ASSERT_TRUE(SwapByTouch());
    ASSERT_TRUE(RunUntil([&] { return board->IsBoardStill(); }, 5000));
    board->Flamify(board->mGrid[7][3]);
    bool captionShown = false;
    ASSERT_GT(TakeLightningContinue([&] { captionShown |= board->mDead && FrameShowsText(L"Last Hurrah"); }), 0);
    EXPECT_TRUE(captionShown) << "no Last Hurrah";
    ASSERT_TRUE(AwaitServices([&] { return !board->mPeriodBonuses.empty() && app->GetDialogCount() == 0; }));
    // Through the period, until its clock nears its end.
    int secondsShown = 0;
    for (int second = 0; second < 25; ++second, RunFor(1000)) secondsShown += FrameShowsText(L"Last Hurrah");
    EXPECT_EQ(secondsShown, 0) << "the caption stays over the clock";
}

// A lost game that earned a badge: its award comes first, at the end of the
// game; the badges' CONTINUE leads on to the continue offer, which decides
// whether the game ends, and a watched continue brings the player back to the
// board, playing on.
TEST_F(RewardedGameTest, ALostGamesBadgeAwardComesBeforeItsContinueOfferWhichLeadsBackToTheBoard) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    EXPECT_TRUE(SwapByTouch());
    ASSERT_TRUE(AwaitServices([] { return is::HasRewardedVideo(); }));
    // The Classic score badge, earned in this game and not yet shown.
    app->mProfile->mBadgeLevels[4] = 1;
    app->mProfile->mUnannouncedBadges = {4};

    board->GameOver(true);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 4 || app->GetDialog(kContinueOffer) != nullptr; }, 10000));
    EXPECT_EQ(app->mInterfaceState, 4) << "the offer came before the badge award";
    EXPECT_EQ(app->GetDialog(kContinueOffer), nullptr);
    const uint64_t end = hostkit::clock::MonotonicMs() + 20000;
    while (app->GetDialog(kContinueOffer) == nullptr && hostkit::clock::MonotonicMs() < end) {
        TapThroughBadges();
        RunFor(100);
    }
    auto* offer = dynamic_cast<Qv3Dialog*>(app->GetDialog(kContinueOffer));
    ASSERT_NE(offer, nullptr) << "state " << app->mInterfaceState;
    EXPECT_TRUE(app->mProfile->mUnannouncedBadges.empty());
    RunFor(1000);
    Tap(offer->mFirstButton);
    ASSERT_TRUE(AwaitServices([&] { return app->mInterfaceState == 21 && app->GetDialogCount() == 0; }))
        << app->mInterfaceState;
    EXPECT_FALSE(board->mGameOver);
    EXPECT_TRUE(SwapByTouch());
}

// Butterflies lost through the web with one butterfly in the top row, or
// with a second one whose countdown has run out beside it, at the right edge
// where the rescue's blast of the top row leaves its gem: the watched video
// gives the board back to the player, and no butterfly flies into the web
// before the player's next move however long the player waits.
TEST_F(RewardedGameTest, AButterfliesRescueLeavesNoButterflyForTheSpiderBeforeThePlayersMove) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    for (const std::vector<int>& columns : {std::vector<int>{7}, std::vector<int>{3, 7}}) {
        SCOPED_TRACE(columns.size());
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mButterfliesButton, ButterflyBoard::kGameMode));
        auto* board = dynamic_cast<ButterflyBoard*>(app->mBoard);
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(AwaitServices([&] {
            AnswerDialogs();
            return is::HasRewardedVideo() && app->GetDialogCount() == 0 && board->IsGameIdle();
        })) << is::HasRewardedVideo() << app->GetDialogCount() << board->IsBoardStill() << board->CanPlay();
        for (int col : columns) {
            Piece* piece = board->mGrid[0][col];
            board->Butterflyify(piece);
            piece->mCounter = 0;
        }
        const int continues = board->mContinueCount;
        ASSERT_NO_FATAL_FAILURE(AnswerOfferOfEndedGame(true));
        ASSERT_TRUE(AwaitServices([&] {
            return board->mContinueCount == continues + 1 && app->GetDialogCount() == 0 && app->mInterfaceState == 21;
        }));
        const auto spiderTakesOne = [&] {
            for (auto& row : board->mGrid)
                for (Piece* piece : row)
                    if (piece != nullptr && piece->mMoveToRow == -1) return true;
            return board->mDeathSequence || board->mGameOver;
        };
        EXPECT_FALSE(RunUntil(spiderTakesOne, 60000)) << "the rescued game ends before a move";
        EXPECT_TRUE(SwapByTouch());
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
        board->DeleteSavedGame(); // the next case starts afresh, without the resume offer
    }
}

TEST_F(RewardedGameTest, BoostVideosFromTheBoardAddOneChargeAndTheSuperBoostStartsItsCoolDown) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Profile* profile = app->mProfile;
    hostkit::settings::Override("sim.ads.ironsource.latencyMs", 1000); // each video plays for a second
    for (bool super : {false, true}) {
        ASSERT_TRUE(AwaitServices([] { return is::HasRewardedVideo(); })); // the next video, loaded by the SDK
        const int64_t tools = profile->GetToolCharges(), supers = profile->GetSuperToolCharges();
        (super ? app->mSuperToolVideoAd : app->mToolVideoAd) = true;
        app->mBoard->VideoOfferButton(1000);
        // While the video is up the game holds: its board is not updated.
        const int updates = app->mBoard->mUpdateCount;
        RunFor(500);
        EXPECT_EQ(app->mBoard->mUpdateCount, updates);
        ASSERT_TRUE(AwaitServices([&] { return !app->mToolVideoAd && !app->mSuperToolVideoAd; })) << super;
        EXPECT_EQ(profile->GetToolCharges() - tools, super ? 0 : 1);
        EXPECT_EQ(profile->GetSuperToolCharges() - supers, super ? 1 : 0);
        EXPECT_EQ(profile->mLastSuperAdTime != 0, super);
        EXPECT_FALSE(app->mBoard->mGameOver);
    }
    EXPECT_EQ(Shows(), 2u);
    EXPECT_TRUE(SwapByTouch());
}

// A boost video watched in Lightning and Diamond Mine, on the real clock, the
// player's way: the board's boost tapped with no charges left, the offer's
// video button, then WATCH. While the video plays (the SDK's screen up for its
// seconds) the game stands still: the clock reads the same when the video has
// gone, then runs on.
TEST_F(RewardedGameTest, ABoostVideoInATimedGameLeavesItsClockWhereItWas) {
    hostkit::settings::Override("clock.virtual", false);
    hostkit::clock::testing::Redecide();
    hostkit::settings::Override("sim.ads.ironsource.adSeconds", 3);
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    constexpr int kToolOffer = 67, kVideoOffer = 77;
    const auto answer = [&](int dialogId, bool first) {
        // The offer come in, as its buttons take touches.
        ASSERT_TRUE(RunUntil([&] {
            auto* offer = static_cast<Qv3Dialog*>(app->GetDialog(dialogId));
            return offer != nullptr && offer->ButtonsEnabled() && !offer->IsMouseLocked();
        }, 3000)) << dialogId;
        auto* offer = static_cast<Qv3Dialog*>(app->GetDialog(dialogId));
        Tap(first ? offer->mFirstButton : offer->mSecondButton);
    };
    for (const auto& [ball, mode] : {std::pair{menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode},
                                     std::pair{menu->mScrollContainer->mDiamondMineButton, 2}}) {
        SCOPED_TRACE(mode);
        ASSERT_NO_FATAL_FAILURE(StartMode(ball, mode));
        Board* board = app->mBoard;
        // The clock running; the mode's start tip answered on the way.
        ASSERT_TRUE(AwaitServices([&] {
            AnswerDialogs();
            return is::HasRewardedVideo() && board->GetTicksLeft() < board->GetTimeLimit() * 100 - 200;
        })) << "the clock does not run: " << board->GetTicksLeft() << " of " << board->GetTimeLimit() * 100
                    << ", video " << is::HasRewardedVideo();
        Profile* profile = app->mProfile;
        profile->AddToolCharges(mode, -static_cast<int>(profile->GetToolCharges()));
        Tap(board->mToolButton);
        ASSERT_NO_FATAL_FAILURE(answer(kToolOffer, false));  // the video for a charge
        ASSERT_NO_FATAL_FAILURE(answer(kVideoOffer, true)); // WATCH
        ASSERT_TRUE(AwaitServices([] { return hostkit::adsim::sim::AdScreenShown(); }));
        const int shown = board->GetTicksLeft();
        const uint64_t start = hostkit::clock::MonotonicMs();
        ASSERT_TRUE(
            AwaitServices([&] { return !hostkit::adsim::sim::AdScreenShown() && !app->mAdController->mAdShowing; }));
        EXPECT_GE(hostkit::clock::MonotonicMs() - start, 2500u) << "the video did not play its seconds";
        EXPECT_NEAR(board->GetTicksLeft(), shown, 2) << "the clock ran under the video";
        EXPECT_EQ(profile->GetToolCharges(), 1);
        EXPECT_TRUE(RunUntil([&] { return board->GetTicksLeft() < shown - 50; }, 5000))
            << "the clock stands after the video";
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

TEST_F(RewardedGameTest, WithoutAVideoTheOfferIsNotMadeAndAnAcceptedOneIsFree) {
    hostkit::settings::Override("sim.ads.ironsource.fill", false);
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    EXPECT_FALSE(app->mAdController->ShowSSRewardedVideo("GameOver_Boost"));

    // An offer made all the same (its video went meanwhile): the continue is granted without one.
    const int continues = board->mContinueCount;
    board->mGameOver = true;
    app->DoDigBoardGameOverIAPDialog(0);
    app->DialogButtonDepress(kContinueOffer, 1000);
    ASSERT_TRUE(RunUntil([&] { return board->mContinueCount == continues + 1; }, 5000));
    EXPECT_FALSE(board->mGameOver);
    EXPECT_EQ(ContinueMetrics(), std::vector<std::string>{"ClassicContinue Ads 0"});
    EXPECT_TRUE(SwapByTouch());

    // At the game's end there is nothing to offer: the game ends.
    board->GameOver(true);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 3; }, 20000));
    EXPECT_EQ(Shows(), 0u);
}

TEST_F(RewardedGameTest, AnUnwatchedContinueLeavesZenGoingOn) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    Board* board = app->mBoard;
    const int continues = board->mContinueCount;
    ASSERT_TRUE(AwaitServices([] { return is::HasRewardedVideo(); }));
    is::Network().ScriptShow("rewarded", hostkit::adsim::ShowOutcome::Failing(7, "display failed"));
    app->DoDigBoardGameOverIAPDialog(0);
    app->DialogButtonDepress(kContinueOffer, 1000);
    ASSERT_TRUE(AwaitServices([&] { return board->mContinueCount == continues + 1; }));
    EXPECT_FALSE(board->mGameOver);
    EXPECT_TRUE(ContinueMetrics().empty()); // Zen reports none
    EXPECT_EQ(Shows(), 1u);
    EXPECT_TRUE(SwapByTouch());
}

TEST_F(RewardedGameTest, TheMainMenuStartsTheCrossPromotionComponentWithItsIronSourceAds) {
    pellintest::IronSourceMarketingServer marketing;
    ASSERT_NO_FATAL_FAILURE(ReachMainMenuOnServices());
    AdTelemetryProvider* telemetry = app->mTelemetryManager->GetProvider("ironsource");
    ASSERT_NE(telemetry, nullptr);
    PellinManager::Request("MainMenu_IronSource", nullptr);
    // The ironSource ad's record, as the telemetry first reports it.
    std::map<std::string, std::string> reported;
    ASSERT_TRUE(AwaitServices([&] {
        if (reported.empty() && telemetry->mLastReport && telemetry->mLastReport->GetParamValue("PellinID") == "A2")
            reported = telemetry->mLastReport->mParams;
        return !reported.empty();
    }));
    EXPECT_EQ(reported["AdType"], "Interstitial");
    EXPECT_EQ(reported["AdUnitID"], "u");
    EXPECT_EQ(reported["VisitID"].rfind(app->mMetricsManager->DeviceId(), 0), 0u); // the device names the visit
}

} // namespace
} // namespace gametest
