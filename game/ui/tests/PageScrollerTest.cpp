#include "game/board/LayoutConstants.h"
#include "game/ui/PageScroller.h"
#include "game/ui/PageWidget.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class WhiteFill : public Widget {
public:
    void Draw(Graphics* g) override {
        g->SetColor(Color::White);
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

class PageScrollerTest : public GameAppTest {
protected:
    // A 300 x 200 scroller with four 200-wide pages, first offset 50, gap 20:
    // page offsets 0, 220, 440, 660.
    PageScroller* MakeScroller(int pageCount = 4) {
        PageScroller* scroller = Add(std::make_unique<PageScroller>(), 0, 0, 300, 200);
        scroller->SetOffsets(50, 20);
        for (int i = 0; i < pageCount; ++i) {
            auto* page = new PageWidget(scroller);
            page->mDrawCard = false;
            page->Resize(0, 0, 200, 150);
            scroller->AddPage(page);
            pages.push_back(page);
        }
        return scroller;
    }

    // A tap at a screen point (the manager rewrites the touch it is handed).
    void Tap(int x, int y) {
        Touch touch = widgettest::MakeTouch(x, y, 1);
        manager()->TouchBegan(&touch);
        touch = widgettest::MakeTouch(x, y, 1.05);
        manager()->TouchEnded(&touch);
    }

    int Selected() {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->IsSelected()) return static_cast<int>(i);
        return -1;
    }

    std::vector<PageWidget*> pages;
};

TEST_F(PageScrollerTest, PagesLieSideBySideAndTheStripKeepsItsMargins) {
    PageScroller* scroller = MakeScroller();
    EXPECT_EQ(scroller->GetNumberOfPages(), 4);
    const int offsets[] = {0, 220, 440, 660};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages[i]->mPageOffset, offsets[i]);
        EXPECT_EQ(pages[i]->mX, 50 + offsets[i]);
        EXPECT_EQ(pages[i]->mY, 100 - 75);
    }
    EXPECT_EQ(scroller->mContainer->mWidth, 50 + 50 + 4 * 200 + 3 * 20);
    // Without pages the width is the first offset less the gap, never below 0.
    PageScroller* empty = Add(std::make_unique<PageScroller>(), 0, 0, 300, 200);
    empty->SetOffsets(50, 20);
    EXPECT_EQ(empty->mContainer->mWidth, 30);
    empty->SetOffsets(10, 20);
    EXPECT_EQ(empty->mContainer->mWidth, 0);
    empty->GoToPage(0, false);
    empty->Update();
}

TEST_F(PageScrollerTest, ReleasedNearAPageItSettlesThereAndFarPastItMovesOn) {
    PageScroller* scroller = MakeScroller();
    Qv3ScrollWidget* strip = scroller->mScrollWidget;
    const int limit = PAGESCROLLER_SCROLL_OFFSET_LIMIT;
    // The strip comes to rest at a position, still drifting at a speed
    // below the rest speed (negative: toward later pages).
    const struct {
        int position;
        float drift;
        int settled;
    } cases[] = {
        {220 + limit / 2, -0.5f, 1},  // a little past page 1: back to it
        {220 + 2 * limit, -0.5f, 2},  // far past page 1 toward page 2: page 2
        {220 + 2 * limit, 0.5f, 1},   // far past but drifting back: page 1
        {440 - 2 * limit, 0.5f, 1},   // far before page 2 drifting toward page 1: page 1
        {660 + 2 * limit, -0.5f, 3},  // past the last page: stays on it
        {-2 * limit, 0.5f, 0},        // before the first: stays on it
    };
    for (const auto& c : cases) {
        strip->SetScrollOffset(TPoint<float>(static_cast<float>(-c.position), 0), false);
        strip->mVelocity = TPoint<float>(c.drift, 0);
        strip->mAnimating = false; // the previous case's scroll is over
        ASSERT_FALSE(strip->IsScrolling());
        scroller->mTouchSeen = true;
        scroller->Update();
        EXPECT_FALSE(scroller->mTouchSeen);
        EXPECT_EQ(Selected(), c.settled) << c.position << " " << c.drift;
        EXPECT_EQ(strip->mTargetOffset.x, -pages[static_cast<size_t>(c.settled)]->mPageOffset) << c.position;
    }
    // Nothing settles while the strip is still held or coasting.
    scroller->GoToPage(0, false);
    strip->SetScrollOffset(TPoint<float>(-300, 0), false);
    strip->mVelocity = TPoint<float>(-200, 0);
    scroller->mTouchSeen = true;
    scroller->Update();
    EXPECT_TRUE(scroller->mTouchSeen);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(PageScrollerTest, ATapOnANeighbourScrollsToItAndGoToPagePastTheEndSelectsNone) {
    PageScroller* scroller = MakeScroller();
    scroller->GoToPage(0, false);
    // Page 1 starts at 50 + 220 = 270 on the strip: partly visible at x 280.
    Tap(280, 100);
    EXPECT_EQ(Selected(), 1);
    Step(300);
    EXPECT_NEAR(-scroller->mScrollWidget->mOffset.x, 220, 1);
    for (int index : {99, -1}) {
        scroller->GoToPage(index, false);
        EXPECT_EQ(Selected(), -1) << index;
        EXPECT_EQ(scroller->mScrollWidget->mOffset.x, 0) << index;
    }
    // When every page fits, taps do nothing.
    PageScroller* wide = Add(std::make_unique<PageScroller>(), 0, 300, 600, 200);
    auto* page = new PageWidget(wide);
    page->Resize(0, 0, 100, 100);
    wide->AddPage(page);
    EXPECT_GE(wide->mScrollWidget->mX, (600 - wide->mContainer->mWidth) / 2);
    Tap(wide->mScrollWidget->mX + 10, 350);
    EXPECT_FALSE(page->IsSelected());
}

TEST_F(PageScrollerTest, ANewlySelectedPageBrightensOver25Updates) {
    MakeScroller(2);
    pages[0]->mDim = 1;
    pages[1]->mDim = 0;
    pages[0]->Selected();
    pages[1]->Deselected();
    for (int i = 0; i < 24; ++i) {
        pages[0]->Update();
        pages[1]->Update();
    }
    EXPECT_GT(pages[0]->mDim, 0);
    pages[0]->Update();
    pages[1]->Update();
    EXPECT_NEAR(pages[0]->mDim, 0, 1e-5);
    EXPECT_NEAR(pages[1]->mDim, 1, 1e-5);
    // Drawn brightness: 255 selected, 155 dimmed.
    for (PageWidget* page : pages) {
        auto* fill = new WhiteFill();
        fill->Resize(0, 0, 200, 150);
        page->AddWidget(fill);
    }
    DrawScreen();
    EXPECT_TRUE(widgettest::ColorNear(Pixel(100, 100), Argb(255, 255, 255)));
    EXPECT_TRUE(widgettest::ColorNear(Pixel(290, 100), Argb(155, 155, 155)));
    for (PageWidget* page : pages) page->RemoveAllWidgets(true, true);
}

TEST_F(PageScrollerTest, APanelDeletingItsWholeTreeTakesTheScrollerWithIt) {
    auto panel = std::make_unique<Qv3Widget>(6, false, 0);
    auto* scroller = new PageScroller();
    scroller->AddPage(new PageWidget(scroller));
    panel->AddWidget(scroller);
    panel.reset(); // the panel deletes its children's children first
    SUCCEED();
}

} // namespace
} // namespace gametest
