#pragma once

#include "framework/foundation/Color.h"
#include "framework/foundation/Insets.h"
#include "game/ui/Qv3ScrollWidget.h"

namespace Vilo {

class PageWidget;

// The strip a page scroller scrolls: its pages side by side, with a margin
// before the first and after the last and a gap between them.
class PageScrollerContainer : public Widget {
public:
    ~PageScrollerContainer() override;

    virtual void AddPage(PageWidget* page);
    virtual void RemovePage(PageWidget* page);
    // Selects the page (null: none) and deselects every other.
    virtual void SelectionChanged(PageWidget* page);
    // Places the pages and sets the strip's width.
    void LayoutPages();

    int mFirstOffset = 0;
    int mGap = 0;
};

// A horizontal strip of cards swiped one at a time: it settles on the
// nearest page, or on its neighbour when the swipe ended far enough past it
// toward that neighbour; a tap on a page scrolls to it.
class PageScroller : public Widget, public Qv3ScrollWidgetListener, public Qv3ScrollWidgetClickListener {
public:
    PageScroller();
    ~PageScroller() override;

    using Widget::Resize;

    void Resize(int x, int y, int width, int height) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;

    virtual void SelectionChanged(PageWidget* page);
    void PageChanged(Qv3ScrollWidget*, int, int) override {}
    void ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) override;
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override {}
    virtual void AddPage(PageWidget* page);
    virtual void RemovePage(PageWidget* page);
    virtual int GetNumberOfPages();
    virtual void SetOffsets(int firstOffset, int gap);
    // Scrolls to the index-th page and selects it; an index outside the
    // pages scrolls to the start and selects none.
    virtual void GoToPage(int index, bool animate);

    bool mTouchSeen = false;
    Color mArrowColor;
    Insets mInsets;
    Qv3ScrollWidget* mScrollWidget;
    PageScrollerContainer* mContainer;

private:
    // Places the scroll widget after the strip changed size.
    void PlaceScrollWidget();
    void ScrollTo(PageWidget* page, bool animate);
};

} // namespace Vilo
