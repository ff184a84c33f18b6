// Dialogs met in play, opened and answered by touch on the built content:
// once a dialog has closed and the dim under it has faded, the screen is
// as bright as it was before the dialog opened.

#include <functional>
#include <vector>

#include "game/menus/AboutMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/ui/Qv3HyperlinkWidget.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;

class DialogDimmingTest : public PlayThroughTest {
protected:
    DialogDimmingTest() { PresentOnceASecond(); } // each frame read is drawn by MeanBrightness

    enum Answer { kFirst, kSecond };
    struct Case {
        const char* name;
        std::function<void()> act; // opens a dialog and answers it, by touch
    };

    // Each case acted out on the screen the previous one left; the frame
    // after its dialog has closed and the dim has had time to fade is
    // within 5% of the frame before it.
    void ExpectScreensKept(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RunFor(500);
            const double before = MeanBrightness();
            ASSERT_NO_FATAL_FAILURE(c.act());
            ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() == 0; }, 5000));
            RunFor(1500); // the dim fades out in a second
            EXPECT_NEAR(MeanBrightness(), before, before * 0.05);
        }
    }
    // The touch that opens a dialog, then one on its first or second button
    // once it has come in.
    void OpenAndAnswer(const std::function<void()>& open, Answer answer) {
        const int dialogs = app->GetDialogCount();
        open();
        ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() > dialogs; }, 3000));
        auto* dialog = dynamic_cast<Qv3Dialog*>(app->mDialogList.back());
        ASSERT_NE(dialog, nullptr);
        RunFor(1000); // it comes in
        Tap(answer == kFirst ? dialog->mFirstButton : dialog->mSecondButton);
    }
    // A touch on a panel's button once the panel has come in.
    void TapWhenSettled(Qv3Widget* panel, Widget* button) {
        ASSERT_TRUE(RunUntil([&] { return Settled(panel); }, 5000));
        Tap(button);
    }
};

TEST_F(DialogDimmingTest, EveryDialogLeavesTheScreenAsItFoundIt) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    const double mainMenu = MeanBrightness();

    // The options' about screen and its links.
    strip->ButtonDepress(1); // the strip's buttons share one place (see the menus' play-through)
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    ASSERT_NO_FATAL_FAILURE(TapWhenSettled(static_cast<Qv3Widget*>(Slot(9)), FindButton(Slot(9), 1)));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 14; }, 3000));
    auto* about = static_cast<AboutMenu*>(Slot(19));
    ASSERT_TRUE(RunUntil([&] { return Settled(about); }, 5000));
    ExpectScreensKept({
        {"VISIT WEBSITE? answered CANCEL", [&] { OpenAndAnswer([&] { Tap(about->mEulaLink); }, kSecond); }},
        {"VISIT WEBSITE? answered VISIT WEBSITE", [&] { OpenAndAnswer([&] { Tap(about->mPrivacyLink); }, kFirst); }},
    });
    // Back on the main menu by the about and options screens' own buttons.
    ASSERT_NO_FATAL_FAILURE(TapWhenSettled(about, FindButton(about, 1)));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    ASSERT_NO_FATAL_FAILURE(TapWhenSettled(static_cast<Qv3Widget*>(Slot(9)), FindButton(Slot(9), 10002)));
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    RunFor(2500);
    EXPECT_NEAR(MeanBrightness(), mainMenu, mainMenu * 0.05) << "the main menu after the about screen's dialogs";

    ExpectScreensKept({
        {"GET PELVANE answered CANCEL", [&] { OpenAndAnswer([&] { Tap(strip->mSiblingButton); }, kSecond); }},
        {"Edit Profile OK from the records", [&] {
             Tap(strip->mRecordsButton);
             ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
             auto* records = static_cast<Qv3Widget*>(Slot(14));
             ASSERT_NO_FATAL_FAILURE(TapWhenSettled(records, FindButton(records, 0)));
             ASSERT_NO_FATAL_FAILURE(TapWhenSettled(app->mEditProfileDialog, app->mEditProfileDialog->mSaveButton));
             ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
         }},
    });

    // Classic, its dialogs answered until it is playable.
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    EXPECT_TRUE(SwapByTouch());
    ASSERT_TRUE(RunUntil([&] { return OnTop(board->mToolButton); }, 10000));
    auto emptyCharges = [&] {
        *app->mProfile->ToolCounter(0) = 0;
        *app->mProfile->SuperToolCounter(0) = 0;
    };
    ExpectScreensKept({
        {"Scramble's first use, OK", [&] {
OpenAndAnswer([&] { Tap(board->mToolButton); }, kFirst); }},
        {"Powergem's first use, CANCEL", [&] { OpenAndAnswer([&] { Tap(board->mSuperToolButton); }, kSecond); }},
        {"the Scramble offer, OK", [&] {
             emptyCharges();
             OpenAndAnswer([&] { Tap(board->mToolButton); }, kFirst);
         }},
        {"the Powergem offer, OK", [&] { OpenAndAnswer([&] { Tap(board->mSuperToolButton); }, kFirst); }},
        {"RESTART answered CANCEL in the pause menu", [&] {
             Tap(board->mMenuButton);
             ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
             auto* pause = static_cast<PauseMenu*>(Slot(7));
             ASSERT_TRUE(RunUntil([&] { return Settled(pause); }, 5000));
             RunFor(1500);
             auto panelShown = [&] {
                 return MeanBrightness(TRect<int>(pause->mX, pause->mY, pause->mWidth, pause->mHeight));
             };
             const double menuShown = panelShown();
             OpenAndAnswer([&] { Tap(pause->mRestartButton); }, kSecond);
             ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() == 0; }, 5000));
             RunFor(1500);
             EXPECT_NEAR(panelShown(), menuShown, menuShown * 0.05) << "the pause menu after CANCEL";
             EXPECT_EQ(app->mInterfaceState, 16);
             Tap(pause->mResumeButton);
             ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 3000));
         }},
        {"RESTART GAME from the pause menu", [&] {
             Tap(board->mMenuButton);
             ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
             auto* pause = static_cast<PauseMenu*>(Slot(7));
             OpenAndAnswer([&] { TapWhenSettled(pause, pause->mRestartButton); }, kFirst);
             ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 3000));
         }},
    });
}

} // namespace
