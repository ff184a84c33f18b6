// The board's options button (and Zen's) held out of play while the board
// runs something that must not be interrupted, on the built content by
// touch: a touch on it during the hold opens nothing, one after the hold
// opens its menu. (A replay's hold is played on the board alone, in the
// board's replay tests.)

#include <functional>

#include "game/menus/ZenOptionsMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/zen/ZenBoard.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class OptionsButtonHoldTest : public PlayThroughTest {
protected:
    OptionsButtonHoldTest() { PresentOnceASecond(); } // no frame is read
    static constexpr int kInGame = 21, kPauseMenu = 16, kZenOptions = 17;

    // A touch on the button while the board holds: the game goes on; once
    // the hold is over, a touch opens the menu, which is then left by its
    // resume button.
    void ExpectHeldUntil(Widget* button, const std::function<bool()>& holdOver, int opens, Qv3Button* resume) {
        ASSERT_FALSE(holdOver());
        Tap(button);
        RunFor(500);
        EXPECT_EQ(app->mInterfaceState, kInGame) << "the button took a touch during the hold";
        ASSERT_TRUE(RunUntil(holdOver, 20000));
        ASSERT_TRUE(RunUntil([&] { return Settled(app->mBoard); }, 5000));
        Tap(button);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == opens; }, 2000)) << "refused after the hold";
        RunFor(1500); // the menu comes in
        Tap(resume);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == kInGame; }, 3000));
        RunFor(1000);
    }
    // The level's end: its transition holds the button until the next level begins.
    std::function<bool()> LevelUp() {
        Board* board = app->mBoard;
        const int level = board->mLevel;
        board->LevelUp();
        RunUntil([&] { return board->mHyperspace != nullptr; }, 10000);
        return [board, level] { return board->mLevel > level && board->mHyperspace == nullptr; };
    }
};

// Classic's MENU and Zen's ZEN EFFECTS, each through a level's end.
TEST_F(OptionsButtonHoldTest, TheOptionsButtonRefusesATouchDuringALevelUpAndTakesOneAfter) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    MainMenuScrollContainer* balls = menu->mScrollContainer;
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    auto* zenOptions = static_cast<ZenOptionsMenu*>(Slot(21));
    const struct {
        CrystalBall* ball;
        int gameMode;
        std::function<Widget*()> button;
        int opens;
        Qv3Button* resume;
    } cases[] = {
        {balls->mClassicButton, 0, [&] { return app->mBoard->mMenuButton; }, kPauseMenu, pause->mResumeButton},
        {balls->mZenButton, 1, [&] { return static_cast<ZenBoard*>(app->mBoard)->mOptionsButton; }, kZenOptions,
         zenOptions->mResumeButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gameMode);
        ASSERT_NO_FATAL_FAILURE(StartMode(c.ball, c.gameMode));
        ASSERT_TRUE(SwapByTouch());
        ASSERT_NO_FATAL_FAILURE(ExpectHeldUntil(c.button(), LevelUp(), c.opens, c.resume));
        // Left for the main menu by the pause menu.
        Tap(app->mBoard->mMenuButton);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == kPauseMenu; }, 2000));
        RunFor(1500);
        Tap(pause->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
}

} // namespace
