/*
 * Takes a panel through showing, hiding, transitions, fades and drawing, and checks its state,
 * curve and completion hooks along the way. Step updates the application, so a panel advances
 * through the widget tree, and a panel whose curve has ended while it is invisible gets no update
 * at all. After Show, a panel with mIsSlidingMenu set holds its curve still until AllowSlideIn
 * permits the slide; several tests clear that flag to get a panel that runs at once. The fade
 * checks use bare Qv3WidgetBase objects outside the tree and call Update themselves.
 */
#include "game/ui/Qv3Widget.h"

#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

// A panel that counts its completion hooks and can ask for any show curve.
class CountingPanel : public Qv3Widget {
public:
    // The 4 passed here differs from the type 23 that the top button turns out to have, so the
    // first test can tell that the value was not handed on.
    explicit CountingPanel(bool topButton = false) : Qv3Widget(7, topButton, 4) {}
    void ShowCompleted() override { ++shown; }
    void HideCompleted() override { ++hidden; }
    int GetShowCurve() override { return showCurve; }
    // The count goes up before the base call, and the base call must stay: it moves the curve and
    // changes the state, and without it no show or hide would complete.
    void Update() override {
        ++updates;
        Qv3Widget::Update();
    }

    int shown = 0, hidden = 0, updates = 0;
    int showCurve = 23;
};

class Qv3WidgetTest : public GameAppTest {
protected:
    CountingPanel* NewPanel(bool topButton = false) { return Add(std::make_unique<CountingPanel>(topButton)); }
    // Updates through the widget tree until the predicate holds; the number of updates.
    template <class Pred>
    int StepUntil(Pred done, int limit = 500) {
        // Counting starts at 1 and the predicate is tested after the step, so a condition that
        // already holds still costs one update. Running out of updates gives -1, which also fails
        // the callers' "greater than" checks.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(Qv3WidgetTest, ANewPanelIsHiddenInvisibleTransparentAndRefusesButtons) {
    CountingPanel* panel = NewPanel(true);
    EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_HIDDEN);
    EXPECT_FALSE(panel->mVisible);
    EXPECT_EQ(panel->GetCurveAlpha(), 0.0f);
    EXPECT_FALSE(panel->ButtonsEnabled());
    EXPECT_EQ(panel->mWidth, MENU_DEFAULT_WIDTH);
    EXPECT_EQ(panel->mHeight, app->mHeight);
    ASSERT_NE(panel->mTopButton, nullptr);
    EXPECT_EQ(panel->mTopButton->GetType(), 23); // the constructor's style never reaches the top button
    EXPECT_EQ(panel->mTopButton->mId, 10002);
    EXPECT_EQ(panel->mTopButton->mX, panel->mWidth - MENU_CLOSE_BUTTON_X);
}

TEST_F(Qv3WidgetTest, ShowRunsTheShowCurveToShownOnce) {
    CountingPanel* panel = NewPanel();
    panel->Show();
    // A sliding menu waits for its slide-in to be allowed; other panels run at once.
    Step(5);
    // Five updates have passed and the curve input is still 0, so the panel is waiting, not merely
    // slow.
    EXPECT_EQ(panel->mCurve.GetInVal(), 0.0f);
    panel->AllowSlideIn(true, nullptr);
    EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_SHOWING);
    EXPECT_TRUE(panel->mVisible);
    EXPECT_TRUE(panel->mDisabled);
    EXPECT_EQ(Qv3Widget::mCurrentSlidingMenu, panel);
    EXPECT_EQ(app->mQv3MusicInterface->mCurrentMusic, 1);
    // At 0.03 per update the input needs 1 / 0.03 = 33.3 updates, so the 34th reaches the end. The
    // bounds of 33 and 35 leave one update on either side.
    const int updates = StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_SHOWN; });
    // Curve 23 advances 0.03 per update from 0 to 1.
    EXPECT_GE(updates, 33);
    EXPECT_LE(updates, 35);
    EXPECT_EQ(panel->shown, 1);
    EXPECT_FALSE(panel->mDisabled);
    EXPECT_NEAR(panel->GetCurveAlpha(), 1.0f, 1e-4);
    EXPECT_TRUE(panel->ButtonsEnabled());
    // Further updates at rest must not call ShowCompleted again.
    Step(5);
    EXPECT_EQ(panel->shown, 1);

    // A panel that is not a sliding menu needs no AllowSlideIn and leaves mCurrentSlidingMenu
    // pointing at the first panel.
    CountingPanel* container = NewPanel();
    container->mIsSlidingMenu = false;
    container->Show();
    EXPECT_EQ(Qv3Widget::mCurrentSlidingMenu, panel);
    EXPECT_GT(StepUntil([&] { return container->GetWidgetState() == Qv3Widget::STATE_SHOWN; }), 30);
}

TEST_F(Qv3WidgetTest, ShowAndHideOnTheirOwnEndStatesOnlyTouchTheRequest) {
    CountingPanel* panel = NewPanel();
    // Hiding a hidden panel starts no curve; only the request flag is set.
    panel->Hide();
    EXPECT_TRUE(panel->mHideRequested);
    EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_HIDDEN);
    panel->mIsSlidingMenu = false;
    panel->Show();
    StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_SHOWN; });
    // Set by hand to get a shown panel with a hide request pending. That request alone is enough
    // to refuse buttons, and Show clears it without leaving STATE_SHOWN.
    panel->mHideRequested = true;
    EXPECT_FALSE(panel->ButtonsEnabled());
    panel->Show();
    EXPECT_FALSE(panel->mHideRequested);
    EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_SHOWN);
    EXPECT_TRUE(panel->ButtonsEnabled());
}

TEST_F(Qv3WidgetTest, HideRunsToHiddenAndShowWhileHidingEndsShownWithoutHideCompleted) {
    CountingPanel* panel = NewPanel();
    panel->mIsSlidingMenu = false;
    panel->Show();
    StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_SHOWN; });
    panel->Hide();
    EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_HIDING);
    // Five updates leave the hide unfinished, so the following Show turns the panel round in the
    // middle of its curve.
    Step(5);
    panel->Show();
    EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_SHOWING);
    StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_SHOWN; });
    // The abandoned hide never reports completion, while each show that reaches its end does,
    // which gives two.
    EXPECT_EQ(panel->hidden, 0);
    EXPECT_EQ(panel->shown, 2);

    panel->Hide();
    EXPECT_GT(StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_HIDDEN; }), 0);
    EXPECT_EQ(panel->hidden, 1);
    EXPECT_FALSE(panel->mVisible);
}

TEST_F(Qv3WidgetTest, AHideUnderWayRunsToItsEndThroughTheNextStateChange) {
    CountingPanel* panel = NewPanel();
    panel->mIsSlidingMenu = false;
    panel->Show();
    StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_SHOWN; });
    panel->Hide();
    // Three updates keep the panel in the middle of hiding when the second Hide arrives. That call
    // must neither stall the curve nor cause a second HideCompleted.
    Step(3);
    // The next state change leaves the panel out again, as the shell does it.
    panel->AllowSlideIn(false, nullptr);
    panel->Hide();
    EXPECT_GT(StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_HIDDEN; }), 0);
    EXPECT_FALSE(panel->mVisible);
    EXPECT_EQ(panel->hidden, 1);
}

TEST_F(Qv3WidgetTest, AShowCurveOutsideTheTableKeepsTheCurrentCurve) {
    // One index lies past the end of the curve table and one before its start; both must leave
    // mCurve as it was.
    for (int curve : {381, -1}) {
        CountingPanel* panel = NewPanel();
        panel->showCurve = curve;
        panel->Show();
        EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_SHOWING) << curve;
        // The constant 0 of construction is already finished: the show completes at once.
        Step();
        EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_SHOWN) << curve;
        // The panel counts as shown although its alpha is still 0, because the state follows the
        // end of the curve and not its value.
        EXPECT_EQ(panel->GetCurveAlpha(), 0.0f);
    }
}

TEST_F(Qv3WidgetTest, AnInvisiblePanelWithAFinishedCurveIsNotUpdated) {
    CountingPanel* panel = NewPanel();
    Step(3);
    EXPECT_EQ(panel->updates, 0);
    // This flag overrides the skipping of invisible, finished panels, so three steps now give
    // exactly three updates.
    panel->mAlwaysUpdate = true;
    Step(3);
    EXPECT_EQ(panel->updates, 3);
}

TEST_F(Qv3WidgetTest, FadesMoveByTheirSpeedAndStopClamped) {
    // FadeOut makes its speed negative whatever the sign of its argument, so 0.1 and -0.1 both
    // give -0.1. FadeIn and Fade keep the sign, so FadeIn(-0.1) darkens as well.
    struct Case {
        void (Qv3WidgetBase::*call)(float);
        float argument;
        float speed;
    } cases[] = {{&Qv3WidgetBase::FadeOut, 0.1f, -0.1f},
                 {&Qv3WidgetBase::FadeOut, -0.1f, -0.1f},
                 {&Qv3WidgetBase::FadeIn, -0.1f, -0.1f},
                 {&Qv3WidgetBase::Fade, 0.25f, 0.25f}};
    for (const Case& c : cases) {
        Qv3WidgetBase widget;
        (widget.*c.call)(c.argument);
        EXPECT_FLOAT_EQ(widget.mFadeSpeed, c.speed);
    }
    Qv3WidgetBase widget;
    widget.FadeOut(0.3f);
    // The amount starts at 1 and loses 0.3 per update: 0.7, 0.4, 0.1, then -0.2, which is clamped
    // to 0. Reaching the limit also resets the speed to 0.
    const float expected[] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (float amount : expected) {
        widget.Update();
        EXPECT_NEAR(widget.mFadeAmount, amount, 1e-5);
    }
    EXPECT_EQ(widget.mFadeSpeed, 0.0f);
    EXPECT_EQ(widget.mFadeColor.mAlpha, 0);
    // One update would take the amount from 0 to 5; it is clamped to 1, and the colour's alpha
    // follows to 255.
    widget.FadeIn(5);
    widget.Update();
    EXPECT_EQ(widget.mFadeAmount, 1.0f);
    EXPECT_EQ(widget.mFadeColor.mAlpha, 255);
}

TEST_F(Qv3WidgetTest, StaticHelpersPlaceAndDisableWidgets) {
    Widget widget;
    // The odd width shows the rounding: 31 / 2 is 15 in whole numbers, so centring on 100 gives
    // 85. The height of 20 gives 50 - 10 = 40. An axis that is not centred takes the coordinate as
    // its edge.
    widget.Resize(0, 0, 31, 20);
    Qv3Widget::CenterWidgetAt(100, 50, &widget, true, false);
    EXPECT_EQ(widget.mX, 85);
    EXPECT_EQ(widget.mY, 50);
    Qv3Widget::CenterWidgetAt(100, 50, &widget, false, true);
    EXPECT_EQ(widget.mX, 100);
    EXPECT_EQ(widget.mY, 40);
    Qv3Widget::DisableWidget(&widget, true);
    EXPECT_TRUE(widget.mDisabled);
    EXPECT_FALSE(widget.mVisible);
    EXPECT_FALSE(widget.mHitTestable);
    Qv3Widget::DisableWidget(&widget, false);
    EXPECT_TRUE(widget.mVisible && widget.mHitTestable && !widget.mDisabled);
}

TEST_F(Qv3WidgetTest, SetTopButtonTypeNeedsALinkedButton) {
    CountingPanel* panel = NewPanel(true);
    // Without a linked button the call changes nothing, not even the panel's own top button.
    panel->SetTopButtonType(5);
    EXPECT_EQ(panel->mTopButton->GetType(), 23);
    Qv3Button linked(3, panel, 4, false);
    panel->mLinkedTopButton = &linked;
    panel->SetTopButtonType(6);
    EXPECT_EQ(linked.GetType(), 6);
    // The linked button is a local that dies at the end of this test while the application still
    // holds the panel, so the pointer is cleared first.
    panel->mLinkedTopButton = nullptr;
}

TEST_F(Qv3WidgetTest, TransitionsCopyTheirCurvesKeepingTheInputWhereAsked) {
    CountingPanel* panel = NewPanel();
    panel->Show();
    panel->AllowSlideIn(true, nullptr);
    Step(10);
    // Fading out must go on from this input, or the panel would jump in brightness; only the
    // increment changes, to 0.06.
    const float reached = panel->mCurve.GetInVal();
    panel->Transition_FadeOut();
    EXPECT_EQ(panel->mTransition, Qv3Widget::TRANSITION_OUT);
    EXPECT_FLOAT_EQ(panel->mCurve.GetInVal(), reached);
    EXPECT_FLOAT_EQ(panel->mCurve.mInIncrement, 0.06f);
    // Sliding back in starts its curve again from 0 and grants the slide permission itself; the
    // plain fade-in below takes that permission away.
    panel->Transition_SlideThenFadeIn();
    EXPECT_EQ(panel->mTransition, Qv3Widget::TRANSITION_SLIDE_BACK_IN);
    EXPECT_TRUE(panel->mSlideAllowed);
    EXPECT_FLOAT_EQ(panel->mCurve.GetInVal(), 0.0f);
    panel->Transition_FadeIn();
    EXPECT_EQ(panel->mTransition, Qv3Widget::TRANSITION_FADE_IN);
    EXPECT_FALSE(panel->mSlideAllowed);
}

TEST_F(Qv3WidgetTest, DrawingFadesThePanelAndItsChildrenWithTheCurve) {
    // The child paints itself in opaque red and knows nothing of the panel's fade, so any dimming
    // of its pixels must come from the panel.
    struct Filler : Widget {
        void Draw(Graphics* g) override {
            g->SetColor(Color(255, 0, 0));
            g->FillRect(0, 0, mWidth, mHeight);
        }
    };
    CountingPanel* panel = NewPanel();
    panel->Resize(0, 0, 40, 40);
    auto* child = new Filler;
    child->Resize(0, 0, 40, 40);
    panel->AddWidget(child);
    panel->mIsSlidingMenu = false;
    panel->Show();
    StepUntil([&] { return panel->GetWidgetState() == Qv3Widget::STATE_SHOWN; });
    panel->Hide();
    Step(15); // curve 27 is about half way down
    // A black background makes the red channel a direct measure of the blend: 0 would mean not
    // drawn, 255 not faded. The wide limits of 40 and 215 rule out both without fixing the curve's
    // exact value.
    std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), Argb(0, 0, 0));
    screen.BitsChanged();
    manager()->DrawScreen();
    const uint32_t half = screen.GetBits()[10 * screen.GetWidth() + 10];
    const int red = static_cast<int>(half >> 16 & 0xFF);
    EXPECT_GT(red, 40);
    EXPECT_LT(red, 215);
}

} // namespace
} // namespace gametest
