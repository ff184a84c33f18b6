// The game played through its menus on the built content, headless on the
// virtual clock, by touches on the drawn controls and typed text: a first
// start (the loader with no consent answer, the new-player screen, the main
// menu's welcome); each mode started by its crystal ball, played by swipes
// and ended on the end-game menu, its pages swiped, back to the main menu;
// the pause menu's resume, restart and main menu; the records and info
// screens entered and left.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "framework/app/ButtonWidget.h"
#include "framework/app/WidgetManager.h"
#include "framework/app/tests/WidgetTestKit.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/MainMenuProfile.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/player/Profile.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Label.h"
#include "game/ui/PageScroller.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3EditWidget.h"
#include "game/ui/Qv3Slider.h"
#include "game/ui/Qv3Widget.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

using namespace Vilo;

class MenusPlayThroughTest : public hostkit::testing::HostTest {
protected:
    MenusPlayThroughTest() {
        const std::string command = "cp -rs '" + BuildPath("QV3_SHIPPED_CONTENT") + "/.' '" + roots.Content() + "/'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        hostkit::settings::Override("screen.points", nlohmann::json::array({768, 1024}));
        hostkit::settings::Override("screen.scale", 1);
        hostkit::events::Clear();
        MainMenu::sServicesStarted = false;
    }
    ~MenusPlayThroughTest() override {
        app.reset();
        Ostrel::WendrelWrapper::DestroyInstance();
        MainMenu::sServicesStarted = false;
        hostkit::events::Clear();
    }

    // The application initialised and its loading thread finished; frames
    // are drawn into a software screen.
    void StartApp() {
        app = std::make_unique<Qv3App>();
        app->mAutoStartLoadingThread = false;
        static_cast<iPhoneOSAppDriver*>(app->mAppDriver)->InitPreAppLaunch();
        app->Init();
        menu = static_cast<MainMenu*>(app->mMainMenu);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(app->mInterfaceState, 0);
        WaitForLoadingThread(*app);
        screen.Create(app->mWidth, app->mHeight);
        app->mWidgetManager->mScreenImage = &screen;
    }

    // A first start up to the main menu with its mode buttons shown: the
    // loader, then a new player named by typing.
    void ReachMainMenu() {
        ASSERT_NO_FATAL_FAILURE(StartApp());
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 30000));
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
    // On the new-player screen: a typed name, saved; the main menu follows.
    void NameNewPlayer() {
        EditProfileDialog* edit = app->mEditProfileDialog;
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(RunUntil([&] { return Settled(edit); }, 3000));
        Tap(edit->mNameEdit);
        // The field offers a default name: six backspaces clear it.
        nlohmann::json typing = nlohmann::json::array();
        for (int i = 0; i < 6; ++i) typing.push_back({{"t", 0u}, {"key", 8}});
        typing.push_back({{"t", 0u}, {"text", "Zed"}});
        ASSERT_TRUE(hostkit::events::Play(typing));
        RunFor(200);
        EXPECT_EQ(edit->mNameEdit->mText, L"Zed");
        Tap(edit->mSaveButton);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 5000)) << app->mInterfaceState;
    }
    // Runs until the main menu's mode buttons have appeared and settled,
    // with the options strip slid in beside them.
    void AwaitModeButtons() {
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 10000)) << app->mInterfaceState;
        ASSERT_NE(menu->mScrollContainer, nullptr);
        ASSERT_TRUE(RunUntil([&] { return menu->mScrollContainer->mEntranceDelay < 0; }, 10000));
        auto* strip = static_cast<Qv3Widget*>(Slot(5));
        ASSERT_TRUE(RunUntil([&] { return Settled(menu->mScrollContainer) && Settled(strip); }, 5000));
        RunFor(300);
    }
    // A panel that has come in and answers touches.
    static bool Settled(Qv3Widget* panel) { return panel->ButtonsEnabled() && !panel->IsTransitioning(); }

    // Update steps until the virtual clock has moved on by ms.
    void RunFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
    }
    // Runs until the condition holds, for at most ms of the clock.
    bool RunUntil(const std::function<bool()>& condition, uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (!condition() && hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
        return condition();
    }
    Touch TouchAt(int x, int y) {
        return widgettest::MakeTouch(x, y, static_cast<double>(hostkit::clock::MonotonicMs()) / 1000);
    }
    // A tap in the middle of a widget, where it is drawn on the screen.
    void Tap(Widget* widget) {
        ASSERT_NE(widget, nullptr);
        const TPoint<int> at = widget->GetAbsPos();
        TapAt(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2);
    }
    void TapAt(int x, int y) {
        Touch touch = TouchAt(x, y);
        app->TouchBegan(&touch);
        RunFor(50);
        app->TouchEnded(&touch);
        RunFor(50);
    }
    // A finger drawn from one point to another in eight moves, a frame apart.
    void Swipe(int x0, int y0, int x1, int y1) {
        Touch touch = TouchAt(x0, y0);
        app->TouchBegan(&touch);
        RunFor(20);
        for (int i = 1; i <= 8; ++i) {
            touch.mPrevX = touch.mX;
            touch.mPrevY = touch.mY;
            touch.mX = x0 + (x1 - x0) * i / 8;
            touch.mY = y0 + (y1 - y0) * i / 8;
            touch.mTimestamp = static_cast<double>(hostkit::clock::MonotonicMs()) / 1000;
            app->TouchMoved(&touch);
            RunFor(20);
        }
        app->TouchEnded(&touch);
        RunFor(50);
    }
    // A button of the visible tree with the id, or null.
    static ButtonWidget* FindButton(Widget* root, int id) {
        for (Widget* child : root->mChildren) {
            if (!child->mVisible) continue;
            auto* button = dynamic_cast<ButtonWidget*>(child);
            if (button != nullptr && button->mId == id) return button;
            if (ButtonWidget* found = FindButton(child, id)) return found;
        }
        return nullptr;
    }
    // Open dialogs answered by touch on their first button (or their close
    // button), each given time to open and to close.
    void AnswerDialogs() {
        for (int round = 0; round < 5 && app->GetDialogCount() != 0; ++round) {
            RunFor(500);
            auto* dialog = dynamic_cast<Qv3Dialog*>(app->mDialogList.back());
            if (dialog == nullptr) break;
            const int id = dialog->mId;
            Tap(dialog->mFirstButton != nullptr ? static_cast<Widget*>(dialog->mFirstButton) : dialog->mCloseButton);
            RunUntil([&] { return app->GetDialog(id) == nullptr; }, 3000);
        }
    }
    // The screen in an interface slot.
    Widget* Slot(int slot) { return app->mInterfaceWidgets[slot]; }

    // One of the moves the board offers, swiped on the gems where they are drawn.
    bool SwapByTouch() {
        Board* board = app->mBoard;
        // The board at rest and playable; the dialogs it opens meanwhile (its
        // tutorials) answered.
        auto playable = [&] { return board->IsBoardStill() && board->CanPlay() && board->mSwapData.empty(); };
        for (int round = 0; round < 5 && !playable(); ++round) {
            AnswerDialogs();
            RunUntil([&] { return playable() || app->GetDialogCount() != 0; }, 5000);
        }
        if (!playable()) return false;
        int move[4];
        if (!board->FindMove(move, 0, true, true, false, nullptr, false)) return false;
        const int height = boardapp::ScreenHeight();
        auto pixel = [&](int units) { return units * height / 1200; };
        const int x = pixel(board->GetBoardX() + move[0] * Board::kCell + Board::kCell / 2);
        const int y = pixel(board->GetBoardY() + move[1] * Board::kCell + Board::kCell / 2);
        const int step = pixel(Board::kCell);
        Swipe(x, y, x + (move[2] - move[0]) * step, y + (move[3] - move[1]) * step);
        return true;
    }

    // A mode started by its crystal ball; its help, shown the first time, is closed by touch.
    void StartMode(CrystalBall* ball, int gameMode) {
        Tap(ball);
        ASSERT_EQ(app->mGameMode, gameMode);
        ASSERT_NE(app->mBoard, nullptr);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 18 || app->mInterfaceState == 21; }, 5000));
        if (app->mInterfaceState == 18) {
            auto* help = static_cast<HelpDialog*>(Slot(8));
            ASSERT_TRUE(RunUntil([&] { return Settled(help); }, 3000));
            Tap(help->mCloseButton);
        }
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 5000)) << app->mInterfaceState;
        // The board's entrance.
        ASSERT_TRUE(RunUntil([&] { return Settled(app->mBoard); }, 5000));
    }

    // The running game ended through the board's game over; the screens the
    // board opens on its way closed by touch, up to the end-game menu: the
    // rank-up dialog, and the badge screen of badges earned in the game (each
    // award tapped through, then "CONTINUE").
    void PlayToGameEnd() {
        Board* board = app->mBoard;
        auto* badges = static_cast<BadgeMenu*>(Slot(10));
        auto ended = [&] { return app->mInterfaceState == 3; };
        const uint64_t end = hostkit::clock::MonotonicMs() + 60000;
        while (!ended() && hostkit::clock::MonotonicMs() < end) {
            if (app->mBoard == board && board->mGameOverState == 0 && board->IsBoardStill()) board->GameOver(true);
            if (auto* rankUp = dynamic_cast<Qv3Dialog*>(app->GetDialog(43))) Tap(FindButton(rankUp, 0));
            if (app->mInterfaceState == 4 && Settled(badges)) {
                if (badges->PendingBadge() >= 0) Tap(badges->mScrollWidget);
                else if (!badges->mContinueButton->mDisabled) Tap(badges->mContinueButton);
            }
            RunFor(100);
        }
        ASSERT_TRUE(ended()) << app->mInterfaceState;
    }

    // Every page of the end-game menu swiped to, then "MAIN MENU".
    void LeaveEndGameMenu() {
        auto* end = static_cast<EndGameMenu*>(Slot(6));
        ASSERT_TRUE(RunUntil([&] { return Settled(end); }, 5000));
        AnswerDialogs();
        PageScroller* pages = end->mPageScroller;
        const TPoint<int> at = pages->GetAbsPos();
        const int y = at.y + pages->mHeight / 2;
        for (int page = end->GetSelectedPage() + 1; page < pages->GetNumberOfPages(); ++page) {
            Swipe(at.x + pages->mWidth * 3 / 4, y, at.x + pages->mWidth / 8, y);
            EXPECT_TRUE(RunUntil([&] { return end->GetSelectedPage() == page; }, 1500)) << page;
            RunFor(500);
        }
        // The tap needs the menu at rest with its button on top: a dialog
        // opened meanwhile (or anything else over the button) would take it.
        ASSERT_TRUE(RunUntil([&] { return Settled(end) && OnTop(end->mMainMenuButton); }, 5000));
        Tap(end->mMainMenuButton);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 10000))
            << "state " << app->mInterfaceState << ", " << app->GetDialogCount() << " dialogs open";
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        EXPECT_EQ(app->mBoard, nullptr);
    }
    // The widget is what a touch on its middle reaches, with no dialog open
    // (those still open are answered).
    bool OnTop(Widget* widget) {
        if (app->GetDialogCount() != 0) AnswerDialogs();
        const TPoint<int> at = widget->GetAbsPos();
        return app->GetDialogCount() == 0 &&
               app->mWidgetManager->GetWidgetAt(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2, nullptr,
                                                nullptr) == widget;
    }

    // The screen the frames are drawn into (the software device).
    MemoryImage screen;
    std::unique_ptr<Qv3App> app;
    MainMenu* menu = nullptr;
};

TEST_F(MenusPlayThroughTest, AFirstStartGoesFromTheLoaderThroughANewPlayerToAModeStartedByItsButton) {
    // No consent answer comes: the menu's own time-out decides.
    hostkit::settings::Override("consent.withhold", true);
    ASSERT_NO_FATAL_FAILURE(StartApp());

    // The loader: nothing moves for the consent time-out, then the ring follows the loading.
    RunFor(5000);
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f);
    EXPECT_EQ(app->mInterfaceState, 0);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 20000)); // the new-player screen
    EXPECT_TRUE(menu->mConsentDefaulted);
    EXPECT_GE(menu->mSmoothedProgress, 0.995f);
    EXPECT_TRUE(app->mProfile->mName.empty());

    ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
    EXPECT_EQ(app->mProfile->mName, L"Zed");
    ASSERT_NE(menu->mProfileStrip, nullptr);
    EXPECT_EQ(menu->mProfileStrip->mGreeting->mText, L"Welcome,");

    // The mode buttons appear; a touch on the Classic ball starts Classic.
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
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
