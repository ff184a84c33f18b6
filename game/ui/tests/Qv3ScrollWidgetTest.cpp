#include "framework/app/ButtonWidget.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class Recorder : public ButtonListener, public Qv3ScrollWidgetListener, public Qv3ScrollWidgetClickListener {
public:
    void ButtonDepress(int id) override { depressed.push_back(id); }
    void ScrollTargetInterrupted(ScrollWidget*) override { ++interrupted; }
    void PageChanged(Qv3ScrollWidget*, int h, int v) override { pages.emplace_back(h, v); }
    void ScrollWidgetClicked(Qv3ScrollWidget*, Touch* touch) override { taps.emplace_back(touch->mX, touch->mY); }

    std::vector<int> depressed;
    int interrupted = 0;
    std::vector<std::pair<int, int>> pages;
    std::vector<std::pair<int, int>> taps;
};

// The recorder outlives the application and its widgets: an area removed
// while it still holds a touch reports its page as it lets the touch go.
struct WithRecorder {
    Recorder log;
};

class Qv3ScrollWidgetTest : protected WithRecorder, public GameAppTest {
protected:
    // A 200 x 200 area at (0, 0) scrolling a 200 x 600 client (or wider,
    // for horizontal areas) with a button at (10, 10, 100, 40).
    Qv3ScrollWidget* MakeArea(Widget* parent, ScrollWidget::ScrollMode mode, int x, int y) {
        auto area = std::make_unique<Qv3ScrollWidget>(&log, false);
        area->SetClickListener(&log);
        area->SetScrollMode(mode);
        auto* client = new Widget();
        client->Resize(0, 0, mode == ScrollWidget::SCROLL_MODE_HORIZONTAL ? 600 : 200,
                       mode == ScrollWidget::SCROLL_MODE_HORIZONTAL ? 200 : 600);
        auto* button = new ButtonWidget(40 + static_cast<int>(buttons.size()), &log);
        button->Resize(10, 10, 100, 40);
        client->AddWidget(button);
        buttons.push_back(button);
        area->AddWidget(client);
        clients.push_back(client);
        Qv3ScrollWidget* raw = area.get();
        if (parent == nullptr) return Add(std::move(area), x, y, 200, 200);
        raw->Resize(x, y, 200, 200);
        parent->AddWidget(area.release());
        return raw;
    }

    void Begin(int x, int y) {
        lastX = x;
        lastY = y;
        touch = widgettest::MakeTouch(x, y, time);
        manager()->TouchBegan(&touch);
    }
    // Each call hands the manager a fresh touch in screen coordinates (it
    // rewrites the one it is handed).
    void Move(int x, int y) {
        touch = widgettest::MakeTouch(x, y, time += 0.02);
        touch.mPrevX = lastX;
        touch.mPrevY = lastY;
        touch.mPhase = Touch::Moved;
        lastX = x;
        lastY = y;
        manager()->TouchMoved(&touch);
    }
    void End() {
        touch = widgettest::MakeTouch(lastX, lastY, time);
        touch.mPhase = Touch::Ended;
        manager()->TouchEnded(&touch);
    }

    Touch touch;
    double time = 1;
    int lastX = 0, lastY = 0;
    std::vector<Widget*> buttons; // the area owns its whole tree
    std::vector<Widget*> clients;
};

TEST_F(Qv3ScrollWidgetTest, AShortTouchIsATapOnTheButtonBeneath) {
    Qv3ScrollWidget* area = MakeArea(nullptr, ScrollWidget::SCROLL_MODE_VERTICAL, 0, 0);
    Begin(30, 30);
    Move(30 + QV3SCROLLWIDGET_TOLERANCE, 30 + QV3SCROLLWIDGET_TOLERANCE); // not more than the tolerance
    End();
    EXPECT_EQ(log.depressed, std::vector<int>{40});
    ASSERT_EQ(log.taps.size(), 1u);
    EXPECT_EQ(log.taps[0], std::make_pair(30 + QV3SCROLLWIDGET_TOLERANCE, 30 + QV3SCROLLWIDGET_TOLERANCE));
    EXPECT_EQ(clients[0]->mY, 0);
    EXPECT_FALSE(area->mTouchActive);
}

TEST_F(Qv3ScrollWidgetTest, PastTheToleranceTheAreaScrollsFromThereAndTheChildIsCancelled) {
    Qv3ScrollWidget* area = MakeArea(nullptr, ScrollWidget::SCROLL_MODE_VERTICAL, 0, 0);
    Begin(30, 100);
    Move(30, 100 - QV3SCROLLWIDGET_TOLERANCE - 1);
    EXPECT_TRUE(area->mDragging);
    EXPECT_EQ(clients[0]->mY, 0); // no jump: the scroll starts where the tolerance was passed
    Move(30, 100 - QV3SCROLLWIDGET_TOLERANCE - 31);
    EXPECT_EQ(clients[0]->mY, -30);
    End();
    EXPECT_TRUE(log.depressed.empty());
    EXPECT_TRUE(log.taps.empty());
    EXPECT_FALSE(area->mDragging);
    // A vertical-only area ignores horizontal travel however long: the child keeps the touch.
    area->SetScrollOffset(TPoint<float>(0, 0), false);
    Begin(30, 30);
    Move(190, 30);
    EXPECT_FALSE(area->ScrollWidget::mDragging);
    Move(40, 30);
    End();
    EXPECT_EQ(log.depressed, std::vector<int>{40});
}

TEST_F(Qv3ScrollWidgetTest, ASecondFingerIsIgnoredAndACancelAlwaysReportsThePage) {
    Qv3ScrollWidget* area = MakeArea(nullptr, ScrollWidget::SCROLL_MODE_VERTICAL, 0, 0);
    Begin(30, 30);
    Widget* tracked = area->mTracked;
    Touch second = widgettest::MakeTouch(150, 150, time);
    area->TouchBegan(&second);
    EXPECT_EQ(area->mTracked, tracked);
    area->TouchesCanceled();
    EXPECT_EQ(log.pages, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_FALSE(area->mTouchActive);
}

TEST_F(Qv3ScrollWidgetTest, TouchingACoastingAreaInterruptsIt) {
    Qv3ScrollWidget* area = MakeArea(nullptr, ScrollWidget::SCROLL_MODE_VERTICAL, 0, 0);
    area->SetScrollOffset(TPoint<float>(0, -200), true);
    ASSERT_TRUE(area->IsScrolling());
    Begin(30, 30);
    EXPECT_EQ(log.interrupted, 1);
    EXPECT_FALSE(area->IsScrolling()); // not paging: it stops
    End();
    // A paging area keeps its scrolling state.
    area->EnablePaging(true);
    area->SetScrollOffset(TPoint<float>(0, -200), true);
    Begin(30, 30);
    EXPECT_EQ(log.interrupted, 2);
    EXPECT_TRUE(area->IsScrolling());
    End();
}

TEST_F(Qv3ScrollWidgetTest, AnOuterAreaWaitsWhileTheInnerOneDrags) {
    Qv3ScrollWidget* outer = MakeArea(nullptr, ScrollWidget::SCROLL_MODE_VERTICAL, 0, 0);
    // The inner horizontal area lies in the outer client at (0, 100).
    Qv3ScrollWidget* inner = MakeArea(clients[0], ScrollWidget::SCROLL_MODE_HORIZONTAL, 0, 100);
    Begin(150, 150);
    ASSERT_EQ(outer->mTracked, inner);
    Move(150 - QV3SCROLLWIDGET_TOLERANCE - 1, 150);
    EXPECT_TRUE(inner->mDragging);
    Move(100, 150 - 3 * QV3SCROLLWIDGET_TOLERANCE);
    EXPECT_FALSE(outer->mDragging);
    EXPECT_EQ(clients[0]->mY, 0);
    EXPECT_LT(clients[1]->mX, 0);
    End();
}

} // namespace
} // namespace gametest
