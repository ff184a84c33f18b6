#include "game/app/Qv3App.h"

#include <algorithm>
#include <memory>

#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/BadgeMenu.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/events/Events.h"

namespace gametest {
namespace {

// A panel that logs the calls the interface-state machine makes on it.
class LoggingPanel : public Qv3Widget {
public:
    LoggingPanel(int slot, std::vector<std::string>* log) : Qv3Widget(slot, false, 0), mLog(log) {}
    void InterfaceStateChanged(InterfaceState state) override {
        Note("state " + std::to_string(state));
        Qv3Widget::InterfaceStateChanged(state);
    }
    void GotFocus() override { Note("focus"); }
    void LostFocus() override { Note("lost focus"); }
    void AllowSlideIn(bool allow, Qv3Button* button) override {
        Note(allow ? "allow" : "disallow");
        Qv3Widget::AllowSlideIn(allow, button);
    }
    void Show() override {
        Note("show");
        Qv3Widget::Show();
    }
    void Hide() override {
        Note("hide");
        Qv3Widget::Hide();
    }
    void OrderChanged() override { Note("order"); }
    // The log goes before the panels do: their removal is no longer noted.
    void StopLogging() { mLog = nullptr; }

private:
    void Note(const std::string& what) {
        if (mLog != nullptr) mLog->push_back(std::to_string(mMenuType) + " " + what);
    }
    std::vector<std::string>* mLog;
};

using Qv3AppTest = GameAppTest;

// The interface slots filled with logging panels of their own Menu_Type.
class InterfaceStateTest : public Qv3AppTest {
protected:
    InterfaceStateTest() {
        for (int slot : {0, 5, 7, 9, 10, 14, 19, 21}) {
            panels[slot] = Add(std::make_unique<LoggingPanel>(slot, &log));
            app->mInterfaceWidgets[slot] = panels[slot];
        }
    }
    ~InterfaceStateTest() override {
        for (int slot = 0; slot < Qv3App::kInterfaceSlots; ++slot)
            if (panels[slot] != nullptr) {
                panels[slot]->StopLogging();
                app->mInterfaceWidgets[slot] = nullptr;
            }
    }
    bool Shown(int slot) const {
        return std::find(log.begin(), log.end(), std::to_string(slot) + " show") != log.end();
    }

    std::vector<std::string> log;
    LoggingPanel* panels[Qv3App::kInterfaceSlots] = {};
};

TEST_F(InterfaceStateTest, AStateShowsItsListedSlotsHidesTheRestAndFocusesTheHighestShown) {
    struct Case {
        InterfaceState state;
        std::vector<int> shown;
        int focus;
    };
    const Case cases[] = {{1, {0, 5}, 5}, {2, {0, 5, 9}, 9}, {16, {7}, 7}, {17, {21}, 21},
                          {14, {0, 5, 19}, 19}, {13, {}, -1}};
    for (const Case& c : cases) {
        log.clear();
        app->GoToInterfaceState(c.state, false);
        EXPECT_EQ(app->mInterfaceState, c.state);
        for (int slot : {0, 5, 7, 9, 10, 14, 19, 21}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), slot) != c.shown.end();
            EXPECT_EQ(Shown(slot), expected) << "state " << c.state << " slot " << slot;
            // Every panel is told the state, shown or not.
            EXPECT_NE(std::find(log.begin(), log.end(), std::to_string(slot) + " state " + std::to_string(c.state)),
                      log.end());
        }
        if (c.focus >= 0) {
            EXPECT_EQ(manager()->mFocusWidget, panels[c.focus]) << "state " << c.state;
        }
    }
}

TEST_F(InterfaceStateTest, PanelsComeToTheFrontInSlotOrderAndAHiddenPanelIsToldToStayOut) {
    app->GoToInterfaceState(2, false);
    std::vector<int> order;
    for (Widget* child : manager()->mChildren)
        if (auto* panel = dynamic_cast<LoggingPanel*>(child)) order.push_back(panel->mMenuType);
    EXPECT_EQ(order, (std::vector<int>{0, 5, 7, 9, 10, 14, 19, 21}));
    const std::vector<std::string> hidden = {"7 state 2", "7 disallow", "7 lost focus", "7 hide"};
    EXPECT_NE(std::search(log.begin(), log.end(), hidden.begin(), hidden.end()), log.end());
}

TEST_F(InterfaceStateTest, TheLeaveFlagsFollowThePairOfStates) {
    struct Case {
        InterfaceState from, to;
        bool frame, arrow;
    };
    const Case cases[] = {{2, 5, true, true}, {2, 14, true, false}, {2, 1, false, false}, {5, 5, false, false},
                          {20, 2, true, true}, {14, 20, true, false}};
    for (const Case& c : cases) {
        app->GoToInterfaceState(c.from, false);
        app->GoToInterfaceState(c.to, false);
        EXPECT_EQ(Qv3Widget::mLeaveFrame, c.frame) << c.from << " -> " << c.to;
        EXPECT_EQ(Qv3Widget::mLeaveSwipeArrow, c.arrow) << c.from << " -> " << c.to;
        EXPECT_EQ(app->mPreviousInterfaceState, c.from);
    }
}

TEST_F(InterfaceStateTest, ReorderOnlyKeepsVisibilityAndFocusAndTellsEveryPanelOfTheOrder) {
    app->GoToInterfaceState(2, false);
    Widget* focus = manager()->mFocusWidget;
    log.clear();
    app->GoToInterfaceState(2, true);
    EXPECT_FALSE(Qv3Widget::mLeaveFrame); // the same state again
    EXPECT_EQ(manager()->mFocusWidget, focus);
    for (const std::string& line : log) {
        EXPECT_EQ(line.find(" show"), std::string::npos) << line;
        EXPECT_EQ(line.find(" hide"), std::string::npos) << line;
    }
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.ends_with(" order"); }), 8);
}

TEST_F(Qv3AppTest, TheBadgesOfTheGamesGalleryShowWithoutTheBoard) {
    // A board that notes whether the interface state shows it.
    class NotingBoard : public Board {
    public:
        void Show() override {
            shown = true;
            Board::Show();
        }
        void Hide() override {
            shown = false;
            Board::Hide();
        }
        bool shown = false;
    };
    NotingBoard* board = Add(std::make_unique<NotingBoard>());
    BadgeMenu* badges = Add(std::make_unique<BadgeMenu>(false));
    app->mInterfaceWidgets[10] = badges;
    app->mBoard = board;
    for (BADGEMENU_STATE state : {0, 1, 2}) {
        badges->SetMode(state, nullptr);
        app->GoToInterfaceState(4, false);
        EXPECT_EQ(board->shown, state != 0) << "badge-menu state " << state;
        app->GoToInterfaceState(21, false);
        EXPECT_TRUE(board->shown) << "in game after badge-menu state " << state;
    }
    app->mBoard = nullptr;
    app->mInterfaceWidgets[1] = app->mInterfaceWidgets[10] = nullptr;
}

TEST_F(InterfaceStateTest, WithoutTheBackgroundSlotTheBackgroundStaysHidden) {
    app->mShowBackgroundSlot = false;
    app->GoToInterfaceState(1, false);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(5));
}

TEST_F(InterfaceStateTest, LeavingTheMainMenuClearsTheGameSetUpFlag) {
    app->GoToInterfaceState(1, false);
    app->mGameSetUp = true;
    app->GoToInterfaceState(21, false);
    EXPECT_FALSE(app->mGameSetUp);
    app->mGameSetUp = true;
    app->GoToInterfaceState(16, false);
    EXPECT_TRUE(app->mGameSetUp);
}

TEST_F(Qv3AppTest, TheStateTableListsTheScreensOfEachState) {
    const uint32_t expected[Qv3App::kInterfaceStates] = {
        0b101, 0b101101, 0b1000101001, 0b1001011, 0b10000001011, 0b100000000101001, 0b1000000000001001,
        0b10000000000001001, 1u << 17 | 0b1001, 1u << 17 | 0b1001, 1u << 18 | 0b1001, 1u << 11, 1u << 12, 0,
        1u << 19 | 0b101001, 1u << 20 | 0b1001, 0b10001010, 1u << 21 | 0b10, 0b100001011, 1u << 23 | 0b1001,
        0b111001, 0b1010, 0b101};
    for (int state = 0; state < Qv3App::kInterfaceStates; ++state)
        EXPECT_EQ(app->mInterfaceStateTable[state].mShownSlots, expected[state]) << "state " << state;
}

TEST_F(Qv3AppTest, TheDimmedBackFollowsTheRequestAndShowsTheLayer) {
    Widget* layer = app->mInterfaceWidgets[Qv3App::kUnderDialogSlot];
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->mVisible);
    ASSERT_NE(app->DoDialog(0, true, L"NOTICE", L"", L"OK", 3), nullptr); // a dialog asks for the dim
    EXPECT_TRUE(app->mBackFadeRequested);
    Step();
    EXPECT_FLOAT_EQ(app->mFadeLevel, MENU_BACK_FADE_SPEED_IN);
    EXPECT_TRUE(layer->mVisible);
    Step(200);
    EXPECT_EQ(app->mFadeLevel, 1.0f);
    app->mBackFadeRequested = false;
    Step(10);
    EXPECT_NEAR(app->mFadeLevel, 1.0f - 10 * MENU_BACK_FADE_SPEED_OUT, 1e-4);
    EXPECT_TRUE(layer->mVisible);
    app->KillDialog(0);
    Step(200);
    EXPECT_EQ(app->mFadeLevel, 0.0f);
    EXPECT_FALSE(layer->mVisible);
}

// A dialog closed by the registry alone never takes its request back: with
// no dialog open the request lapses. The screen in front keeps the dim for
// as long as it wants its back faded and is not hidden.
TEST_F(Qv3AppTest, WithNoDialogOpenOnlyTheScreenInFrontKeepsTheBackDimmed) {
    ASSERT_NE(app->DoDialog(67, true, L"OFFER", L"", L"", 2), nullptr);
    Step(200);
    app->KillDialog(67);
    Step(200);
    EXPECT_EQ(app->mFadeLevel, 0.0f);
    EXPECT_FALSE(app->mBackFadeRequested);

    auto screen = std::make_unique<Qv3Widget>(9, false, 0);
    screen->mWidgetState = Qv3Widget::STATE_SHOWN;
    Qv3Widget::mCurrentSlidingMenu = screen.get();
    screen->ResetFadedBack(true);
    Step(200);
    EXPECT_EQ(app->mFadeLevel, 1.0f);
    screen->mWidgetState = Qv3Widget::STATE_HIDDEN; // gone, though it still names itself the one in front
    Step(200);
    EXPECT_EQ(app->mFadeLevel, 0.0f);
    Qv3Widget::mCurrentSlidingMenu = nullptr;
}

TEST_F(Qv3AppTest, EachUpdateClearsTheDialogBoxMarkAndCountsIdleTicks) {
    Qv3Widget::mDialogBoxDrawnThisFrame = 1;
    Qv3App::mIdleTicksForButton = 0;
    Step(3);
    EXPECT_EQ(Qv3Widget::mDialogBoxDrawnThisFrame, 0);
    EXPECT_EQ(Qv3App::mIdleTicksForButton, 3);
}

TEST_F(Qv3AppTest, TheKeyboardFlagComesFromThePlatform) {
    EXPECT_FALSE(app->IsKeyboardShowing());
    hostkit::events::SetKeyboardShown(true);
    EXPECT_TRUE(app->IsKeyboardShowing());
}

TEST_F(Qv3AppTest, ResourceIdsMapToTheirGlobals) {
    EXPECT_EQ(GetIdByStringId("IMAGE_DIALOG_FRAME"), IMAGE_DIALOG_FRAME_ID);
    EXPECT_EQ(GetStringIdById(SOUND_TICK_ID), "SOUND_TICK");
    EXPECT_EQ(GetIdByStringId("IMAGE_NOT_THERE"), -1);
    EXPECT_EQ(GetStringIdById(-1), "");
    EXPECT_EQ(IMAGE_PPS0_ID + 29, IMAGE_PPS29_ID);
    EXPECT_EQ(IMAGE_PP0_ID + 29, IMAGE_PP29_ID);
    auto image = CelImage(4, 4, 1, 1, 0);
    BindImage(IMAGE_PP3, std::move(image));
    EXPECT_EQ(GetImageById(IMAGE_PP0_ID + 3), IMAGE_PP3);
    EXPECT_EQ(GetImageById(SOUND_TICK_ID), nullptr); // a sound is no image
    EXPECT_EQ(GetImageById(RESOURCE_ID_COUNT), nullptr);
    EXPECT_EQ(GetSoundById(SOUND_TICK_ID), SOUND_TICK);
    EXPECT_EQ(GetSoundById(-1), -1);
    EXPECT_EQ(ImgXOfs(-5), 0.0f);
}

} // namespace
} // namespace gametest
