#pragma once

#include "framework/app/ScrollWidget.h"

namespace Vilo {

class Qv3ScrollWidget;

// Scroll reports of the game's scroll areas: the framework's, and the page
// an area settled on after a drag or a cancelled touch.
class Qv3ScrollWidgetListener : public ScrollWidgetListener {
public:
    virtual void PageChanged(Qv3ScrollWidget*, int /*pageHorizontal*/, int /*pageVertical*/) {}

protected:
    ~Qv3ScrollWidgetListener() = default;
};

// Told of taps: touches that ended without becoming a scroll.
class Qv3ScrollWidgetClickListener {
public:
    virtual void ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) = 0;

protected:
    ~Qv3ScrollWidgetClickListener() = default;
};

// The game's scroll area. A touch goes first to the child under the finger;
// only when the finger travels more than QV3SCROLLWIDGET_TOLERANCE along an
// allowed axis does it become a scroll, and the child's touch is then
// cancelled. A touch that never becomes a scroll is a tap. An outer area
// does not start scrolling while an inner area under the finger drags.
class Qv3ScrollWidget : public ScrollWidget {
public:
    Qv3ScrollWidget(Qv3ScrollWidgetListener* listener, bool withIndicators);

    void TouchBegan(Touch* touch) override;
    void TouchMoved(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    void TouchesCanceled() override;

    void SetClickListener(Qv3ScrollWidgetClickListener* listener) { mClickListener = listener; }
    // Whether the content still moves: an animated scroll, or momentum
    // faster than kRestSpeed.
    bool IsScrolling() const;

    // Pixels per second below which coasting content counts as at rest (it
    // keeps its direction, which a page scroller reads on settling).
    static constexpr float kRestSpeed = 1.0f;
    TPoint<float> GetScrollVelocity() const { return mVelocity; }
    // The child of the client under the touch (walked up to the client's
    // direct child); the touch is rewritten into that child's coordinates.
    Widget* GetDirectChildAt(Touch* touch);
    // With mWholeTextsOnly, a text of the client that the view would cut is
    // not drawn.
    void DrawAll(ModalFlags* flags, Graphics* g) override;

    bool mTouchActive = false;
    // A strip of cards shows those beside its selected one in part, cut by
    // its sides: what shows of them reads as a card, each text whole or not
    // at all.
    bool mWholeTextsOnly = false;
    // This area turned the current touch into a scroll (the framework's own
    // drag flag is ScrollWidget::mDragging).
    bool mDragging = false;
    bool mTouchMovesEnabled = true;
    int mVerticalBias = 0;
    Qv3ScrollWidgetClickListener* mClickListener = nullptr;

private:
    void ReleaseTracked();
    void ReportPage();
};

} // namespace Vilo
