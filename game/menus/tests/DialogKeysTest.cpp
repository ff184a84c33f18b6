// Keys on the built content, headless on the virtual clock, pressed as a
// keyboard sends them: Enter presses a dialog's default button and Escape its
// cancel or close button, on every dialog and screen that has one.

#include <functional>
#include <vector>

#include "game/menus/AboutMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "hostkit/record/Record.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

constexpr int kEnter = 13, kEscape = 27;

class DialogKeysTest : public PlayThroughTest {
protected:
    DialogKeysTest() { PresentOnceASecond(); } // no frame is read
    // Opens a dialog by touch and, once it has come in, answers it by a key:
    // the dialog closes.
    void AnswerByKey(const std::function<void()>& open, int key) {
        const int dialogs = app->GetDialogCount();
        open();
        ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() > dialogs; }, 3000));
        const int id = app->mDialogList.back()->mId;
        RunFor(1000); // it comes in
        PressKey(key);
        ASSERT_TRUE(RunUntil([&] { return app->GetDialog(id) == nullptr; }, 5000)) << "dialog " << id << " stays";
        RunFor(500);
    }
    static size_t UrlsOpened() {
        size_t opened = 0;
        for (const auto& call : hostkit::record::Calls("url")) opened += call.name == "Open";
        return opened;
    }
};

TEST_F(DialogKeysTest, EnterAndEscapeAnswerTheDialogsAndScreensThatHaveThoseButtons) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    // The about screen's links ask before they leave the game.
    strip->ButtonDepress(1); // the strip's buttons share one place (see the menus' play-through)
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    auto* options = static_cast<Qv3Widget*>(Slot(9));
    ASSERT_TRUE(RunUntil([&] { return Settled(options); }, 5000));
    Tap(FindButton(options, 1));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 14; }, 3000));
    auto* about = static_cast<AboutMenu*>(Slot(19));
    ASSERT_TRUE(RunUntil([&] { return Settled(about); }, 5000));
    for (const int key : {kEscape, kEnter}) {
        SCOPED_TRACE(key == kEnter ? "VISIT WEBSITE?, Enter" : "VISIT WEBSITE?, Escape");
        const size_t opened = UrlsOpened();
        ASSERT_NO_FATAL_FAILURE(AnswerByKey([&] { Tap(about->mEulaLink); }, key));
        EXPECT_EQ(UrlsOpened(), opened + (key == kEnter ? 1 : 0)) << "Enter visits, Escape stays";
        ASSERT_TRUE(RunUntil([&] { return Settled(about); }, 5000));
    }
    Tap(FindButton(about, 1));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return Settled(options); }, 5000));
    Tap(FindButton(options, 10002));
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    {
        SCOPED_TRACE("GET NORVATH, Escape");
        ASSERT_NO_FATAL_FAILURE(AnswerByKey([&] { Tap(strip->mSiblingButton); }, kEscape));
        EXPECT_EQ(app->mInterfaceState, 1);
    }
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());

    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    ASSERT_TRUE(RunUntil([&] { return OnTop(board->mMenuButton); }, 10000));
    Tap(board->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    ASSERT_TRUE(RunUntil([&] { return Settled(pause); }, 5000));
    {
        SCOPED_TRACE("RESTART GAME?, Escape");
        ASSERT_NO_FATAL_FAILURE(AnswerByKey([&] { Tap(pause->mRestartButton); }, kEscape));
        EXPECT_EQ(app->mInterfaceState, 16) << "CANCEL keeps the pause menu";
    }
    {
        SCOPED_TRACE("RESTART GAME?, Enter");
        ASSERT_TRUE(RunUntil([&] { return Settled(pause); }, 5000));
        ASSERT_NO_FATAL_FAILURE(AnswerByKey([&] { Tap(pause->mRestartButton); }, kEnter));
        EXPECT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 3000)) << "RESTART GAME goes back to the board";
    }
}

// The screens that are panels, not dialogs, close by Escape as their close
// button closes them: the options and the store back to the main menu, a
// mode's intro (its one button, PLAY) into the game.
TEST_F(DialogKeysTest, EscapeClosesTheOptionsTheStoreAndAModesIntro) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    const struct {
        const char* name;
        std::function<void()> open;
        int state, slot, closedState;
    } cases[] = {
        {"options", [&] { strip->ButtonDepress(1); }, 2, 9, 1},
        {"store",
         [&] {
             ASSERT_TRUE(RunUntil([&] { return OnTop(strip->mStoreButton); }, 5000));
             Tap(strip->mStoreButton);
         },
         19, 23, 1},
        {"Classic's intro", [&] { Tap(menu->mScrollContainer->mClassicButton); }, 18, 8, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        c.open();
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == c.state; }, 3000)) << app->mInterfaceState;
        auto* panel = static_cast<Qv3Widget*>(Slot(c.slot));
        ASSERT_TRUE(RunUntil([&] { return Settled(panel); }, 5000));
        PressKey(kEscape);
        EXPECT_TRUE(RunUntil([&] { return app->mInterfaceState == c.closedState; }, 3000)) << app->mInterfaceState;
    }
}

} // namespace
