#pragma once

// The game run on the built content, headless on the virtual clock, and
// driven by touches on the drawn controls: what the play-through tests
// share (reaching the main menu as a new player, starting a mode by its
// crystal ball, swiping moves, playing a game to its end-game menu).

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/app/ButtonWidget.h"
#include "framework/app/WidgetManager.h"
#include "framework/app/tests/WidgetTestKit.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/app/tests/ShippedContent.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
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
#include "game/services/pellin/AdFactory.h"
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
#include "game/services/AgeGateView.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/events/Events.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/ContentKit.h"
#include "hostkit/testing/Testing.h"



namespace playthrough {

using namespace Vilo;

// Texts and rectangles in a test's messages, and whether one rectangle lies
// inside another.
inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

inline std::string Describe(const TRect<int>& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

// A widget's rectangle on the screen.
inline TRect<int> ScreenRect(Widget* widget) {
    const TPoint<int> at = widget->GetAbsPos();
    return TRect<int>(at.x, at.y, widget->mWidth, widget->mHeight);
}

inline bool Inside(const TRect<int>& inner, const TRect<int>& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class PlayThroughTest : public hostkit::testing::HostTest {
protected:
    PlayThroughTest() {
        EXPECT_TRUE(gametest::LinkShippedContent(roots.Content()));
        hostkit::testing::UseScreen(768, 1024, 1);
        hostkit::events::Clear();
        MainMenu::sServicesStarted = false;
        Tandrel::ServicePlatform::AdFactory::ResetForTesting(); // no marketing ad failed yet in this run
        CrystalBall::RestartPhasesForTesting();
        gametest::AgeAnsweredEarlier();
    }
    ~PlayThroughTest() override {
        AgeGateView::Close(); // a screen left on show by the test
        app.reset();
        // A screen mode's layout stays with the process: later tests start from the 1024x768 one.
        if (!screenMode.empty()) scaleConstantsToArtRes(768);
        Ostrel::WendrelWrapper::DestroyInstance();
        MainMenu::sServicesStarted = false;
        hostkit::events::Clear();
    }

    // The screen-mode switch ("-600", "-768", "-1200") StartApp starts the
    // game with; none keeps the 1024x768 screen.
    std::string screenMode;

    // The application initialised and its loading thread finished; frames
    // are drawn into a software screen.
    void StartApp() {
        app = std::make_unique<Qv3App>();
        if (!screenMode.empty()) {
            // As the executable starts it: the switch, then a screen of the mode's size.
            app->HandleCmdLineParam(screenMode, "");
            hostkit::settings::Override("screen.points", nlohmann::json::array({app->mHeight, app->mWidth}));
        }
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
    // The key pressed and released, as a keyboard sends it.
    void PressKey(int key) {
        ASSERT_TRUE(hostkit::events::Play(nlohmann::json::array(
            {{{"t", 0u}, {"key", key}, {"down", true}}, {{"t", 0u}, {"key", key}, {"down", false}}})));
        RunFor(100);
    }
    // On the new-player screen: a typed name, saved; the main menu follows.
    void NameNewPlayer() {
        ASSERT_NO_FATAL_FAILURE(TypeNewPlayerName());
        Tap(app->mEditProfileDialog->mSaveButton);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 5000)) << app->mInterfaceState;
    }
    // On the new-player screen, once it has come in: "Zed" typed in the name field.
    void TypeNewPlayerName() {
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
    }
    // Runs until the main menu's mode buttons have appeared and settled,
    // with the options strip slid in beside them and the menu itself come in.
    // Back from a game the buttons never left, but the menu comes back
    // dimmed and takes touches once its own show has run.
    void AwaitModeButtons() {
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 10000)) << app->mInterfaceState;
        ASSERT_NE(menu->mScrollContainer, nullptr);
        ASSERT_TRUE(RunUntil([&] { return menu->mScrollContainer->mEntranceDelay < 0; }, 10000));
        auto* strip = static_cast<Qv3Widget*>(Slot(5));
        ASSERT_TRUE(
            RunUntil([&] { return Settled(menu) && Settled(menu->mScrollContainer) && Settled(strip); }, 5000));
        RunFor(300);
    }
    // A panel that has come in and answers touches.
    static bool Settled(Qv3Widget* panel) { return panel->ButtonsEnabled() && !panel->IsTransitioning(); }

    // The update steps present a frame once a second, as a display of that
    // rate takes them, where a 60 Hz display takes 60: for a test that draws
    // each frame it checks itself, whose steps between need no pictures
    // (drawing a large screen in software is most of what a step costs).
    static void PresentOnceASecond() { hostkit::settings::Override("display.refreshHz", 1); }

    // The field's pixels, inside the frame's rims, in a frame drawn now.
    std::vector<uint32_t> FieldPixels() {
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        app->mWidgetManager->DrawScreen();
        const TRect<int> field = app->mBoard->GetFieldInsideRims();
        std::vector<uint32_t> pixels;
        for (int y = field.y; y < field.y + field.height; ++y)
            for (int x = field.x; x < field.x + field.width; ++x)
                pixels.push_back(screen.GetBits()[y * screen.GetWidth() + x]);
        return pixels;
    }

    // Update steps until the game's clock has moved on by ms.
    void RunFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
    }
    // How long a wait for a condition may last on the real clock, where a
    // loaded machine runs fewer of the game's steps in a second than an idle
    // one: far beyond any run.
    static constexpr uint64_t kRealClockPatienceMs = 120000;
    // Runs until the condition holds, for at most ms of the game's clock (on
    // the virtual clock as many steps as on any machine; on the real clock
    // for kRealClockPatienceMs at the least).
    bool RunUntil(const std::function<bool()>& condition, uint64_t ms) {
        const uint64_t cap = hostkit::clock::IsVirtual() ? ms : std::max(ms, kRealClockPatienceMs);
        const uint64_t end = hostkit::clock::MonotonicMs() + cap;
        while (!condition() && hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
        return condition();
    }
    // RunUntil serving the main queue between steps, as the host's run loop
    // does: the App Store's answers arrive through it.
    bool RunServedUntil(const std::function<bool()>& condition, uint64_t ms) {
        return RunUntil([&] { return hostkit::dispatch::RunMainTasks() >= 0 && condition(); }, ms);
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
        // Each event its own touch, as the host sends them: the widget
        // manager rewrites a touch into its widget's coordinates.
        Touch down = TouchAt(x, y);
        app->TouchBegan(&down);
        RunFor(50);
        Touch up = TouchAt(x, y);
        app->TouchEnded(&up);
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
    // The mean brightness (luma, 0 to 255) of a frame drawn now, over the
    // whole screen or over an area of it.
    double MeanBrightness() { return MeanBrightness(TRect<int>(0, 0, screen.GetWidth(), screen.GetHeight())); }
    double MeanBrightness(const TRect<int>& area) {
        Qv3Widget::mDialogBoxDrawnThisFrame = 0; // a frame of its own, which the driver may have drawn already
        app->mWidgetManager->DrawScreen();
        const uint32_t* bits = screen.GetBits();
        double sum = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const uint32_t pixel = bits[y * screen.GetWidth() + x];
                sum += 0.299 * (pixel >> 16 & 255) + 0.587 * (pixel >> 8 & 255) + 0.114 * (pixel & 255);
            }
        return sum / (static_cast<double>(area.width) * area.height);
    }
    // The screen in an interface slot.
    Widget* Slot(int slot) { return app->mInterfaceWidgets[slot]; }

    // One of the moves the board offers, swiped on the gems where they are drawn.
    // With specialsFirst, a move that sets off a flame or star gem on the
    // board comes before the others.
    bool SwapByTouch(bool specialsFirst = false) {
        Board* board = app->mBoard;
        // The board at rest and playable with no dialog over it; the dialogs
        // it opens meanwhile (its tutorials) answered.
        auto playable = [&] {
            return board->IsBoardStill() && board->CanPlay() && board->mSwapData.empty() && app->GetDialogCount() == 0;
        };
        for (int round = 0; round < 5 && !playable(); ++round) {
            AnswerDialogs();
            RunUntil([&] { return playable() || app->GetDialogCount() != 0; }, 5000);
        }
        if (!playable()) return false;
        int move[4];
        const bool found = (specialsFirst && FindSpecialMove(*board, move)) ||
                           board->FindMove(move, 0, true, true, false, nullptr, false);
        if (!found) return false;
        const int height = boardapp::ScreenHeight();
        auto pixel = [&](int units) { return units * height / 1200; };
        const int x = pixel(board->GetBoardX() + move[0] * Board::kCell + Board::kCell / 2);
        const int y = pixel(board->GetBoardY() + move[1] * Board::kCell + Board::kCell / 2);
        const int step = pixel(Board::kCell);
        Swipe(x, y, x + (move[2] - move[0]) * step, y + (move[3] - move[1]) * step);
        return true;
    }

    // A move whose match takes in a flame or star gem of the board.
    static bool FindSpecialMove(Board& board, int* move) {
        for (auto& row : board.mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->IsFlagSet(Piece::FLAME | Piece::STAR) &&
                    board.FindMove(move, 0, true, true, false, piece, false))
                    return true;
        return false;
    }

    // The seven modes' crystal balls on the main menu, with their game modes
    // and names, in the menu's order.
    struct ModeBall {
        CrystalBall* ball;
        int gameMode;
        const char* name;
    };
    std::vector<ModeBall> ModeBalls() const {
        MainMenuScrollContainer* buttons = menu->mScrollContainer;
        return {{buttons->mClassicButton, 0, "classic"},          {buttons->mZenButton, 1, "zen"},
                {buttons->mDiamondMineButton, 2, "diamond_mine"}, {buttons->mButterfliesButton, 3, "butterflies"},
                {buttons->mLightningButton, 4, "lightning"},      {buttons->mIceStormButton, 5, "ice_storm"},
                {buttons->mPokerButton, 6, "poker"}};
    }
    // The running game left through its menu button (pressed where it is)
    // and the pause menu's MAIN MENU, up to the main menu's mode buttons.
    void LeaveGameByPauseMenu() {
        app->mBoard->ButtonDepress(app->mBoard->mMenuButton->mId);
        auto* pause = static_cast<PauseMenu*>(Slot(7));
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16 && Settled(pause); }, 3000));
        Tap(pause->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }

    // A mode started by its crystal ball; its help, shown the first time, is closed by touch.
    void StartMode(CrystalBall* ball, int gameMode) {
        ASSERT_NO_FATAL_FAILURE(EnterMode(ball, gameMode));
        // The board's entrance.
        ASSERT_TRUE(RunUntil([&] { return Settled(app->mBoard); }, 5000));
    }
    // StartMode up to the game's screen, the board's entrance under way.
    void EnterMode(CrystalBall* ball, int gameMode) {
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
    }

    // The running game ended through the board's game over; the screens the
    // board opens on its way closed by touch, up to the end-game menu: the
    // rank-up dialog, and the badge screen of badges earned in the game (each
    // award tapped through, then "CONTINUE").
    void PlayToGameEnd() {
        Board* board = app->mBoard;
        auto ended = [&] { return app->mInterfaceState == 3; };
        const uint64_t end = hostkit::clock::MonotonicMs() + 60000;
        while (!ended() && hostkit::clock::MonotonicMs() < end) {
            if (app->mBoard == board && board->mGameOverState == 0 && board->IsBoardStill()) board->GameOver(true);
            TapThroughGameEndScreens();
            RunFor(100);
        }
        ASSERT_TRUE(ended()) << app->mInterfaceState;
    }
    // From the main menu, a Classic game of three swaps played to its end
    // by touch; the end-game menu settled and the dialogs over it answered.
    void ReachEndGameMenu() {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        ASSERT_NO_FATAL_FAILURE(PlayModeToEndGameMenu(menu->mScrollContainer->mClassicButton, 0));
    }
    // From the main menu, a game of the mode of three swaps played to its
    // end by touch, up to the settled end-game menu. A score given is the
    // one the game has made once its swaps have settled.
    void PlayModeToEndGameMenu(CrystalBall* ball, int gameMode, int score = -1) {
        ASSERT_NO_FATAL_FAILURE(StartMode(ball, gameMode));
        for (int swap = 0; swap < 3; ++swap) EXPECT_TRUE(SwapByTouch());
        if (score >= 0) {
            ASSERT_TRUE(RunUntil([&] { return app->mBoard->IsBoardStill(); }, 5000));
            app->mBoard->mPoints = score;
        }
        ASSERT_NO_FATAL_FAILURE(PlayToGameEnd());
        ASSERT_TRUE(RunUntil([&] { return Settled(static_cast<EndGameMenu*>(Slot(6))); }, 5000));
        AnswerDialogs();
        RunFor(1500);
    }
    // One step through the screens an ended game opens on its way to the
    // end-game menu, by touch: the rank-up dialog, and the badge screen
    // (each award tapped through, then "CONTINUE").
    void TapThroughGameEndScreens() {
        if (auto* rankUp = dynamic_cast<Qv3Dialog*>(app->GetDialog(43))) Tap(FindButton(rankUp, 0));
        if (app->mInterfaceState == 4) TapThroughBadges();
    }
    // One step through the badge screen by touch once it has come in: its
    // next award, then "CONTINUE".
    void TapThroughBadges() {
        auto* badges = static_cast<BadgeMenu*>(Slot(10));
        if (!Settled(badges)) return;
        if (badges->PendingBadge() >= 0) Tap(badges->mScrollWidget);
        else if (!badges->mContinueButton->mDisabled) Tap(badges->mContinueButton);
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

// A play-through run at each screen mode given as the parameter, its
// frames drawn by the test.
class ScreenModePlayThroughTest : public PlayThroughTest, public ::testing::WithParamInterface<const char*> {
protected:
    ScreenModePlayThroughTest() {
        screenMode = GetParam();
        PresentOnceASecond();
    }
};

} // namespace playthrough
