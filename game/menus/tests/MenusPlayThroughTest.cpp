// The game played through its menus on the built content, headless on the
// virtual clock, by touches on the drawn controls and typed text: a first
// start (the loader with no consent answer, the new-player screen, the main
// menu's welcome); each mode started by its crystal ball, played by swipes
// and ended on the end-game menu, its pages swiped, back to the main menu;
// the pause menu's resume, restart and main menu; the records and info
// screens entered and left.

#include <cmath>
#include <set>
#include <utility>

#include "game/menus/MainMenuButtons.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/ui/CrystalBall.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class MenusPlayThroughTest : public PlayThroughTest {
protected:
    MenusPlayThroughTest() { PresentOnceASecond(); } // no frame is read
};

TEST_F(MenusPlayThroughTest, AFirstStartGoesFromTheLoaderThroughANewPlayerToAModeStartedByItsButton) {
    ASSERT_NO_FATAL_FAILURE(StartApp());

    // The loader: the ring follows the loading once the consent has answered.
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f);
    EXPECT_EQ(app->mInterfaceState, 0);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 20000)); // the new-player screen
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    EXPECT_TRUE(wrapper->IsConsentFlowDone() || wrapper->IsConsentDefaulted());
    EXPECT_GE(menu->mSmoothedProgress, 0.995f);
    EXPECT_TRUE(app->mProfile->mName.empty());

    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    EXPECT_EQ(app->mProfile->mName, L"Zed");
    ASSERT_NE(menu->mProfileStrip, nullptr);
    EXPECT_EQ(menu->mProfileStrip->mGreeting->mText, L"Welcome,");

    // The mode buttons appear, each ball with its own mode's picture; a touch
    // on the Classic ball starts Classic.
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    std::set<Image*> pictures;
    for (CrystalBall* ball : menu->mScrollContainer->mButtons) {
        EXPECT_NE(ball->mPicture, nullptr) << ball->mId;
        pictures.insert(ball->mPicture);
    }
    EXPECT_EQ(pictures.size(), menu->mScrollContainer->mButtons.size());
    Tap(menu->mScrollContainer->mClassicButton);
    EXPECT_EQ(app->mGameMode, 0);
    EXPECT_NE(app->mBoard, nullptr);
}

TEST_F(MenusPlayThroughTest, EachModeStartedByItsButtonIsPlayedToTheEndGameMenuAndBack) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    MainMenuScrollContainer* buttons = menu->mScrollContainer;
    // Every mode started from the main menu ends on the end-game menu.
    const struct {
        CrystalBall* ball;
        int gameMode;
    } modes[] = {{buttons->mClassicButton, 0},   {buttons->mDiamondMineButton, 2}, {buttons->mLightningButton, 4},
                 {buttons->mIceStormButton, 5}, {buttons->mPokerButton, 6},       {buttons->mButterfliesButton, 3}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.gameMode);
        ASSERT_NO_FATAL_FAILURE(StartMode(mode.ball, mode.gameMode));
        Board* board = app->mBoard;
        for (int swap = 0; swap < 3; ++swap) EXPECT_TRUE(SwapByTouch());
        // The swipes were played as moves.
        EXPECT_TRUE(RunUntil([&] { return board->mMoveCounter >= 3; }, 3000)) << board->mMoveCounter;
        ASSERT_NO_FATAL_FAILURE(PlayToGameEnd());
        auto* end = static_cast<EndGameMenu*>(Slot(6));
        EXPECT_EQ(end->mMode, mode.gameMode);
        ASSERT_NO_FATAL_FAILURE(LeaveEndGameMenu());
        // Classic showed its help first; the player then turns all tutorials off.
        app->mProfile->SetTutorialCleared(19, true);
    }
}

TEST_F(MenusPlayThroughTest, ThePauseMenuResumesRestartsAndLeavesForTheMainMenu) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    MainMenuScrollContainer* buttons = menu->mScrollContainer;
    auto* pause = static_cast<PauseMenu*>(Slot(7));

    // Classic: the board's menu button opens the pause menu; resume returns.
    ASSERT_NO_FATAL_FAILURE(StartMode(buttons->mClassicButton, 0));
    EXPECT_TRUE(SwapByTouch());
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    EXPECT_TRUE(app->mBoard->mPaused);
    Tap(pause->mResumeButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 2000));
    RunFor(1000);
    EXPECT_FALSE(app->mBoard->mPaused);

    // Restart, confirmed in its dialog, starts the game again.
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    Tap(pause->mRestartButton);
    auto* confirm = dynamic_cast<Qv3Dialog*>(app->GetDialog(22));
    ASSERT_NE(confirm, nullptr);
    RunFor(1500);
    // The question stands centred on the pause panel, its buttons inside its frame.
    EXPECT_NEAR(confirm->mX + confirm->mWidth / 2, pause->mRestX + pause->mWidth / 2, 1);
    EXPECT_NEAR(confirm->mY + confirm->mHeight / 2, pause->mY + pause->mHeight / 2, 1);
    for (DialogButton* button : confirm->mButtons)
        EXPECT_TRUE(playthrough::Inside(button->GetRect(), TRect<int>(0, 0, confirm->mWidth, confirm->mHeight)))
            << playthrough::Describe(button->GetRect());
    Tap(confirm->mFirstButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21 && app->GetDialog(22) == nullptr; }, 5000));
    RunFor(2000);
    EXPECT_EQ(app->mBoard->mPoints, 0);

    // Main menu leaves the game.
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    Tap(pause->mMainMenuButton);
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());

    // Zen has no game over: it leaves through the pause menu, whose restart is disabled.
    ASSERT_NO_FATAL_FAILURE(StartMode(buttons->mZenButton, 1));
    EXPECT_TRUE(SwapByTouch());
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    EXPECT_TRUE(pause->mRestartButton->mDisabled);
    Tap(pause->mRestartButton);
    EXPECT_EQ(app->GetDialog(22), nullptr);
    Tap(pause->mMainMenuButton);
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    EXPECT_EQ(app->mBoard, nullptr);
}

// Back from a game by the pause menu's MAIN MENU the menu comes back dimmed
// and brightens: a tap on a mode ball as soon as it is drawn as brightly as
// before the game, with the options strip in, starts its mode.
TEST_F(MenusPlayThroughTest, BackFromAGameAFirstTapOnABallDrawnLitStartsItsMode) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    CrystalBall* ball = menu->mScrollContainer->mDiamondMineButton;
    const TRect<int> drawn = playthrough::ScreenRect(ball);
    const double lit = MeanBrightness(drawn);
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    Tap(static_cast<PauseMenu*>(Slot(7))->mMainMenuButton);
    auto* strip = static_cast<Qv3Widget*>(Slot(5));
    // The frame of each update looked at, as the player sees it.
    int lookedAt = -1;
    double brightness = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (std::exchange(lookedAt, app->mUpdateCount) != app->mUpdateCount) brightness = MeanBrightness(drawn);
        return app->mInterfaceState == 1 && Settled(strip) && std::abs(brightness - lit) < lit * 0.1;
    }, 10000)) << "the ball is not drawn lit";
    Tap(ball);
    EXPECT_EQ(app->mGameMode, 2) << "the tap on the lit ball was lost";
    EXPECT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 5000)) << app->mInterfaceState;
}

TEST_F(MenusPlayThroughTest, TheRecordsAndInfoScreensAreEnteredAndLeftByTouch) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    // A step by touch on a button of the screen in a slot, once the screen
    // has come in and the button is what a touch there reaches; it leads
    // into an interface state. The steps follow at once, as a quick player's
    // do: a screen still leaving must not stay in front of the next.
    auto step = [&](int slot, int button, int state) {
        auto* screen = static_cast<Qv3Widget*>(Slot(slot));
        ASSERT_NE(screen, nullptr) << "slot " << slot;
        auto reachable = [&] {
            ButtonWidget* control = FindButton(screen, button);
            return control != nullptr && Settled(screen) && OnTop(control);
        };
        ASSERT_TRUE(RunUntil(reachable, 5000)) << "button " << button << " of slot " << slot;
        Tap(FindButton(screen, button));
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == state; }, 3000))
            << app->mInterfaceState << " not " << state;
    };
    // The strip's own buttons have no image offsets in the content yet, so
    // they share one place on the screen: the strip is pressed by id, once
    // it has come in.
    auto press = [&](int id, int state) {
        ASSERT_TRUE(RunUntil([&] { return Settled(strip); }, 5000));
        strip->ButtonDepress(id);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == state; }, 3000)) << app->mInterfaceState;
    };
    // The records: the profile and, from it, statistics, high scores and badges.
    ASSERT_NO_FATAL_FAILURE(press(0, 5));
    const struct {
        int button, state, back;
    } records[] = {{2, 6, 0}, {3, 7, 0}, {4, 4, 0}};
    for (const auto& record : records) {
        ASSERT_NO_FATAL_FAILURE(step(14, record.button, record.state));
        ASSERT_NO_FATAL_FAILURE(step(record.state == 4 ? 10 : record.state + 9, record.back, 5));
    }
    ASSERT_NO_FATAL_FAILURE(step(14, 10002, 1));

    // The options and, from them, about; credits and legal through the shell's openers.
    ASSERT_NO_FATAL_FAILURE(press(1, 2));
    ASSERT_NO_FATAL_FAILURE(step(9, 1, 14));
    ASSERT_NO_FATAL_FAILURE(step(19, 1, 2));
    app->DoCreditsMenu();
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 10; }, 3000));
    ASSERT_NO_FATAL_FAILURE(step(18, 0, 2));
    app->DoLegalMenu();
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 15; }, 3000));
    ASSERT_NO_FATAL_FAILURE(step(20, 0, 2));
    ASSERT_NO_FATAL_FAILURE(step(9, 10002, 1));
}

TEST_F(MenusPlayThroughTest, OptionsChangedByTouchAreWhatAFreshApplicationShows) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    auto openOptions = [&] {
        strip->ButtonDepress(1); // the strip's buttons share one place (see the walk above)
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000)) << app->mInterfaceState;
        RunFor(1500);
    };
    ASSERT_NO_FATAL_FAILURE(openOptions());
    OptionsContainer* options = &static_cast<OptionsMenu*>(Slot(9))->mOptionsContainer;
    // Each slider touched on its track at its own fraction, every check box flipped.
    const struct {
        Qv3Slider* OptionsContainer::*slider;
        double at;
    } sliders[] = {{&OptionsContainer::mMusicSlider, 0.2}, {&OptionsContainer::mSoundSlider, 0.4},
                   {&OptionsContainer::mVoiceSlider, 0.7}};
    for (const auto& s : sliders) {
        Slider* slider = options->*s.slider;
        const TPoint<int> at = slider->GetAbsPos();
        TapAt(at.x + static_cast<int>(slider->mWidth * s.at), at.y + slider->mHeight / 2);
    }
    Qv3Checkbox* OptionsContainer::*const boxes[] = {&OptionsContainer::mAutoHintCheckbox,
                                                      &OptionsContainer::mHelpCheckbox,
                                                      &OptionsContainer::mPromotionsCheckbox,
                                                      &OptionsContainer::mMuteCheckbox};
    std::vector<bool> checked;
    for (auto box : boxes) {
        const bool before = (options->*box)->mChecked;
        Tap(options->*box);
        EXPECT_NE((options->*box)->mChecked, before);
        checked.push_back((options->*box)->mChecked);
    }
    std::vector<double> values;
    for (const auto& s : sliders) values.push_back((options->*s.slider)->mValue);
    EXPECT_NEAR(values[0], 0.2, 0.05);
    EXPECT_NEAR(values[2], 0.7, 0.05);
    const double music = app->GetMusicVolume(), sound = app->GetSfxVolume(), voice = app->mVoiceVolume;
    const bool muted = app->IsMuted();
    // Left by the close button, which saves; the application goes.
    Tap(FindButton(Slot(9), 10002));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 3000));
    app.reset();
    Ostrel::WendrelWrapper::DestroyInstance();
    MainMenu::sServicesStarted = false;

    // A fresh application on the same data folder: the same player, controls and sound groups.
    ASSERT_NO_FATAL_FAILURE(StartApp());
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    EXPECT_EQ(app->mProfile->mName, L"Zed");
    strip = static_cast<MainMenuOptions*>(Slot(5));
    ASSERT_NO_FATAL_FAILURE(openOptions());
    options = &static_cast<OptionsMenu*>(Slot(9))->mOptionsContainer;
    for (size_t i = 0; i < std::size(sliders); ++i) EXPECT_NEAR((options->*sliders[i].slider)->mValue, values[i], 0.01) << i;
    for (size_t i = 0; i < std::size(boxes); ++i) EXPECT_EQ((options->*boxes[i])->mChecked, checked[i]) << i;
    EXPECT_NEAR(app->GetMusicVolume(), music, 0.01);
    EXPECT_NEAR(app->GetSfxVolume(), sound, 0.01);
    EXPECT_NEAR(app->mVoiceVolume, voice, 0.01);
    EXPECT_EQ(app->IsMuted(), muted);
}

} // namespace
