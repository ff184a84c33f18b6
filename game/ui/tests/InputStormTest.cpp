/*
 * Drives a menu panel and the more-games panel through 3000 rounds of seeded random touches, keys,
 * characters, dialogs, tooltips, state switches, frames and steps. The fixture puts the panels in
 * slots 6 and 20 and lets interface states 1 and 20 show one each, so a random switch exchanges
 * them. Dialogs opened on the way report to one shared counter, which also closes them, and the
 * check after a round reads that counter along with the state of both panels. At the end the
 * remaining dialogs are killed and stepped until none is left.
 */
#include <map>
#include <random>

#include "framework/app/DialogListener.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/PageScroller.h"
#include "game/ui/PageWidget.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3EditWidget.h"
#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Tooltip.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

// A menu panel with buttons, an edit field, a scrolling area of buttons and
// a page scroller; it counts its button releases.
class StormPanel : public Qv3Widget, public Qv3EditListener {
public:
    StormPanel() : Qv3Widget(6, true, 20) {
        Resize(0, 0, 1024, 768);
        for (int i = 0; i < 3; ++i) {
            auto* button = new Qv3Button(i, this, 3, false);
            button->SetLabel(L"GO");
            button->Resize(40 + 220 * i, 60, 200, 60);
            AddWidget(button);
        }
        mEdit = new Qv3EditWidget(7, this);
        mEdit->Resize(40, 150, 300, 0);
        AddWidget(mEdit);
        auto* area = new Qv3ScrollWidget(nullptr, false);
        area->Resize(40, 250, 300, 200);
        auto* client = new Widget();
        // The content is 900 high in a view of 200, so a drag has 700 pixels to scroll; the last
        // button ends at 10 + 770 + 60 = 840.
        client->Resize(0, 0, 300, 900);
        for (int i = 0; i < 8; ++i) {
            auto* button = new Qv3Button(100 + i, this, 3, false);
            button->Resize(10, 10 + 110 * i, 200, 60);
            client->AddWidget(button);
        }
        area->AddWidget(client);
        area->SetScrollMode(ScrollWidget::SCROLL_MODE_VERTICAL);
        AddWidget(area);
        mScroller = new PageScroller();
        mScroller->Resize(400, 250, 500, 300);
        mScroller->SetOffsets(50, 20);
        for (int i = 0; i < 4; ++i) {
            auto* page = new PageWidget(mScroller);
            page->Resize(0, 0, 250, 200);
            mScroller->AddPage(page);
        }
        AddWidget(mScroller);
    }
    void ButtonDepress(int) override { ++mReleases; }

    Qv3EditWidget* mEdit;
    PageScroller* mScroller;
    int mReleases = 0;
};

// Counts each dialog's answers and closes the dialog, as the application does.
class Answers : public DialogListener {
public:
    explicit Answers(ViloAppBase* app) : mApp(app) {}
    void DialogButtonDepress(int id, int) override {
        ++mCount[id];
        // The cast gives null when no such dialog is open, so a late answer is still counted but
        // kills nothing.
        if (auto* dialog = dynamic_cast<Qv3Dialog*>(mApp->GetDialog(id))) dialog->Kill();
    }
    ViloAppBase* mApp;
    std::map<int, int> mCount;
};

class InputStormTest : public GameAppTest {
protected:
    InputStormTest() {
        // The fonts come before the panels because the more-games panel measures its caption while
        // it is built.
        for (Font** font : {&FONT_HUGE, &FONT_DIALOG, &FONT_SUBHEADER, &FONT_SCROLL_AREA, &FONT_CRYSTALBALL})
            BindFont(*font);
        BindImage(IMAGE_DIALOG_BUTTON_LARGE, CelImage(60, 180, 1, 3, Argb(40, 40, 200)));
        // Bit n of the mask shows slot n: state 1 shows the menu, state 20 the more-games panel.
        app->mInterfaceStateTable[1].mShownSlots = 1u << 6;
        app->mInterfaceStateTable[20].mShownSlots = 1u << 20;
        menu = Add(std::make_unique<StormPanel>());
        moreGames = Add(std::make_unique<MoreGamesDialog>());
        app->mInterfaceWidgets[6] = menu;
        app->mInterfaceWidgets[20] = moreGames;
        app->mMoreGamesDialog = moreGames;
        app->GoToInterfaceState(1, false);
    }
    ~InputStormTest() override {
        // The slots hold plain pointers, so they are emptied before the base class takes the
        // application down.
        app->mInterfaceWidgets[6] = app->mInterfaceWidgets[20] = nullptr;
        MOREGAMES_MOREGAMES_MSG_ARROW_X = savedArrowX;
    }

    // Every panel in one of its four states, visible exactly when it shows.
    void ExpectPanelsValid(int round) {
        for (Qv3Widget* panel : {static_cast<Qv3Widget*>(menu), static_cast<Qv3Widget*>(moreGames)}) {
            const int state = panel->GetWidgetState();
            ASSERT_TRUE(state >= Qv3Widget::STATE_SHOWING && state <= Qv3Widget::STATE_HIDDEN) << round;
            // Visibility is compared in these two states only; in the other two the range check
            // above is enough.
            if (state == Qv3Widget::STATE_HIDDEN || state == Qv3Widget::STATE_SHOWING) {
                ASSERT_EQ(panel->mVisible, state == Qv3Widget::STATE_SHOWING) << round;
            }
        }
        Qv3Widget* current = Qv3Widget::mCurrentSlidingMenu;
        ASSERT_TRUE(current == nullptr || current == menu || current == moreGames) << round;
        // Dialog ids are not reused, so a count of 2 means that one dialog answered twice.
        for (const auto& [id, count] : answers.mCount) ASSERT_LE(count, 1) << "dialog " << id << " round " << round;
    }

    // Read before the constructor body runs, and so before building the more-games panel
    // overwrites the global; the destructor puts it back for later tests.
    int savedArrowX = MOREGAMES_MOREGAMES_MSG_ARROW_X;
    StormPanel* menu;
    MoreGamesDialog* moreGames;
    Answers answers{app.get()};
};

TEST_F(InputStormTest, ASeededStormOfTouchesKeysAndTextLeavesEveryPanelValid) {
    // The standard fixes this generator's output for a seed, and the plain modulo below keeps it
    // so, where a library distribution could differ between platforms.
    std::mt19937 rand(20261216);
    auto pick = [&rand](int n) { return static_cast<int>(rand() % static_cast<unsigned>(n)); };
    // Tab, shift, return, backspace, escape and the four arrows.
    const KeyCode keys[] = {9, 16, 13, 8, 27, 37, 38, 39, 40};
    const std::wstring chars = L"aZ9 %n%s^FF0000^\t\r";
    int nextDialogId = 1000;
    // Grows by 0.01 with each touch event and never falls, so the events of a touch carry rising
    // times.
    double now = 1;
    for (int round = 0; round < 3000; ++round) {
        switch (pick(12)) {
        case 0:
        case 1:
        case 2: { // a touch: down, a few moves, up
            int x = pick(1024), y = pick(768);
            Touch touch = widgettest::MakeTouch(x, y, now += 0.01);
            manager()->TouchBegan(&touch);
            for (int moves = pick(6); moves > 0; --moves) {
                // Each move shifts by -40 to 40 on both axes with no clamping, so a touch begun at
                // x 1020 may end beyond the screen's edge.
                x += pick(81) - 40;
                y += pick(81) - 40;
                touch = widgettest::MakeTouch(x, y, now += 0.01);
                manager()->TouchMoved(&touch);
                // About one move in three is followed by an update, so widgets also run while the
                // touch is held.
                if (pick(3) == 0) Step();
            }
            touch = widgettest::MakeTouch(x, y, now += 0.01);
            manager()->TouchEnded(&touch);
            break;
        }
        case 3: { // a key pressed, perhaps held, perhaps never released
            const KeyCode key = keys[pick(std::size(keys))];
            manager()->KeyDown(key);
            if (pick(4) != 0) manager()->KeyUp(key);
            break;
        }
        case 4: manager()->KeyChar(chars[static_cast<size_t>(pick(static_cast<int>(chars.size())))]); break;
        case 5: { // a dialog of one to three buttons, answered by whoever presses first
            Qv3Dialog* dialog = app->DoDialog(nextDialogId, pick(2) == 0, L"STORM", L"%s %n ^FF0000^ lines",
                                              L"OK", 1 + pick(3), 3, 3);
            dialog->mListener = &answers;
            ++nextDialogId;
            break;
        }
        case 6: // a dialog killed, perhaps again and again
            // Without this guard pick would take a remainder by zero before the first dialog
            // exists.
            if (nextDialogId > 1000) {
                if (auto* dialog = dynamic_cast<Qv3Dialog*>(app->GetDialog(1000 + pick(nextDialogId - 1000)))) {
                    // The same pointer takes up to three kills in a row, which needs the dialog to
                    // outlive its Kill until a later step.
                    for (int kills = 1 + pick(3); kills > 0; --kills) dialog->Kill();
                }
            }
            break;
        case 7:
            app->mTooltipManager->RequestTooltip(menu, L"TIP", L"%s body", TPoint<int>(pick(1024), pick(768)), 200,
                                                 pick(5), 50 + pick(200), nullptr, nullptr, 0, 0);
            break;
        case 8: app->GoToInterfaceState(pick(2) == 0 ? 1 : 20, false); break;
        // Called directly instead of through a touch, so it also reaches the panel while hidden;
        // 10002 leads back to state 1.
        case 9: moreGames->ButtonDepress(pick(2) == 0 ? 10002 : 10001); break;
        case 10: DrawScreen(); break;
        default: Step(1 + pick(20)); break;
        }
        ExpectPanelsValid(round);
        // A failed ASSERT leaves only the helper it stands in, so the loop has to stop itself
        // here.
        if (HasFatalFailure()) return;
    }
    // Everything settles: the dialogs close, each having counted at most one answer.
    for (int id = 1000; id < nextDialogId; ++id)
        if (auto* dialog = dynamic_cast<Qv3Dialog*>(app->GetDialog(id))) dialog->Kill();
    Step(400);
    DrawScreen();
    ExpectPanelsValid(-1);
    EXPECT_EQ(app->GetDialogCount(), 0);
}

} // namespace
} // namespace gametest
