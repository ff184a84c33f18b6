#include "game/app/Qv3App.h"

#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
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

private:
    void Note(const std::string& what) { mLog->push_back(std::to_string(mMenuType) + " " + what); }
    std::vector<std::string>* mLog;
};

using Qv3AppTest = GameAppTest;

TEST_F(Qv3AppTest, InterfaceStatesShowTheirPanelsAndHideTheOthersInSlotOrder) {
    std::vector<std::string> log;
    LoggingPanel* a = Add(std::make_unique<LoggingPanel>(5, &log));
    LoggingPanel* b = Add(std::make_unique<LoggingPanel>(9, &log));
    app->mInterfaceWidgets[5] = a;
    app->mInterfaceWidgets[9] = b;
    app->mInterfaceStateTable[2] = {1u << 5, true, false};
    app->mInterfaceStateTable[4] = {1u << 9, true, true};
    app->GoToInterfaceState(2, false);
    // Showing disables the panel while it moves, which takes the focus away again.
    EXPECT_EQ(log, (std::vector<std::string>{"5 state 2", "5 focus", "5 show", "5 lost focus", "9 state 2", "9 disallow", "9 lost focus",
                                             "9 hide"}));
    EXPECT_FALSE(Qv3Widget::mLeaveFrame); // state 0 shows no frame
    log.clear();
    app->GoToInterfaceState(4, true);
    EXPECT_TRUE(Qv3Widget::mLeaveFrame);
    EXPECT_FALSE(Qv3Widget::mLeaveSwipeArrow);
    EXPECT_EQ(app->mInterfaceState, 4);
    EXPECT_EQ(log.back(), "9 order");
    EXPECT_EQ(manager()->mChildren.back(), b);
    app->mInterfaceWidgets[5] = app->mInterfaceWidgets[9] = nullptr;
    EXPECT_TRUE(app->mInterfaceWidgets[Qv3App::kUnderDialogSlot]->mVisible); // its Hide shows it: only the dimming level hides it
}

TEST_F(Qv3AppTest, TheDimmedBackFollowsTheRequestAndShowsTheLayer) {
    Widget* layer = app->mInterfaceWidgets[Qv3App::kUnderDialogSlot];
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->mVisible);
    app->mBackFadeRequested = true;
    Step();
    EXPECT_FLOAT_EQ(app->mFadeLevel, MENU_BACK_FADE_SPEED_IN);
    EXPECT_TRUE(layer->mVisible);
    Step(200);
    EXPECT_EQ(app->mFadeLevel, 1.0f);
    app->mBackFadeRequested = false;
    Step(10);
    EXPECT_NEAR(app->mFadeLevel, 1.0f - 10 * MENU_BACK_FADE_SPEED_OUT, 1e-4);
    EXPECT_TRUE(layer->mVisible);
    Step(200);
    EXPECT_EQ(app->mFadeLevel, 0.0f);
    EXPECT_FALSE(layer->mVisible);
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
