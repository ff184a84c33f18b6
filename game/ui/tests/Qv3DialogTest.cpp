/*
 * Follows game dialogs through their life in the test application: layout, opening, the one answer
 * they accept, closing, and the notices sent to the board and the current sliding menu. Most tests
 * open a CountingDialog under an id and step the application, because opening, closing and the
 * background fade run over updates and not inside the call. Deletion is deferred as well, so tests
 * that need a dialog really gone run ProcessSafeDeleteList. The last test plays key scripts
 * against several kinds of dialog.
 */
#include "game/ui/Qv3Dialog.h"

#include <climits>
#include <functional>
#include <string>

#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/NewUserDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/UnderDialogWidget.h"
#include "game/ui/UsageSharingDialog.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

// The board's dialog side, recording the dialogs it hears of.
class TestBoard : public Board {
public:
    // Kept as a list, so that both the id and a double notice show up.
    void DialogClosed(int id) override { closed.push_back(id); }
    std::vector<int> closed;
};

// A panel recording what the dialog family tells the current sliding menu.
class DialogPanel : public Qv3Widget {
public:
    DialogPanel() : Qv3Widget(6, false, 0) {}
    void DialogFinished(Qv3Dialog*, Qv3ButtonType) override { ++finished; }
    int finished = 0;
};

// A dialog that counts its close hand-back.
class CountingDialog : public Qv3Dialog {
public:
    CountingDialog(int id, int mode) : Qv3Dialog(id, true, L"HEAD", L"Some lines", L"OK", mode, 3, 3, 3) {}
    void KilledFinished() override {
        // The base class still has to do its part of the closing, so the call is counted and then
        // passed on.
        ++killedFinished;
        Qv3Dialog::KilledFinished();
    }
    void SlideInFinished() override { ++slidIn; }
    // Static because it is read after the dialog has left the application, when the object may be
    // gone. The fixture sets it back to 0 for each test.
    static inline int killedFinished = 0;
    int slidIn = 0;
};

class Qv3DialogTest : public GameAppTest {
protected:
    Qv3DialogTest() {
        CountingDialog::killedFinished = 0;
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
    }
    // A test may have pointed mBoard at a board of its own, so it is cleared before the base
    // fixture is torn down.
    ~Qv3DialogTest() override { app->mBoard = nullptr; }

    // Listener of the dialogs: the application, recording the answers.
    CountingDialog* Open(int id, int mode = 1) {
        auto* dialog = new CountingDialog(id, mode);
        app->AddDialog(id, dialog);
        return dialog;
    }
    // Updates until the predicate holds; the number of updates, or -1.
    template <class Pred>
    int StepUntil(Pred done, int limit = 400) {
        // Updates once before the first check, so success is at least 1 even if the condition
        // already held. Callers can therefore test for a result above 0.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(Qv3DialogTest, ResizeCentresAndClampsTheDialog) {
    CountingDialog* dialog = Open(30);
    // The position 7, 9 is ignored in favour of centring, the width of 10 is raised to the minimum
    // and the height is cut to the maximum.
    dialog->Resize(7, 9, 10, 100000);
    EXPECT_EQ(dialog->mWidth, DIALOGBOX_MIN_WIDTH);
    EXPECT_EQ(dialog->mHeight, DIALOGBOX_MAX_HEIGHT);
    EXPECT_EQ(dialog->mX, app->mWidth / 2 - DIALOGBOX_MIN_WIDTH / 2);
    EXPECT_EQ(dialog->mY, app->mHeight / 2 - DIALOGBOX_MAX_HEIGHT / 2);
    dialog->Resize(0, 0, 500, 10);
    EXPECT_EQ(dialog->mHeight, DIALOGBOX_MIN_HEIGHT);
}

TEST_F(Qv3DialogTest, GameButtonsReplaceTheFrameworkOnesAndTwoHorizontalButtonsAreOneRow) {
    CountingDialog* dialog = Open(31);
    // Mode 1 gives two buttons, with ids 1000 and 1001.
    ASSERT_EQ(dialog->mButtons.size(), 2u);
    EXPECT_NE(dynamic_cast<Qv3Button*>(dialog->mFirstButton), nullptr);
    EXPECT_EQ(dialog->mFirstButton->mId, 1000);
    EXPECT_EQ(dialog->mSecondButton->mId, 1001);
    const int vertical = dialog->GetPreferredHeight(500);
    dialog->SetButtonLayOutHorizontal(true);
    // Side by side the two buttons take one row instead of two, which saves exactly one button
    // height.
    EXPECT_EQ(dialog->GetPreferredHeight(500), vertical - DIALOGBOX_BUTTON_MEASURE_HEIGHT);
    // A button not in the list keeps the order; an index past the end is clamped.
    Qv3Button stranger(5, nullptr, 3, false);
    dialog->SetButtonPosition(&stranger, 0);
    EXPECT_EQ(dialog->mButtons[0]->mId, 1000);
    dialog->SetButtonPosition(dialog->mFirstButton, 99);
    EXPECT_EQ(dialog->mButtons[1]->mId, 1000);
    // A negative index is clamped to the front, just as 99 ended up at the last place.
    dialog->SetButtonPosition(dialog->mFirstButton, -3);
    EXPECT_EQ(dialog->mButtons[0]->mId, 1000);
}

TEST_F(Qv3DialogTest, OnlyTheFirstAnswerCounts) {
    CountingDialog* dialog = Open(32);
    dialog->ButtonDepress(1000);
    dialog->ButtonDepress(1001);
    // This id is refused only because 1000 has already been taken; the second dialog below accepts
    // it.
    dialog->ButtonDepress(1002);
    EXPECT_EQ(dialog->mAnswer, 1000);
    EXPECT_TRUE(dialog->mKilled); // the application answers and closes it

    CountingDialog* other = Open(33);
    other->Kill();
    other->ButtonPress(1000);
    other->ButtonDepress(1001); // a closing dialog takes no yes or no
    EXPECT_EQ(other->mAnswer, INT_MAX);
    // 1002 is the one answer here that still counts once closing has begun.
    other->ButtonDepress(1002);
    EXPECT_EQ(other->mAnswer, 1002);
}

TEST_F(Qv3DialogTest, TheDialogOpensLockedAndClosesOnceTellingEveryone) {
    TestBoard board;
    app->mBoard = &board;
    DialogPanel* panel = Add(std::make_unique<DialogPanel>());
    panel->Show();
    // The dialog finds the panel through this static pointer, so the panel has to be showing
    // before the dialog closes.
    EXPECT_EQ(Qv3Widget::mCurrentSlidingMenu, panel);
    CountingDialog* dialog = Open(34);
    EXPECT_TRUE(dialog->IsMouseLocked());
    // While the dialog is opening its buttons cannot be hit, so an early touch cannot answer it.
    EXPECT_FALSE(dialog->mFirstButton->mHitTestable);
    EXPECT_TRUE(app->mBackFadeRequested);
    Step();
    // One update adds one step to a fade that started at 0.
    EXPECT_FLOAT_EQ(app->mFadeLevel, MENU_BACK_FADE_SPEED_IN);
    EXPECT_GT(StepUntil([&] { return !dialog->IsMouseLocked(); }), 0);
    EXPECT_TRUE(dialog->mFirstButton->mHitTestable);
    EXPECT_EQ(dialog->slidIn, 1);

    dialog->Kill();
    // A second Kill must not start the closing again; the counts of 1 below depend on it.
    dialog->Kill();
    // The fade request is dropped at once, while the dialog is still on its way out.
    EXPECT_FALSE(app->mBackFadeRequested);
    EXPECT_GT(StepUntil([&] { return app->GetDialog(34) == nullptr; }), 0);
    // The extra updates give a repeated notice time to show before the counts are read.
    Step(20);
    EXPECT_EQ(CountingDialog::killedFinished, 1);
    EXPECT_EQ(board.closed, std::vector<int>{34});
    EXPECT_EQ(panel->finished, 1);
    app->ProcessSafeDeleteList();
    // The veil falls away after the dialog.
    EXPECT_GT(StepUntil([&] { return app->mFadeLevel == 0; }, 400), 0);
}

TEST_F(Qv3DialogTest, APanelMakesWayAndForgetsADialogThatGoes) {
    DialogPanel* panel = Add(std::make_unique<DialogPanel>());
    panel->Show();
    CountingDialog* dialog = Open(35);
    panel->SlideForDialog(true, dialog, 17);
    EXPECT_EQ(panel->mSlideDialog, dialog);
    app->KillDialog(35);
    // The killed dialog is deleted here, not in KillDialog, and the panel must not be left
    // pointing at it.
    app->ProcessSafeDeleteList();
    EXPECT_EQ(panel->mSlideDialog, nullptr);

    CountingDialog* next = Open(36);
    // Holds the dialog back, hidden, until the panel has made way for it.
    next->AllowSlideIn(false, nullptr);
    EXPECT_FALSE(next->mVisible);
    panel->SlideForDialog(true, next, 17);
    // One update makes the exchange: the dialog appears, the panel disappears and forgets the
    // dialog.
    Step();
    EXPECT_TRUE(next->mVisible);
    EXPECT_FALSE(panel->mVisible);
    EXPECT_EQ(panel->mSlideDialog, nullptr);
}

TEST_F(Qv3DialogTest, TheApplicationOpensGameDialogsWithTheirLooks) {
    Qv3Dialog* dialog = app->DoDialog(40, true, L"H", L"L", L"F", 1, 5, 4);
    EXPECT_EQ(app->GetDialog(40), dialog);
    // The last two arguments of DoDialog are the styles of the first and second button.
    EXPECT_EQ(dynamic_cast<Qv3Button*>(dialog->mFirstButton)->GetType(), 5);
    EXPECT_EQ(dynamic_cast<Qv3Button*>(dialog->mSecondButton)->GetType(), 4);
    EXPECT_EQ(dialog->mHeaderLabel->GetFont(), FONT_HUGE);
    EXPECT_EQ(dialog->mMessageLabel->GetFont(), FONT_DIALOG);
    // Calls the base class's version by name. It takes no button styles, yet it still has to
    // produce a Qv3Dialog, with style 3 as the default. Mode 3 gives a single button labelled with
    // the footer text.
    auto* plain = dynamic_cast<Qv3Dialog*>(app->ViloAppBase::DoDialog(41, false, L"H", L"L", L"F", 3));
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->mButtons.size(), 1u);
    EXPECT_EQ(dynamic_cast<Qv3Button*>(plain->mFirstButton)->GetType(), 3);
    EXPECT_EQ(plain->mFirstButton->mLabel, L"F");
}

TEST_F(Qv3DialogTest, DecorationsAreOnlyTheImagesGiven) {
    CountingDialog* dialog = Open(37);
    auto a = CelImage(4, 4, 1, 1, 0);
    dialog->SetDecorImages({a.get(), nullptr, a.get(), a.get(), a.get()}, 0.5f);
    // Five entries, one of them null, give a count of 3: the null is not counted, and not all four
    // images are kept.
    EXPECT_EQ(dialog->mDecorCount, 3);
    // An empty list clears the earlier decorations instead of leaving them in place.
    dialog->SetDecorImages({}, 0);
    EXPECT_EQ(dialog->mDecorCount, 0);
    dialog->SetDecorImages({a.get(), a.get()}, 0); // two images, and a dialog with only two buttons
    manager()->DrawScreen();
}

TEST_F(Qv3DialogTest, LeavingForAWebSiteAsksFirstAndOpensOnlyWhenConfirmed) {
    Qv3Dialog* ask = app->OpenURLWithWarning("https://example.com/help");
    EXPECT_EQ(ask->mId, 51);
    EXPECT_EQ(ask->mButtons[1]->mId, 1000); // the confirming button in position 1
    // Answers through the application's handler, as a tap on the confirming button would.
    app->DialogButtonDepress(51, 1000);
    EXPECT_TRUE(ask->mOpenWebsiteOnClose);
    // Confirming only marks the dialog; the address waits here until the dialog closes.
    EXPECT_EQ(app->mPendingURL, "https://example.com/help");
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// Enter and Escape, pressed and released on the keyboard, answer the open
// dialog with its default and its cancelling button.
TEST_F(Qv3DialogTest, EnterAndEscapeAnswerWithTheDefaultAndTheCancellingButton) {
    Profile profile;
    app->mProfile = &profile;
    // Returns an opener for the table below. The flag is captured by value because the parameter
    // is gone by the time the opener runs, and the profile is set before the dialog is built so
    // that the dialog starts from that setting.
    const auto usageSharing = [&](bool sharing) {
        return [&, sharing]() -> Qv3Dialog* {
            profile.mUsageSharing = sharing;
            auto* dialog = new UsageSharingDialog();
            app->AddDialog(dialog);
            return dialog;
        };
    };
    const struct {
        const char* name;
        // Each dialog is created only when its turn comes. Several cases share id 9, so they
        // cannot all be open together.
        std::function<Qv3Dialog*()> open;
        int key;
        int answer; // INT_MAX: none
    } cases[] = {
        {"yes/no, Enter", [&] { return app->DoDialog(9, true, L"QUIT?", L"Leave?", L"", 1, 3, 3); }, 13, 1000},
        {"yes/no, Escape", [&] { return app->DoDialog(9, true, L"QUIT?", L"Leave?", L"", 1, 3, 3); }, 27, 1001},
        {"a message's OK, Enter", [&] { return app->DoDialog(9, true, L"NOTE", L"Saved.", L"OK", 3, 3, 3); }, 13, 1000},
        {"a message's OK, Escape", [&] { return app->DoDialog(9, true, L"NOTE", L"Saved.", L"OK", 3, 3, 3); }, 27, 1000},
        {"no buttons", [&] { return app->DoDialog(9, true, L"WAIT", L"Working.", L"", 0, 3, 3); }, 13, INT_MAX},
        {"usage sharing off, Enter shares",
         usageSharing(false),
         13, 1000},
        {"usage sharing off, Escape closes it unchanged",
         usageSharing(false),
         27, 1002},
        {"usage sharing on, Enter cannot give the answer in force",
         usageSharing(true),
         13, INT_MAX},
        {"the name dialog, Escape from its field",
         [&] {
             auto* dialog = new NewUserDialog(false, true);
             app->AddDialog(dialog->mId, dialog);
             return dialog;
         },
         27, 1001},
    };
    // The same key is played twice for each case, before and after opening, so the opened dialog
    // is the only difference between no answer and the expected one.
    for (const auto& c : cases) {
        Qv3Dialog* dialog = c.open();
        const int id = dialog->mId;
        // Keys before the dialog has opened are ignored, as touches are.
        Play((R"([{"t": 0, "key": )" + std::to_string(c.key) + R"(, "down": true}, {"t": 0, "key": )" +
              std::to_string(c.key) + R"(, "down": false}])")
                 .c_str());
        Step();
        EXPECT_EQ(dialog->mAnswer, INT_MAX) << c.name;
        // StepUntil gives -1 if the dialog has not opened within 400 updates, which ends the test
        // here.
        ASSERT_GE(StepUntil([&] { return dialog->mSlideInDone; }), 0) << c.name;
        if (auto* named = dynamic_cast<NewUserDialog*>(dialog)) {
            // This test never sets the focus itself: opening the dialog must have done it, and
            // Escape then has to work from inside the field.
            EXPECT_EQ(manager()->mFocusWidget, named->mNameEdit);
        }
        Play((R"([{"t": 0, "key": )" + std::to_string(c.key) + R"(, "down": true}, {"t": 0, "key": )" +
              std::to_string(c.key) + R"(, "down": false}])")
                 .c_str());
        RunFor(50);
        EXPECT_EQ(dialog->mAnswer, c.answer) << c.name;
        // Also closes the dialogs that got no answer, so that the next case can open under the
        // same id.
        app->KillDialog(id);
    }
    // The profile is a local of this test, so the application must let go of it before it is
    // destroyed.
    app->mProfile = nullptr;
}

} // namespace
} // namespace gametest
