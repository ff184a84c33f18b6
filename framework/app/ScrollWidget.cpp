// The scroll view's configuration, touch handling and motion.

#include "framework/app/ScrollWidget.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/Touch.h"

namespace Vilo {

namespace {

// Distance in pixels a finger moves along a scrollable axis before the
// touch becomes a drag.
constexpr float kDragThreshold = 4;
// Seconds over which drag samples are averaged into the velocity.
constexpr float kVelocityWindow = 0.1f;
// Seconds in one update step.
constexpr float kStepSeconds = 0.01f;
// Speed (pixels per second) above which a released drag flicks one page on.
constexpr float kFlickSpeed = 40;

// Axis 0 is x and any other index is y, so the motion code can run one loop over both directions.
// This overload returns a reference, so assigning through it changes the point itself.
float& Axis(TPoint<float>& point, int axis) { return axis == 0 ? point.x : point.y; }
float Axis(const TPoint<float>& point, int axis) { return axis == 0 ? point.x : point.y; }
int Axis(const Insets& insets, int axis) { return axis == 0 ? insets.left : insets.top; }

// A page index within the page count, 0 without pages.
int ClampPage(int page, int count) { return count > 0 ? std::max(0, std::min(page, count - 1)) : 0; }

} // namespace

ScrollWidget::ScrollWidget(ScrollWidgetListener* listener) : mListener(listener) { mClip = true; }

ScrollWidget::~ScrollWidget() { RemoveAllWidgets(true, true); }

void ScrollWidget::SetScrollMode(ScrollMode mode) {
    mScrollMode = mode;
    CacheDerivedValues();
}

void ScrollWidget::SetScrollInsets(const Insets& insets) {
    mScrollInsets = insets;
    CacheDerivedValues();
}

// A null image turns the indicators off. A second call with another image only swaps the image and
// keeps the existing proxy.
void ScrollWidget::EnableIndicators(Image* image) {
    mIndicatorImage = image;
    mIndicatorsEnabled = image != nullptr;
    if (mIndicatorsEnabled && mIndicatorProxy == nullptr) {
        // The indicators draw above all content and take no touches.
        mIndicatorProxy = new ProxyWidget(this);
        mIndicatorProxy->mHitTestable = false;
        mIndicatorProxy->mZOrder = INT_MAX;
        mIndicatorProxy->Resize(0, 0, mWidth, mHeight);
        // The base method is named explicitly because this class's own AddWidget would take the
        // proxy for scroll content, or ignore it when a client is already set.
        Widget::AddWidget(mIndicatorProxy);
    } else if (!mIndicatorsEnabled && mIndicatorProxy != nullptr) {
        Widget::RemoveWidget(mIndicatorProxy);
        delete mIndicatorProxy;
        mIndicatorProxy = nullptr;
    }
}

void ScrollWidget::ClientSizeChanged() {
    if (mClient != nullptr) CacheDerivedValues();
}

// The view holds a single client. While one is set, a further widget is ignored and does not
// become a child.
void ScrollWidget::AddWidget(Widget* widget) {
    if (mClient != nullptr) return;
    mClient = widget;
    // The manager's hit test never enters the content: the view routes its touches.
    widget->mFlagsMod.mRemoveFlags |= WIDGET_FLAG_MOUSE;
    widget->Move(static_cast<int>(mOffset.x), static_cast<int>(mOffset.y));
    Widget::AddWidget(widget);
    CacheDerivedValues();
}

// The tracked widget lies inside the client, so it goes with it.
void ScrollWidget::RemoveWidget(Widget* widget) {
    if (widget == mClient) {
        mClient = nullptr;
        mTracked = nullptr;
    }
    Widget::RemoveWidget(widget);
}

// The base call comes first because CacheDerivedValues reads the new mWidth and mHeight.
void ScrollWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    if (mIndicatorProxy != nullptr) mIndicatorProxy->Resize(0, 0, width, height);
    CacheDerivedValues();
}

// Recomputes what follows from the view size, client size, insets and scroll mode, so it has to
// run after any of them changes. Offsets are client positions: they fall as the view scrolls on,
// so the maximum is the start of the content and the minimum its end.
void ScrollWidget::CacheDerivedValues() {
    if (mClient != nullptr) {
        mMinOffset = TPoint<float>(static_cast<float>(mWidth - mClient->mWidth - mScrollInsets.right),
                                   static_cast<float>(mHeight - mClient->mHeight - mScrollInsets.bottom));
        mMaxOffset = TPoint<float>(static_cast<float>(mScrollInsets.left), static_cast<float>(mScrollInsets.top));
        // Bit 1 is the x axis and bit 2 the y axis. An axis scrolls only if the content exceeds
        // the space and the mode allows it. Without insets, a 320 wide view with a 1000 wide
        // client gives a minimum of -680 against 0 and scrolls; a 200 wide client gives 120 and
        // does not.
        mScrollAxes = ((mMinOffset.x < mMaxOffset.x ? 1 : 0) | (mMinOffset.y < mMaxOffset.y ? 2 : 0)) & mScrollMode;
    } else {
        mMinOffset = mMaxOffset = TPoint<float>();
        mScrollAxes = 0;
    }
    if (!mPaging) return;
    mPageSize = TPoint<float>(static_cast<float>(mWidth - mScrollInsets.left - mScrollInsets.right),
                              static_cast<float>(mHeight - mScrollInsets.top - mScrollInsets.bottom));
    // A view not sized yet has no pages.
    auto count = [](int clientSize, float pageSize) {
        // Only whole pages count: 1000 / 320 is 3.125, which gives 3 pages.
        return pageSize > 0 ? static_cast<int>(std::floor(clientSize / pageSize)) : 0;
    };
    mPageCountH = mClient != nullptr ? count(mClient->mWidth, mPageSize.x) : 0;
    mPageCountV = mClient != nullptr ? count(mClient->mHeight, mPageSize.y) : 0;
}

// An animated scroll only records the target here, and Update moves the content towards it step by
// step. An immediate one also clears the velocity, since a leftover glide would carry the content
// away from the new offset.
void ScrollWidget::SetScrollOffset(const TPoint<float>& offset, bool animated) {
    if (animated) {
        mTargetOffset = offset;
        mAnimating = true;
        return;
    }
    // A scroll set at once ends one still animating: the content stays here.
    mAnimating = false;
    mOffset = offset;
    mVelocity = TPoint<float>();
    if (mClient != nullptr) mClient->Move(static_cast<int>(offset.x), static_cast<int>(offset.y));
}

void ScrollWidget::ScrollToMin(bool animated) {
    SetScrollOffset(TPoint<float>(static_cast<float>(mScrollInsets.left), static_cast<float>(mScrollInsets.top)),
                    animated);
}

// The point is in content coordinates, hence the sign change: showing (100, 50) puts the client at
// (-100, -50). The call is ignored while a finger is down, so it does not compete with the drag.
void ScrollWidget::ScrollToPoint(const TPoint<float>& point, bool animated) {
    if (mIsDown) return;
    SetScrollOffset(TPoint<float>(-point.x, -point.y), animated);
}

void ScrollWidget::SetPage(int horizontal, int vertical, bool animated) {
    if (!mPaging) return;
    mPageH = ClampPage(horizontal, mPageCountH);
    mPageV = ClampPage(vertical, mPageCountV);
    // With a left inset of 10 and pages 320 wide, page 2 lies at 10 - 640 = -630.
    SetScrollOffset(TPoint<float>(mScrollInsets.left - mPageH * mPageSize.x, mScrollInsets.top - mPageV * mPageSize.y),
                    animated);
}

// Picks the widget that receives the touch and rewrites the touch into that widget's coordinates.
// Without a tracked widget it needs a client. A miss or a disabled hit falls back to the client,
// so the result is not null.
Widget* ScrollWidget::GetClientWidgetAt(Touch* touch) {
    Widget* result = nullptr;
    TPoint<int> local;
    if (mTracked != nullptr) {
        result = mTracked;
        local = TPoint<int>(touch->mX, touch->mY) + TrackedOffset();
    } else {
        local = TPoint<int>(touch->mX - mClient->mX, touch->mY - mClient->mY);
        const int saved = mClient->mFlagsMod.mRemoveFlags;
        // AddWidget removed the mouse flag from the client to keep the manager out. It is let
        // through for this one lookup and the saved flags are put back right after.
        mClient->mFlagsMod.mRemoveFlags &= ~WIDGET_FLAG_MOUSE;
        const int flags = (mManager != nullptr ? mManager->GetWidgetFlags() : 0) | WIDGET_FLAG_MOUSE;
        bool found = false;
        int hitX = 0, hitY = 0;
        Widget* hit = mClient->GetWidgetAtHelper(local.x, local.y, flags, &found, &hitX, &hitY);
        mClient->mFlagsMod.mRemoveFlags = saved;
        if (hit != nullptr && !hit->mDisabled) {
            result = hit;
            local = TPoint<int>(hitX, hitY);
        } else {
            result = mClient;
        }
    }
    // The previous position moves by the same amount as the current one, which keeps the distance
    // between them. This has to happen before mX and mY are overwritten.
    touch->mPrevX += local.x - touch->mX;
    touch->mPrevY += local.y - touch->mY;
    touch->mX = local.x;
    touch->mY = local.y;
    return result;
}

// The vector that turns view coordinates into those of the tracked widget. With the view at 100
// and the widget at 130, a touch at 50 becomes 20. It is computed anew for each use because the
// content may have moved, and it needs a tracked widget.
TPoint<int> ScrollWidget::TrackedOffset() { return GetAbsPos() - mTracked->GetAbsPos(); }

void ScrollWidget::CancelTracked() {
    mTracked->TouchesCanceled();
    mTracked->mIsDown = false;
    mTracked = nullptr;
}

void ScrollWidget::TouchBegan(Touch* touch) {
    if (mClient != nullptr) {
        if (mAnimating) {
            if (mListener != nullptr) mListener->ScrollTargetInterrupted(this);
            if (mPaging && mPageControl != nullptr) mPageControl->SetCurrentPage(mPageH);
        }
        // The start is stored before GetClientWidgetAt rewrites the touch, because later moves are
        // measured from it in view coordinates.
        mTouchStart = TPoint<float>(static_cast<float>(touch->mX), static_cast<float>(touch->mY));
        // Reading the client's whole-pixel position back drops any fraction left by the motion, so
        // the drag starts from where the content stands.
        mOffset = TPoint<float>(static_cast<float>(mClient->mX), static_cast<float>(mClient->mY));
        mOffsetAtTouchStart = mOffset;
        mLastTouchTime = touch->mTimestamp;
        mDragging = false;
        mAnimating = false;
        mTracked = GetClientWidgetAt(touch);
        mTracked->mIsDown = true;
        mTracked->mIsOver = true;
        mTracked->TouchBegan(touch);
    }
    MarkDirty();
}

// A touch belongs to the tracked widget until it passes the threshold on a scrollable axis;
// exactly 4 pixels is not yet enough. From then on the widget is cancelled and the view keeps the
// touch as a drag until it ends or is cancelled.
void ScrollWidget::TouchMoved(Touch* touch) {
    const float dx = touch->mX - mTouchStart.x, dy = touch->mY - mTouchStart.y;
    if (mClient != nullptr && !mDragging) {
        mDragging = ((mScrollAxes & 1) && std::fabs(dx) > kDragThreshold)
                    || ((mScrollAxes & 2) && std::fabs(dy) > kDragThreshold);
        if (mDragging && mTracked != nullptr) CancelTracked();
    }
    if (mDragging) {
        TouchMotion(touch);
    } else if (mTracked != nullptr) {
        MoveTracked(touch);
    }
    MarkDirty();
}

void ScrollWidget::ShiftTouch(Touch* touch, const TPoint<int>& offset) {
    touch->mX += offset.x;
    touch->mY += offset.y;
    touch->mPrevX += offset.x;
    touch->mPrevY += offset.y;
}

void ScrollWidget::MoveTracked(Touch* touch) {
    const TPoint<int> offset = TrackedOffset();
    const bool inside = mTracked->GetInsetRect().Contains(touch->mX + offset.x + mTracked->mX,
                                                            touch->mY + offset.y + mTracked->mY);
    if (inside && !mTracked->mIsOver) {
        mTracked->mIsOver = true;
        mTracked->MouseEnter();
    } else if (!inside && mTracked->mIsOver) {
        mTracked->MouseLeave();
        mTracked->mIsOver = false;
    }
    ShiftTouch(touch, offset);
    mTracked->TouchMoved(touch);
}

void ScrollWidget::TouchEnded(Touch* touch) {
    if (mDragging) {
        TouchMotion(touch);
        mDragging = false;
        if (mPaging) SnapToPage();
    } else if (mTracked != nullptr) {
        const TPoint<int> offset = TrackedOffset();
        ShiftTouch(touch, offset);
        Widget* tracked = mTracked;
        // Cleared before the callback, so code that runs inside it finds no tracked widget in the
        // view.
        mTracked = nullptr;
        tracked->TouchEnded(touch);
        tracked->mIsDown = false;
    }
    MarkDirty();
}

void ScrollWidget::TouchesCanceled() {
    if (mClient != nullptr && mTracked != nullptr && !mDragging) CancelTracked();
    mDragging = false;
    MarkDirty();
}

void ScrollWidget::TouchMotion(Touch* touch) {
    const TPoint<float> position(static_cast<float>(touch->mX), static_cast<float>(touch->mY));
    for (int axis = 0; axis < 2; ++axis) {
        if (!(mScrollAxes & (1 << axis))) continue;
        // The position is derived from the start of the touch and not from the last offset, so the
        // halving beyond an edge does not build up from one event to the next.
        float p = Axis(mOffsetAtTouchStart, axis) + (Axis(position, axis) - Axis(mTouchStart, axis));
        const float lo = Axis(mMinOffset, axis), hi = Axis(mMaxOffset, axis);
        float& velocity = Axis(mVelocity, axis);
        if (p < lo || p > hi) {
            // Beyond an edge the content follows the finger half as far.
            const float edge = p < lo ? lo : hi;
            // With the edge at 0 and the finger at 40, the content sits at 40 + 0.5 * (0 - 40) =
            // 20. Without bounce it stops at 0.
            p = mBounce ? p + 0.5f * (edge - p) : edge;
            velocity = 0;
        } else {
            const float step = p - Axis(mOffset, axis);
            const double dt = touch->mTimestamp - mLastTouchTime;
            if (dt > 0) {
                // A sample weighs as much as its share of the window. Ten pixels in 0.02 seconds
                // are 500 pixels per second at weight 0.2, which from rest gives 100. A gap of 0.1
                // seconds or more replaces the old velocity entirely, and a zero gap is skipped to
                // avoid dividing by it.
                const double weight = std::min(dt / kVelocityWindow, 1.0);
                velocity = static_cast<float>(weight * step / dt + (1 - weight) * velocity);
            }
        }
        Axis(mOffset, axis) = p;
    }
    mLastTouchTime = touch->mTimestamp;
    mClient->Move(static_cast<int>(mOffset.x), static_cast<int>(mOffset.y));
}

void ScrollWidget::SnapToPage() {
    int pages[2];
    const int counts[2] = {mPageCountH, mPageCountV};
    for (int axis = 0; axis < 2; ++axis) {
        const float size = Axis(mPageSize, axis), offset = Axis(mOffset, axis);
        const int inset = Axis(mScrollInsets, axis);
        // The page under the middle of the view is chosen. With size 320, no inset and offset
        // -400, the centre is 560, so the page is 1 and its position -320.
        const float centre = (inset + size / 2) - offset;
        int page = size > 0 ? ClampPage(static_cast<int>(std::floor(centre / size)), counts[axis]) : 0;
        const float pagePosition = inset - page * size;
        // A flick moves one page further in its direction.
        const float velocity = Axis(mVelocity, axis);
        // Positive velocity moves the content towards lower pages. The position test keeps a flick
        // from skipping a page: at offset -400 with page 1 at -320, a velocity of -50 goes on to
        // page 2, while +50 stays on page 1, which already lies that way. SetPage clamps a result
        // outside the range.
        if (velocity > kFlickSpeed && pagePosition < offset)
            --page;
        else if (velocity < -kFlickSpeed && pagePosition > offset)
            ++page;
        pages[axis] = page;
    }
    SetPage(pages[0], pages[1], true);
}

void ScrollWidget::Update() {
    Widget::Update();
    if (mVisible && !mDisabled) {
        if (mIsDown) {
            mIndicatorTicks = SCROLL_INDICATORS_FLASH_TICKS;
        } else {
            // Content smaller than the view has a positive minimum, which would push it away from
            // the start; capping it at 0 prevents that.
            TPoint<float> lo(std::min(mMinOffset.x, 0.0f), std::min(mMinOffset.y, 0.0f));
            TPoint<float> hi = mMaxOffset;
            if (mAnimating) {
                const float dx = mOffset.x - mTargetOffset.x, dy = mOffset.y - mTargetOffset.y;
                // The scroll counts as finished within 0.1 pixel, since the spring covers only a
                // tenth of the remaining distance per step. The flag is cleared before the
                // listener is called, so a new animated scroll started there stays in force.
                if (dx * dx + dy * dy < 0.01f) {
                    mOffset = mTargetOffset;
                    mAnimating = false;
                    if (mListener != nullptr) mListener->ScrollTargetReached(this);
                    if (mPaging && mPageControl != nullptr) mPageControl->SetCurrentPage(mPageH);
                } else {
                    // The edge spring pulls the content to the target.
                    lo = hi = mTargetOffset;
                }
            }
            if (mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y < 0.0001f) {
                mVelocity = TPoint<float>();
            } else {
                for (int axis = 0; axis < 2; ++axis) {
                    float& offset = Axis(mOffset, axis);
                    // During an animation lo equals hi, so every offset counts as outside and
                    // leftover velocity fades at the faster rate. Inside the range, 500 pixels per
                    // second moves 5 pixels in the first step and glides about 200 in all.
                    const bool outside = offset < Axis(lo, axis) || offset >= Axis(hi, axis);
                    offset += Axis(mVelocity, axis) * kStepSeconds;
                    Axis(mVelocity, axis) *= outside ? 0.85f : 0.975f;
                }
            }
            for (int axis = 0; axis < 2; ++axis) {
                float& offset = Axis(mOffset, axis);
                const float low = Axis(lo, axis), high = Axis(hi, axis);
                if (offset >= low && offset <= high) continue;
                const float edge = offset < low ? low : high;
                // An animated scroll uses the spring even without bounce, otherwise it would jump
                // to its target in one step. From 100 pixels away the spring moves 10, then 9.
                if (mBounce || mAnimating) {
                    offset += 0.1f * (edge - offset);
                } else {
                    offset = edge;
                    Axis(mVelocity, axis) = 0;
                }
            }
            if (mClient != nullptr) mClient->Move(static_cast<int>(mOffset.x), static_cast<int>(mOffset.y));
            if (mIndicatorTicks > 0) --mIndicatorTicks;
        }
        // The indicators fade in over about 20 steps and out over about 50. The tick count is
        // refilled while the finger is down and runs down only after it lifts.
        if (mIndicatorTicks > 0 && mIndicatorAlpha < 1)
            mIndicatorAlpha = std::min(mIndicatorAlpha + 0.05f, 1.0f);
        else if (mIndicatorTicks == 0 && mIndicatorAlpha > 0)
            mIndicatorAlpha = std::max(mIndicatorAlpha - 0.02f, 0.0f);
    }
    MarkDirty();
}

} // namespace Vilo
