/*
 * Decides for each touch whether it belongs to the child under the finger or scrolls the content.
 * TouchBegan hands the touch to a child kept in mTracked, and TouchMoved goes on feeding that
 * child until the finger leaves the tolerance, then cancels it and moves the content. TouchEnded
 * and TouchesCanceled close the gesture, snapping a paging area to a page before reporting it. The
 * framework's drag flag and this class's mDragging are set together, but an outer area looks at
 * the latter.
 */
#include "game/ui/Qv3ScrollWidget.h"

#include <cstdlib>

#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/Touch.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

Qv3ScrollWidget::Qv3ScrollWidget(Qv3ScrollWidgetListener* listener, bool withIndicators) : ScrollWidget(listener) {
    if (!withIndicators) return;
    EnableIndicators(IMAGE_DIALOG_SCROLLBAR);
    SetIndicatorsInsets(Insets(SCROLLWIDGET_INSET_X, SCROLLWIDGET_INSET_Y, SCROLLWIDGET_INSET_X, SCROLLWIDGET_INSET_Y));
}

// Compares squares, so no root is needed: (0.5, 0.5) gives 0.5 and counts as rest, (1, 0) gives 1
// and still counts as moving.
bool Qv3ScrollWidget::IsScrolling() const {
    return mAnimating || mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y >= kRestSpeed * kRestSpeed;
}

void Qv3ScrollWidget::ReleaseTracked() {
    if (mTracked != nullptr) CancelTracked();
}

void Qv3ScrollWidget::ReportPage() {
    // The cast gives null for a missing listener or a plain framework one, and then nothing is
    // reported.
    if (auto* listener = dynamic_cast<Qv3ScrollWidgetListener*>(mListener))
        listener->PageChanged(this, GetPageHorizontal(), GetPageVertical());
}

void Qv3ScrollWidget::TouchBegan(Touch* touch) {
    if (mTouchActive) return;
    if (gApp != nullptr && gApp->mTooltipManager != nullptr) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    if (mClient != nullptr) {
        if (IsScrolling()) {
            if (mListener != nullptr) mListener->ScrollTargetInterrupted(this);
            // A paging area keeps its velocity here, since its direction is read on settling.
            if (!mPaging) {
                mAnimating = false;
                mVelocity = TPoint<float>();
            }
        }
        // Taken before the hit test below, which may rewrite the touch into the child's
        // coordinates.
        mTouchStart = TPoint<float>(static_cast<float>(touch->mX), static_cast<float>(touch->mY));
        mOffset = TPoint<float>(static_cast<float>(mClient->mX), static_cast<float>(mClient->mY));
        mOffsetAtTouchStart = mOffset;
        mLastTouchTime = touch->mTimestamp;
        ScrollWidget::mDragging = false;
        mTracked = nullptr;
        Widget* child = GetClientWidgetAt(touch);
        mTracked = child;
        child->mIsDown = true;
        child->mIsOver = true;
        child->TouchBegan(touch);
    }
    MarkDirty();
    mTouchActive = true;
}

void Qv3ScrollWidget::TouchMoved(Touch* touch) {
    if (!mTouchMovesEnabled) return;
    float dx = touch->mX - mTouchStart.x;
    float dy = touch->mY - mTouchStart.y + mVerticalBias;
    // Zero distances stay within the tolerance, so this area cannot start a scroll while the inner
    // one drags.
    if (auto* inner = dynamic_cast<Qv3ScrollWidget*>(mTracked); inner != nullptr && inner->mDragging) dx = dy = 0;
    if (mClient != nullptr) {
        if (ScrollWidget::mDragging) {
            ReleaseTracked();
        } else {
            const float tolerance = static_cast<float>(QV3SCROLLWIDGET_TOLERANCE);
            bool start = false;
            // Bit 1 allows horizontal scrolling, bit 2 vertical. Only the axis that crossed the
            // tolerance restarts at the finger, and vertical is tested only if horizontal did not
            // start.
            if ((mScrollAxes & 1) && std::abs(dx) > tolerance) {
                mTouchStart.x = static_cast<float>(touch->mX);
                start = true;
            } else if ((mScrollAxes & 2) && std::abs(dy) > tolerance) {
                mTouchStart.y = static_cast<float>(touch->mY);
                start = true;
            }
            if (start) {
                ScrollWidget::mDragging = mDragging = true;
                ReleaseTracked();
            }
        }
    }
    if (ScrollWidget::mDragging) {
        TouchMotion(touch);
    } else if (mTracked != nullptr) {
        MoveTracked(touch);
    }
    MarkDirty();
}

void Qv3ScrollWidget::TouchEnded(Touch* touch) {
    mDragging = false;
    mTouchActive = false;
    if (ScrollWidget::mDragging) {
        TouchMotion(touch);
        ScrollWidget::mDragging = false;
        if (mPaging) {
            SnapToPage();
            ReportPage();
        }
    } else if (mTracked != nullptr) {
        // ShiftTouch changes the touch in place; the copy lets the click listener receive it in
        // this area's coordinates.
        const Touch inArea = *touch;
        ShiftTouch(touch, TrackedOffset());
        Widget* child = mTracked;
        mTracked = nullptr;
        child->TouchEnded(touch);
        child->mIsDown = false;
        if (mClickListener != nullptr) {
            *touch = inArea;
            mClickListener->ScrollWidgetClicked(this, touch);
        }
    }
    MarkDirty();
}

void Qv3ScrollWidget::TouchesCanceled() {
    mTouchActive = false;
    mIsDown = false;
    mDragging = false;
    ScrollWidget::TouchesCanceled();
    // Snapping comes first, so that the report names the page settled on.
    if (mPaging) SnapToPage();
    ReportPage();
}

Widget* Qv3ScrollWidget::GetDirectChildAt(Touch* touch) {
    if (mClient == nullptr) return nullptr;
    Widget* saved = mTracked;
    mTracked = nullptr;
    Widget* widget = GetClientWidgetAt(touch);
    mTracked = saved;
    while (widget != nullptr && widget != mClient && widget->mParent != mClient)
        widget = dynamic_cast<Widget*>(widget->mParent);
    // A touch on the client itself, outside its children, counts as no child.
    return widget == mClient ? nullptr : widget;
}

// The parent restores the context's state after this widget has drawn.
void Qv3ScrollWidget::DrawAll(ModalFlags* flags, Graphics* g) {
    if (mWholeTextsOnly) g->SetWholeTextArea(0, 0, mWidth, mHeight);
    ScrollWidget::DrawAll(flags, g);
}

} // namespace Vilo
