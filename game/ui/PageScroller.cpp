/*
 * Lays pages side by side in a strip, scrolls the strip inside a scroll widget and keeps the
 * selection in step with it. LayoutPages gives each page its mPageOffset, and taps, GoToPage and
 * the settling in Update all scroll to those offsets through ScrollTo, which also selects the
 * page. Update acts once after each touch, when the scroll widget has come to rest. Draw paints
 * the strip's background and leaves the arrow to DrawOverlay.
 */
#include "game/ui/PageScroller.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/Touch.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/PageWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

// Keeps the order of the children, which is the pages' order from left to right. The list is built
// afresh on each call, so it follows pages being added or removed.
std::vector<PageWidget*> PagesOf(Widget* container) {
    std::vector<PageWidget*> pages;
    for (Widget* child : container->mChildren)
        if (auto* page = dynamic_cast<PageWidget*>(child)) pages.push_back(page);
    return pages;
}

} // namespace

// ---------------------------------------------------------------- container

PageScrollerContainer::~PageScrollerContainer() { RemoveAllWidgets(true, true); }

void PageScrollerContainer::AddPage(PageWidget* page) {
    AddWidget(page);
    LayoutPages();
}

// The page is detached, not deleted here, so the caller must see to it afterwards.
void PageScrollerContainer::RemovePage(PageWidget* page) {
    RemoveWidget(page);
    LayoutPages();
}

void PageScrollerContainer::SelectionChanged(PageWidget* page) {
    for (PageWidget* each : PagesOf(this)) {
        if (each == page)
            each->Selected();
        else
            each->Deselected();
    }
}

// With a first offset of 100, a gap of 20 and pages 200 and 300 wide, the pages start at 100 and
// 320 and the strip is 100 + 200 + 20 + 300 + 100 = 720 wide.
void PageScrollerContainer::LayoutPages() {
    const std::vector<PageWidget*> pages = PagesOf(this);
    int x = mFirstOffset;
    const int firstX = x;
    for (PageWidget* page : pages) {
        // Measured from the first page, not from the strip's edge, so scrolling to 0 rests on the
        // first page. The page's own mOffsetX shifts only where it is placed, not its scroll
        // target or its neighbours.
        page->mPageOffset = x - firstX;
        page->Move(x + page->mOffsetX, mHeight / 2 + page->mOffsetY - page->mHeight / 2);
        x += page->mWidth + mGap;
    }
    // The first offset is also the margin after the last page; never negative.
    const int width = pages.empty() ? mFirstOffset - mGap : mFirstOffset + x - mGap;
    Resize(mX, mY, std::max(width, 0), mHeight);
}

// ---------------------------------------------------------------- scroller

PageScroller::PageScroller()
    : mScrollWidget(new Qv3ScrollWidget(this, false)), mContainer(new PageScrollerContainer()) {
    mScrollWidget->SetClickListener(this);
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    mScrollWidget->EnableBounce(true);
    mScrollWidget->mWholeTextsOnly = true;
    mScrollWidget->AddWidget(mContainer);
    AddWidget(mScrollWidget);
}

PageScroller::~PageScroller() {
    // A panel that deletes its tree recursively has deleted the scroll area already.
    if (std::find(mChildren.begin(), mChildren.end(), mScrollWidget) == mChildren.end()) return;
    // Detached before it is deleted, so the child list is not left with a dangling pointer.
    RemoveWidget(mScrollWidget);
    delete mScrollWidget;
}

void PageScroller::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    // The strip keeps its width, which comes from its pages, and follows only the height. The
    // pages are centred vertically in LayoutPages, which is not called here, so they take up a new
    // height at the next AddPage, RemovePage or SetOffsets.
    mContainer->Resize(mContainer->mX, mContainer->mY, mContainer->mWidth, height - mInsets.top - mInsets.bottom);
    mScrollWidget->Resize(mInsets.left, mInsets.top, width - mInsets.left - mInsets.right,
                          height - mInsets.top - mInsets.bottom);
}

void PageScroller::PlaceScrollWidget() {
    mScrollWidget->ClientSizeChanged();
    // A strip shorter than the scroller is centred in it.
    const int centring = mWidth < mContainer->mWidth ? 0 : (mWidth - mContainer->mWidth) / 2;
    // A strip of 600 in a scroller of 1000 moves the scroll widget 200 to the right; a strip wider
    // than the scroller gets no shift.
    mScrollWidget->Resize(mInsets.left + centring, mInsets.top, mWidth - mInsets.left - mInsets.right,
                          mHeight - mInsets.top - mInsets.bottom);
}

void PageScroller::AddPage(PageWidget* page) {
    mContainer->AddPage(page);
    PlaceScrollWidget();
}

void PageScroller::RemovePage(PageWidget* page) {
    mContainer->RemovePage(page);
    PlaceScrollWidget();
}

int PageScroller::GetNumberOfPages() { return static_cast<int>(mContainer->mChildren.size()); }

void PageScroller::SetOffsets(int firstOffset, int gap) {
    mContainer->mFirstOffset = firstOffset;
    mContainer->mGap = gap;
    mContainer->LayoutPages();
}

// A null page scrolls to the start and deselects all pages. The selection changes at once, even
// when the scroll is animated.
void PageScroller::ScrollTo(PageWidget* page, bool animate) {
    mScrollWidget->ScrollToPoint(TPoint<float>(page != nullptr ? static_cast<float>(page->mPageOffset) : 0.0f, 0.0f),
                                 animate);
    SelectionChanged(page);
}

void PageScroller::GoToPage(int index, bool animate) {
    const std::vector<PageWidget*> pages = PagesOf(mContainer);
    // -1, like any index outside the pages, is past the end.
    ScrollTo(index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(index)] : nullptr,
             animate);
}

void PageScroller::SelectionChanged(PageWidget* page) { mContainer->SelectionChanged(page); }

void PageScroller::ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) {
    // When the whole strip fits there is nothing to scroll to, so taps are ignored.
    if (mWidth >= mContainer->mWidth) return;
    // The touch is moved to mid-height, so a tap above or below a card still finds it by its x
    // alone. This changes the caller's touch.
    touch->mY = scroll->mHeight / 2;
    if (auto* page = dynamic_cast<PageWidget*>(scroll->GetDirectChildAt(touch))) ScrollTo(page, true);
}

void PageScroller::Update() {
    Widget::Update();
    if (mScrollWidget->mIsDown || mScrollWidget->mTouchActive) {
        mTouchSeen = true;
        return;
    }
    // Clearing the flag makes the strip settle once per touch; the scroll started below does not
    // set off another.
    if (!mTouchSeen || mScrollWidget->IsScrolling()) return;
    mTouchSeen = false;
    const std::vector<PageWidget*> pages = PagesOf(mContainer);
    if (pages.empty()) return;
    // The scroll offset grows more negative as the strip moves left; negated, it compares directly
    // with mPageOffset.
    const int p = static_cast<int>(-mScrollWidget->mOffset.x);
    size_t nearest = 0;
    for (size_t i = 1; i < pages.size(); ++i)
        if (std::abs(p - pages[i]->mPageOffset) < std::abs(p - pages[nearest]->mPageOffset)) nearest = i;
    // With pages at 0, 220 and 440 and p at 290, the nearest is 220 and d is 70. If the limit were
    // 50 and the strip still moved left (v below 0), the target would be 440; otherwise it goes
    // back to 220. At either end there is no neighbour, so the nearest page stands.
    const int d = p - pages[nearest]->mPageOffset;
    const float v = mScrollWidget->GetScrollVelocity().x;
    size_t target = nearest;
    if (d > PAGESCROLLER_SCROLL_OFFSET_LIMIT && v < 0 && nearest + 1 < pages.size())
        target = nearest + 1;
    else if (d < -PAGESCROLLER_SCROLL_OFFSET_LIMIT && v > 0 && nearest > 0)
        target = nearest - 1;
    ScrollTo(pages[target], true);
}

void PageScroller::Draw(Graphics* g) {
    // Kept for DrawOverlay, so that the arrow's overlay uses the colour in force here.
    mArrowColor = g->GetFinalColor();
    g->ClearClipRect();
    g->SetColorizeImages(true);
    // The strip spans the view where pages stand, to half a gap past the
    // first and the last: no bare strip beside a page with none after it.
    int left = mScrollWidget->mX, right = mScrollWidget->mX + mScrollWidget->mWidth;
    const std::vector<PageWidget*> pages = PagesOf(mContainer);
    if (!pages.empty()) {
        // Subtracting the scroller's absolute x turns the pages' absolute positions into its own
        // coordinates: a first page at 300, a scroller at 50 and a gap of 20 give a left edge of
        // 300 - 50 - 10 = 240.
        const int here = GetAbsPos().x, margin = mContainer->mGap / 2;
        left = std::max(left, pages.front()->GetAbsPos().x - here - margin);
        right = std::min(right, pages.back()->GetAbsPos().x + pages.back()->mWidth - here + margin);
    }
    Qv3Widget::DrawSwipeInlaySpan(g, left, right - left, 0, mHeight, mWidth / 2);
    Qv3Widget::DrawSwipeArrow(g, mWidth / 2, mHeight, true);
    DeferOverlay(0);
}

void PageScroller::DrawOverlay(Graphics* g, int) {
    Qv3Widget::DrawSwipeArrowOverlay(g, *this, mArrowColor);
}

} // namespace Vilo
