// The touch scroll view: taps passed to the content, drags with bounce and
// velocity, momentum, paging and snapping, indicators, and views too small
// to have pages.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ButtonWidget.h"
#include "framework/app/ScrollWidget.h"
#include "framework/app/tests/WidgetTestKit.h"

namespace {

using namespace widgettest;

class ScrollLog : public ScrollWidgetListener, public ButtonListener {
public:
    void ScrollTargetReached(ScrollWidget*) override { ++reached; }
    void ScrollTargetInterrupted(ScrollWidget*) override { ++interrupted; }
    void ButtonPress(int id) override { buttons.push_back("press " + std::to_string(id)); }
    void ButtonDepress(int id) override { buttons.push_back("depress " + std::to_string(id)); }

    int reached = 0, interrupted = 0;
    std::vector<std::string> buttons;
};

class ScrollWidgetTest : public WidgetAppTest {
protected:
    // A 200 x 200 view at (100, 100) over a client of the given size; the
    // view owns the client.
    ScrollWidget* View(int clientWidth, int clientHeight, ScrollWidget::ScrollMode mode, bool paging = false) {
        auto view = std::make_unique<ScrollWidget>(&log);
        view->SetScrollMode(mode);
        view->EnablePaging(paging);
        ScrollWidget* raw = Add(std::move(view), 100, 100, 200, 200);
        client = new Widget();
        client->Resize(0, 0, clientWidth, clientHeight);
        raw->AddWidget(client);
        return raw;
    }
    // A touch in the view's coordinates at a time in seconds.
    static Touch At(int x, int y, double seconds) { return MakeTouch(x, y, seconds); }

    ScrollLog log;
    Widget* client = nullptr;
};

// A button at (10, 10, 100, 40) in the content of a vertical view.
TEST_F(ScrollWidgetTest, TouchesThatDoNotDragReachTheContent) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> buttons;
        bool dragged;
    };
    const Case cases[] = {
        {"a tap presses the button",
         R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 120, "y": 120}},
             {"t": 30, "touch": {"id": 1, "phase": "ended", "x": 120, "y": 120}}])",
         {"press 9", "depress 9"}, false},
        {"sideways movement does not drag a vertical view",
         R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 120, "y": 120}},
             {"t": 20, "touch": {"id": 1, "phase": "moved", "x": 200, "y": 121}},
             {"t": 40, "touch": {"id": 1, "phase": "ended", "x": 200, "y": 121}}])",
         {"press 9", "depress 9"}, false},
        {"a vertical drag takes the touch from the button",
         R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 120, "y": 140}},
             {"t": 20, "touch": {"id": 1, "phase": "moved", "x": 120, "y": 110}},
             {"t": 40, "touch": {"id": 1, "phase": "ended", "x": 120, "y": 110}}])",
         {"press 9"}, true},
    };
    for (const Case& c : cases) {
        log.buttons.clear();
        ScrollWidget* view = View(200, 600, ScrollWidget::SCROLL_MODE_VERTICAL);
        view->EnableBounce(false);
        auto* button = new ButtonWidget(9, &log);
        button->Resize(10, 10, 100, 40);
        client->AddWidget(button);
        Play(c.script);
        RunFor(60);
        EXPECT_EQ(log.buttons, c.buttons) << c.name;
        // A drag moves the content up with the finger (and on by its momentum).
        if (c.dragged)
            EXPECT_LE(client->mY, -30) << c.name;
        else
            EXPECT_EQ(client->mY, 0) << c.name;
        EXPECT_FALSE(button->mIsDown) << c.name;
        EXPECT_EQ(view->mTracked, nullptr) << c.name;
        manager()->RemoveWidget(view);
    }
}

// A touch the view holds on its button and loses before its end, to a modal
// widget opened over the view or to the view's being disabled: the view
// lets the button go, so that its next touch, on an empty part of the
// content, presses nothing.
TEST_F(ScrollWidgetTest, ATouchTakenFromTheViewLeavesNoChildTracked) {
    struct Case {
        const char* name;
        std::function<void(ScrollWidget*)> take, giveBack;
    };
    auto* modal = Add(std::make_unique<Widget>(), 400, 400, 50, 50);
    const Case cases[] = {
        {"a modal widget opens over the view",
         [&](ScrollWidget*) {
             manager()->BringToFront(modal);
             manager()->AddBaseModal(modal);
         },
         [&](ScrollWidget*) { manager()->RemoveBaseModal(modal); }},
        {"the view is disabled", [](ScrollWidget* view) { view->SetDisabled(true); },
         [](ScrollWidget* view) { view->SetDisabled(false); }},
    };
    for (const Case& c : cases) {
        log.buttons.clear();
        ScrollWidget* view = View(200, 600, ScrollWidget::SCROLL_MODE_VERTICAL);
        auto* button = new ButtonWidget(9, &log);
        button->Resize(10, 10, 100, 40);
        client->AddWidget(button);
        Play(R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 120, "y": 120}}])");
        RunFor(20);
        c.take(view);
        Play(R"([{"t": 0, "touch": {"id": 1, "phase": "ended", "x": 120, "y": 120}}])");
        RunFor(20);
        c.giveBack(view);
        EXPECT_EQ(view->mTracked, nullptr) << c.name;
        EXPECT_FALSE(button->mIsDown) << c.name;
        Play(R"([{"t": 0, "touch": {"id": 2, "phase": "began", "x": 250, "y": 250}},
                 {"t": 30, "touch": {"id": 2, "phase": "ended", "x": 250, "y": 250}}])");
        RunFor(60);
        EXPECT_EQ(log.buttons, std::vector<std::string>{"press 9"}) << c.name;
        manager()->RemoveWidget(view);
    }
}

TEST_F(ScrollWidgetTest, DraggingPastAnEdgeBouncesHalfWayAndSpringsBack) {
    struct Case {
        bool bounce;
        float afterDrag, afterOneStep;
    };
    const Case cases[] = {{true, 15, 13.5f}, {false, 0, 0}};
    for (const Case& c : cases) {
        ScrollWidget* view = View(200, 600, ScrollWidget::SCROLL_MODE_VERTICAL);
        view->EnableBounce(c.bounce);
        Touch touch = At(50, 50, 0);
        view->TouchBegan(&touch);
        touch = At(50, 80, 0.05);
        view->TouchMoved(&touch);
        EXPECT_FLOAT_EQ(view->mOffset.y, c.afterDrag) << c.bounce;
        EXPECT_EQ(client->mY, static_cast<int>(c.afterDrag));
        view->TouchEnded(&touch);
        view->Update();
        EXPECT_FLOAT_EQ(view->mOffset.y, c.afterOneStep) << c.bounce;
        manager()->RemoveWidget(view);
    }
}

// A scroll set at once while an animated one runs ends it: the content stays
// where it was set (a screen shown again at its first page is not carried
// back to where it was left).
TEST_F(ScrollWidgetTest, AScrollSetAtOnceEndsAnAnimatedOne) {
    ScrollWidget* view = View(600, 200, ScrollWidget::SCROLL_MODE_HORIZONTAL);
    view->ScrollToPoint(TPoint<float>(300, 0), true);
    view->ScrollToPoint(TPoint<float>(100, 0), false);
    for (int step = 0; step < 100; ++step) view->Update();
    EXPECT_FLOAT_EQ(view->mOffset.x, -100);
    EXPECT_EQ(client->mX, -100);
}

TEST_F(ScrollWidgetTest, ReleasedContentKeepsTheDragVelocity) {
    ScrollWidget* view = View(200, 600, ScrollWidget::SCROLL_MODE_VERTICAL);
    Touch touch = At(50, 100, 0);
    view->TouchBegan(&touch);
    touch = At(80, 80, 0.05); // -20 in 0.05 s, half the averaging window
    view->TouchMoved(&touch);
    EXPECT_FLOAT_EQ(view->mVelocity.y, -200);
    EXPECT_FLOAT_EQ(view->mVelocity.x, 0) << "the horizontal axis cannot scroll";
    EXPECT_FLOAT_EQ(view->mOffset.x, 0);
    touch = At(50, 60, 0.05); // a sample at the same time moves but keeps the velocity
    view->TouchMoved(&touch);
    EXPECT_FLOAT_EQ(view->mOffset.y, -40);
    EXPECT_FLOAT_EQ(view->mVelocity.y, -200);
    view->TouchEnded(&touch);
    view->Update();
    EXPECT_FLOAT_EQ(view->mOffset.y, -42);
    EXPECT_FLOAT_EQ(view->mVelocity.y, -195);
    EXPECT_EQ(client->mY, -42);

    // Hidden, the view stands still but still marks itself dirty.
    view->SetVisible(false);
    view->mDirty = false;
    manager()->mDirty = false;
    view->Update();
    EXPECT_FLOAT_EQ(view->mOffset.y, -42);
    EXPECT_TRUE(manager()->mDirty);
}

// Three 200-pixel pages side by side; the content starts on page 1 (offset
// -200) and is released 30 pixels from it.
TEST_F(ScrollWidgetTest, ReleasedPagesSnapAndFlick) {
    struct Case {
        int fingerTo;
        double seconds; // from press to release
        int page;
    };
    const Case cases[] = {
        {130, 1.0, 1}, // slow: back to the nearer page
        {130, 0.1, 0}, // a flick towards page 0
        {70, 0.1, 2},  // a flick towards page 2
    };
    for (const Case& c : cases) {
        log.reached = 0;
        ScrollWidget* view = View(600, 200, ScrollWidget::SCROLL_MODE_HORIZONTAL, true);
        ASSERT_EQ(view->mPageCountH, 3);
        view->SetPage(1, 0, false);
        Touch touch = At(100, 100, 0);
        view->TouchBegan(&touch);
        touch = At(c.fingerTo, 100, c.seconds);
        view->TouchMoved(&touch);
        view->TouchEnded(&touch);
        EXPECT_EQ(view->GetPageHorizontal(), c.page) << c.fingerTo << " in " << c.seconds;
        EXPECT_TRUE(view->mAnimating);
        for (int i = 0; i < 1000 && view->mAnimating; ++i) view->Update();
        EXPECT_EQ(log.reached, 1);
        EXPECT_FLOAT_EQ(view->mOffset.x, -200.0f * c.page);
        EXPECT_EQ(client->mX, -200 * c.page);
        manager()->RemoveWidget(view);
    }

    // A touch during an animated scroll interrupts it.
    ScrollWidget* view = View(600, 200, ScrollWidget::SCROLL_MODE_HORIZONTAL, true);
    view->SetPage(2, 0, true);
    Touch touch = At(10, 10, 0);
    view->TouchBegan(&touch);
    EXPECT_EQ(log.interrupted, 1);
    EXPECT_FALSE(view->mAnimating);
}

TEST_F(ScrollWidgetTest, SetPageClampsAndNeedsPaging) {
    struct Case {
        bool paging;
        int asked;
        int page;
        float offset;
    };
    const Case cases[] = {{true, 7, 2, -400}, {true, -3, 0, 0}, {false, 2, 0, 0}};
    for (const Case& c : cases) {
        ScrollWidget* view = View(600, 200, ScrollWidget::SCROLL_MODE_HORIZONTAL, c.paging);
        view->SetPage(c.asked, 0, false);
        EXPECT_EQ(view->GetPageHorizontal(), c.page) << c.asked;
        EXPECT_FLOAT_EQ(view->mOffset.x, c.offset) << c.asked;
        manager()->RemoveWidget(view);
    }
}

// Paging turned on before the view has a size, as advised: no pages yet,
// and a drag released on it snaps to page 0 without dividing by zero.
TEST_F(ScrollWidgetTest, AViewWithoutASizeHasNoPages) {
    ScrollWidget view(&log);
    view.EnablePaging(true);
    view.SetScrollMode(ScrollWidget::SCROLL_MODE_BOTH);
    auto* content = new Widget();
    content->Resize(0, 0, 300, 300);
    view.AddWidget(content);
    EXPECT_EQ(view.mPageCountH, 0);
    EXPECT_EQ(view.mPageCountV, 0);
    Touch touch = At(0, 0, 0);
    view.TouchBegan(&touch);
    touch = At(50, 50, 0.1);
    view.TouchMoved(&touch);
    view.TouchEnded(&touch);
    EXPECT_EQ(view.GetPageHorizontal(), 0);
    EXPECT_EQ(view.GetPageVertical(), 0);
    EXPECT_TRUE(std::isfinite(view.mTargetOffset.x));
    EXPECT_TRUE(std::isfinite(view.mTargetOffset.y));
}

TEST_F(ScrollWidgetTest, TheViewHoldsOneClient) {
    ScrollWidget* view = View(200, 600, ScrollWidget::SCROLL_MODE_VERTICAL);
    auto second = std::make_unique<Widget>();
    view->AddWidget(second.get());
    EXPECT_EQ(second->mParent, nullptr);
    EXPECT_EQ(view->mClient, client);
    EXPECT_NE(client->mFlagsMod.mRemoveFlags & WIDGET_FLAG_MOUSE, 0) << "the manager never hits the content";

    view->RemoveWidget(client);
    EXPECT_EQ(view->mClient, nullptr);
    view->AddWidget(second.get());
    EXPECT_EQ(view->mClient, second.get());
    view->RemoveWidget(second.get());
    delete client;
}

TEST_F(ScrollWidgetTest, IndicatorsShowWhilePressedThenFade) {
    auto bar = SolidImage(5, 9, Argb(255, 255, 255));
    ScrollWidget* view = View(200, 600, ScrollWidget::SCROLL_MODE_VERTICAL);
    view->EnableIndicators(bar.get());
    ProxyWidget* proxy = view->mIndicatorProxy;
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->mParent, view);
    EXPECT_FALSE(proxy->mHitTestable);
    EXPECT_EQ(proxy->GetRect(), TRect<int>(0, 0, 200, 200));
    view->EnableIndicators(nullptr);
    EXPECT_EQ(view->mIndicatorProxy, nullptr);
    view->EnableIndicators(bar.get());
    ASSERT_NE(view->mIndicatorProxy, nullptr);

    struct Step {
        bool pressed;
        int updates;
        const char* expect; // "full", "partial" or "none"
    };
    // Fade in over 20 steps while pressed, hold 100 after release, fade out over 50.
    const Step steps[] = {{true, 25, "full"}, {false, 99, "full"}, {false, 1, "partial"},
                          {false, 48, "partial"}, {false, 3, "none"}};
    for (const Step& s : steps) {
        view->mIsDown = s.pressed;
        for (int i = 0; i < s.updates; ++i) view->Update();
        const std::string level =
            view->mIndicatorAlpha == 1 ? "full" : view->mIndicatorAlpha == 0 ? "none" : "partial";
        EXPECT_EQ(level, s.expect) << s.updates;
    }
    view->FlashIndicators();
    for (int i = 0; i < 25; ++i) view->Update();
    EXPECT_EQ(view->mIndicatorAlpha, 1) << "a flash shows them without a touch";

    // The bar is a third of the track and runs from top to bottom with the content.
    struct Bar {
        float offset;
        int shownY, hiddenY;
    };
    const Bar bars[] = {{0, 30, 90}, {-400, 170, 110}};
    for (const Bar& b : bars) {
        view->SetScrollOffset(TPoint<float>(0, b.offset), false);
        DrawScreen();
        EXPECT_TRUE(ColorNear(Pixel(100 + 197, 100 + b.shownY), Argb(255, 255, 255))) << b.offset;
        EXPECT_TRUE(ColorNear(Pixel(100 + 197, 100 + b.hiddenY), Argb(0, 0, 0))) << b.offset;
        EXPECT_TRUE(ColorNear(Pixel(100 + 190, 100 + b.shownY), Argb(0, 0, 0))) << b.offset;
    }
}

} // namespace
