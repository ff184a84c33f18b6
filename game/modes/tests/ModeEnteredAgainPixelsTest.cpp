// A mode entered again in the same run, as a player gets there: the game
// launched on the built content on the OpenGL ES 2.0 device and on the
// software device, a mode's game left through the pause menu's MAIN MENU,
// then the mode started again, by RESUME GAME and by NEW GAME where a saved
// game is offered. The taps come as the platform delivers them, between the
// frame timer's ticks, and the timer's ticks run the game. The board left is
// gone with its backdrop's group before the next one starts, and the board
// entered again shows its backdrop as the first board did.

#include <gtest/gtest.h>

#include <string>

#include "framework/platform/ios/Touch.h"
#include "game/app/InterfaceSlots.h"
#include "game/board/Background.h"
#include "game/menus/PauseMenu.h"
#include "game/modes/tests/BoardPixelsKit.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/settings/SettingsJson.h"

namespace {

using namespace boardpixels;

constexpr int kMainMenuState = 1, kPauseState = 16, kInGameState = 21, kResumeOffer = 20, kZen = 1;

// The backdrop's share of near-black pixels in a strip down the screen's
// left edge, beside the HUD, where only the backdrop is drawn.
double BlackShare(const Frame& frame) {
    int black = 0, all = 0;
    for (int y = frame.height * 3 / 10; y < frame.height * 7 / 10; y += 2)
        for (int x = 0; x < frame.width / 40; ++x, ++all) {
            const uint32_t argb = frame.Argb(x, y);
            black += Red(argb) + Green(argb) + Blue(argb) < 30;
        }
    return static_cast<double>(black) / all;
}

struct EnteredAgain {
    int gameMode;
    const char* name;
};

class ModeEnteredAgainTest : public BoardPixelsTest {
protected:
    // The ticks present a frame once a second, as a display of that rate
    // takes them: the frames the test checks it draws itself.
    ModeEnteredAgainTest() { hostkit::settings::Override("display.refreshHz", 1); }

    // One tick of the frame timer: its 12.5 ms of the clock, then the
    // driver's steps and the frame they drew.
    void Tick() {
        hostkit::clock::testing::Advance(13);
        driver->UpdateAppTick(33);
    }
    template <class Condition>
    bool TicksUntil(Condition condition, int most) {
        for (int tick = 0; tick < most && !condition(); ++tick) Tick();
        return condition();
    }
    // A tap in the middle of the widget, its touches delivered between ticks.
    void Tap(Widget* widget) {
        ASSERT_NE(widget, nullptr);
        const TPoint<int> at = widget->GetAbsPos();
        Touch touch;
        touch.mX = touch.mPrevX = at.x + widget->mWidth / 2;
        touch.mY = touch.mPrevY = at.y + widget->mHeight / 2;
        app->TouchBegan(&touch);
        for (int tick = 0; tick < 4; ++tick) Tick();
        app->TouchEnded(&touch);
        for (int tick = 0; tick < 4; ++tick) Tick();
    }
    static bool Settled(Qv3Widget* panel) { return panel != nullptr && panel->ButtonsEnabled() && !panel->IsTransitioning(); }

    // The game left by the board's menu button and the pause menu's MAIN MENU.
    void LeaveByMainMenu() {
        ASSERT_NO_FATAL_FAILURE(Tap(app->mBoard->mMenuButton));
        auto* pause = dynamic_cast<PauseMenu*>(app->mInterfaceWidgets[kPauseMenuSlot]);
        ASSERT_TRUE(TicksUntil([&] { return app->mInterfaceState == kPauseState && Settled(pause); }, 2000));
        ASSERT_NO_FATAL_FAILURE(Tap(pause->mMainMenuButton));
        ASSERT_TRUE(TicksUntil([&] { return app->mInterfaceState == kMainMenuState; }, 2000));
        Tick();
    }
    // The mode started from the main menu; its dialogs answered by their
    // first button, the resume offer by RESUME GAME or NEW GAME; then the
    // board in, still and playable, with its backdrop complete.
    void Enter(int gameMode, bool resume) {
        app->DoNewGame(gameMode);
        for (int answered = 0; answered < 5 && TicksUntil([&] { return app->GetDialogCount() != 0; }, 100); ++answered) {
            auto* dialog = dynamic_cast<Qv3Dialog*>(app->mDialogList.back());
            ASSERT_NE(dialog, nullptr);
            const int id = dialog->mId;
            // In once it takes touches: its slide-in over and the mouse let go.
            ASSERT_TRUE(TicksUntil([&] { return dialog->mSlideInDone && !dialog->IsMouseLocked(); }, 2000))
                << "dialog " << id;
            const bool second = id == kResumeOffer && !resume;
            ASSERT_NO_FATAL_FAILURE(Tap(second ? dialog->mSecondButton : dialog->mFirstButton));
            ASSERT_TRUE(TicksUntil([&] { return app->GetDialog(id) == nullptr; }, 2000)) << "dialog " << id;
        }
        ASSERT_TRUE(TicksUntil(
            [&] {
                return app->mInterfaceState == kInGameState && app->mBoard != nullptr && app->mBoard->IsBoardStill() &&
                       app->mBoard->CanPlay() && BackdropReady();
            },
            5000))
            << "screen " << app->mInterfaceState << ", " << app->GetDialogCount() << " dialogs, backdrop "
            << (BackdropComplete() ? "complete" : "not complete");
        for (int tick = 0; tick < 100; ++tick) Tick(); // the board's entrance
    }
};

// In one run, each mode started, then left and entered again twice: by
// RESUME GAME, then by NEW GAME (Zen, which keeps no game, straight again).
TEST_P(ModeEnteredAgainTest, EachModeEnteredAgainShowsItsBackdrop) {
    // The GL device on the 1024x768 screen, the software device on the
    // 800x600 one, as the game falls back to it.
    ASSERT_NO_FATAL_FAILURE(StartMode(0, 0, GetParam() == Device::ES20 ? "" : "-600"));
    for (const EnteredAgain mode : {EnteredAgain{0, "classic"}, EnteredAgain{kZen, "zen"}, EnteredAgain{2, "diamond mine"},
                                    EnteredAgain{3, "butterflies"}, EnteredAgain{4, "lightning"},
                                    EnteredAgain{5, "ice storm"}, EnteredAgain{6, "poker"}}) {
        SCOPED_TRACE(mode.name);
        if (mode.gameMode != 0) {
            ASSERT_NO_FATAL_FAILURE(Enter(mode.gameMode, false));
        }
        const double first = BlackShare(Draw());
        for (const bool resume : {true, false}) {
            SCOPED_TRACE(resume ? "RESUME GAME" : "NEW GAME");
            const Background* backdrop = app->mBoard->mBackground;
            const std::string group = backdrop != nullptr ? backdrop->mGroupName : "";
            ASSERT_NO_FATAL_FAILURE(LeaveByMainMenu());
            if (!group.empty()) {
                EXPECT_FALSE(Qv3App::IsGroupLoaded(group)) << "the board left still holds its backdrop " << group;
            }
            ASSERT_NO_FATAL_FAILURE(Enter(mode.gameMode, resume));
            const double again = BlackShare(Draw());
            EXPECT_LE(again, first + 0.05) << "the backdrop is black: " << again << " of the strip, first board " << first;
        }
        ASSERT_NO_FATAL_FAILURE(LeaveByMainMenu());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ModeEnteredAgainTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);

} // namespace
