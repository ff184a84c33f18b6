// The dialogs and the pause menu that open over a Classic board or the main
// menu, answered by touch on each of their buttons on the built content:
// the touch the dialog takes, its press and its release sent by the host in
// the same frame (the frame in which the release closes the dialog), reaches
// nothing under it: no gem of the board is selected or swapped, no crystal
// ball of the main menu is pressed or starts its mode. A dialog that opens
// while a finger holds a ball takes that touch too: the next tap on the menu
// does not reach the ball.

#include <functional>
#include <string>
#include <vector>

#include "game/menus/tests/PlayThroughTestKit.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class DialogTouchesTest : public PlayThroughTest {
protected:
    DialogTouchesTest() { PresentOnceASecond(); } // no frame is read
    struct Case {
        std::string name;
        std::function<Widget*()> open; // opens the dialog or menu by touch; the button to touch
    };

    // A tap as the host sends it: press and release at the widget's middle,
    // delivered together at the start of the next step.
    void HostTap(Widget* widget) {
        ASSERT_NE(widget, nullptr);
        const TPoint<int> at = widget->GetAbsPos();
        const int x = at.x + widget->mWidth / 2, y = at.y + widget->mHeight / 2;
        nlohmann::json touch = nlohmann::json::array();
        for (const char* phase : {"began", "ended"})
            touch.push_back({{"t", 0u}, {"touch", {{"id", 1}, {"phase", phase}, {"x", x}, {"y", y}}}});
        ASSERT_TRUE(hostkit::events::Play(touch));
        RunFor(100);
    }
    // The button of the newest dialog once the dialog has come in.
    Widget* DialogButton(int id, int button) {
        EXPECT_TRUE(RunUntil([&] { return app->GetDialog(id) != nullptr; }, 3000)) << "dialog " << id;
        auto* dialog = dynamic_cast<Qv3Dialog*>(app->GetDialog(id));
        if (dialog == nullptr) return nullptr;
        RunUntil([&] { return dialog->ButtonsEnabled() && !dialog->IsMouseLocked(); }, 3000);
        return FindButton(dialog, button);
    }
    // The options strip's sibling offer, asked afresh (its notice forgotten):
    // its button of that id.
    Widget* SiblingOfferButton(MainMenuOptions* strip, int button) {
        for (auto& notices : app->mProfile->mSiblingNotices) notices[0] = notices[1] = false;
        Tap(strip->mSiblingButton);
        if (!RunUntil([&] { return app->GetDialogCount() != 0; }, 3000)) return nullptr;
        return DialogButton(app->mDialogList.back()->mId, button);
    }
    // Each case opened, its button touched, then the check of what lies
    // under it, with the dialogs the answer opened answered.
    void ExpectTouchesKept(const std::vector<Case>& cases, const std::function<void()>& untouched) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Widget* button = c.open();
            ASSERT_NE(button, nullptr);
            ASSERT_NO_FATAL_FAILURE(HostTap(button));
            untouched();
            RunFor(500);
            untouched();
            AnswerDialogs();
            RunFor(1500);
        }
    }
    // The board as no touch has reached it: no gem selected, no swap queued or under way.
    void ExpectBoardUntouched() {
        Board* board = app->mBoard;
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetSelectedPiece(), nullptr) << "a gem under the button is selected";
        EXPECT_TRUE(board->mQueuedMoves.empty() && board->mSwapData.empty()) << "a swap under the button";
        EXPECT_FALSE(board->mTouchDown);
    }
};

TEST_F(DialogTouchesTest, ATouchOnADialogsButtonReachesNothingUnderIt) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    CrystalBall* iceStorm = menu->mScrollContainer->mIceStormButton; // under the dialogs' buttons
    const auto menuUntouched = [&] {
        EXPECT_EQ(app->mBoard, nullptr) << "a mode was started";
        EXPECT_FALSE(iceStorm->mIsDown);
        EXPECT_NE(app->mInterfaceState, 18) << "a mode's intro opened";
    };
    ExpectTouchesKept({{"the sibling offer's CANCEL", [&] { return SiblingOfferButton(strip, 1001); }},
                       {"the sibling offer's GET", [&] { return SiblingOfferButton(strip, 1000); }}},
                      menuUntouched);
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());

    // A dialog that opens while a finger holds the Ice Storm ball (here the
    // website warning) takes the touch: once it is answered, a tap on an
    // empty part of the menu, between the balls, starts no mode.
    const TPoint<int> ball = iceStorm->GetAbsPos();
    Touch hold = TouchAt(ball.x + iceStorm->mWidth / 2, ball.y + iceStorm->mHeight / 2);
    app->TouchBegan(&hold);
    RunFor(50);
    app->OpenURLWithWarning("https://example.com");
    RunFor(1000);
    app->TouchEnded(&hold);
    AnswerDialogs();
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    const int emptyX = ball.x + iceStorm->mWidth * 3 / 2, emptyY = ball.y + iceStorm->mHeight;
    ASSERT_EQ(app->mWidgetManager->GetWidgetAt(emptyX, emptyY, nullptr, nullptr), menu->mScrollWidget);
    TapAt(emptyX, emptyY);
    RunFor(1000);
    menuUntouched();

    // A Classic game, its tips answered, a move played.
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    EXPECT_TRUE(SwapByTouch());
    ASSERT_TRUE(RunUntil([&] { return OnTop(board->mToolButton) && board->IsBoardStill(); }, 10000));
    Profile* profile = app->mProfile;
    const auto openTool = [&](bool super) {
        Tap(super ? board->mSuperToolButton : board->mToolButton);
    };
    ExpectTouchesKept(
        {
            {"Scramble's first use, CANCEL", [&] { openTool(false); return DialogButton(75, 1001); }},
            {"Powergem's first use, OK", [&] { openTool(true); return DialogButton(76, 1000); }},
            {"the Scramble offer, CANCEL", [&] {
                 *profile->ToolCounter(0) = 0;
                 openTool(false);
                 return DialogButton(67, 1002);
             }},
            {"the Powergem offer, GET 1 FREE", [&] {
                 *profile->SuperToolCounter(0) = 0;
                 openTool(true);
                 return DialogButton(68, 1001);
             }},
            {"the boost video's NO", [&] {
                 openTool(true);
                 HostTap(DialogButton(68, 1001));
                 return DialogButton(77, 1001);
             }},
            {"the pause menu's RESUME", [&]() -> Widget* {
                 Tap(board->mMenuButton);
                 auto* pause = static_cast<PauseMenu*>(Slot(7));
                 RunUntil([&] { return app->mInterfaceState == 16 && Settled(pause); }, 3000);
                 return pause->mResumeButton;
             }},
            {"RESTART GAME?'s CANCEL over the pause menu", [&]() -> Widget* {
                 Tap(board->mMenuButton);
                 auto* pause = static_cast<PauseMenu*>(Slot(7));
                 RunUntil([&] { return app->mInterfaceState == 16 && Settled(pause); }, 3000);
                 Tap(pause->mRestartButton);
                 return DialogButton(22, 1001);
             }},
        },
        [&] { ExpectBoardUntouched(); });

    // Back on the main menu, the saved game offered again by the Classic
    // ball: its RESUME GAME over the balls, and the board it brings under the finger.
    Tap(static_cast<PauseMenu*>(Slot(7))->mMainMenuButton);
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    ExpectTouchesKept({{"RESUME GAME?'s RESUME GAME", [&] {
                           Tap(menu->mScrollContainer->mClassicButton);
                           return DialogButton(20, 1000);
                       }}},
                      [&] {
                          EXPECT_FALSE(iceStorm->mIsDown);
                          ExpectBoardUntouched();
                      });
}

} // namespace
