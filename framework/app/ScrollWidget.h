#pragma once

#include <list>

#include "framework/app/Widget.h"
#include "framework/foundation/Insets.h"
#include "framework/foundation/Point.h"

namespace Vilo {

class Image;
class ProxyWidget;
class ScrollWidget;

// Update steps in a duration: one step is 0.01 seconds.
constexpr int ticksForSeconds(float seconds) { return static_cast<int>(100 * seconds); }
// How long the scroll indicators stay shown after a touch or a flash.
constexpr int SCROLL_INDICATORS_FLASH_TICKS = ticksForSeconds(1);

// Reports of a scroll view's animated scrolls.
class ScrollWidgetListener {
public:
    virtual void ScrollTargetReached(ScrollWidget*) {}
    virtual void ScrollTargetInterrupted(ScrollWidget*) {}

protected:
    ~ScrollWidgetListener() = default;
};

// Draws a proxy widget in its place.
class ProxyWidgetListener {
public:
    virtual void DrawProxyWidget(Graphics* g, ProxyWidget* proxy) = 0;

protected:
    ~ProxyWidgetListener() = default;
};

// A widget that hands its drawing to a listener.
class ProxyWidget : public Widget {
public:
    explicit ProxyWidget(ProxyWidgetListener* listener) : mProxyListener(listener) {}

    void Draw(Graphics* g) override;

    ProxyWidgetListener* mProxyListener;
};

// A page indicator that a paging scroll view keeps informed.
class PageControl : public Widget {
public:
    void SetCurrentPage(int page);

    int mCurrentPage = 0;
};

// The touch scroll view: holds one client widget, usually larger than the
// view, and moves it under the finger, with momentum after release, bounce
// at the edges, optional paging, animated scrolls and fading indicators.
// A touch that does not become a drag goes to the client's widget under the
// finger. Offsets are in pixels, velocities in pixels per second; one Update
// is one update step. The view owns its client.
class ScrollWidget : public Widget, public ProxyWidgetListener {
public:
    enum ScrollMode {
        SCROLL_MODE_NONE = 0,
        SCROLL_MODE_HORIZONTAL = 1,
        SCROLL_MODE_VERTICAL = 2,
        SCROLL_MODE_BOTH = 3,
    };

    struct Overlay {
        Image* mImage;
        int mX;
        int mY;
    };

    explicit ScrollWidget(ScrollWidgetListener* listener = nullptr);
    ~ScrollWidget() override;

    using Widget::Resize;

    // The first widget added becomes the client; later ones are ignored.
    void AddWidget(Widget* widget) override;
    void RemoveWidget(Widget* widget) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void TouchBegan(Touch* touch) override;
    void TouchMoved(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    void TouchesCanceled() override;
    void DrawProxyWidget(Graphics* g, ProxyWidget* proxy) override;

    void SetScrollMode(ScrollMode mode);
    ScrollMode GetScrollMode() { return mScrollMode; }
    void SetScrollInsets(const Insets& insets);
    void EnableBounce(bool bounce) { mBounce = bounce; }
    // Takes effect when the derived values are next computed: turn paging
    // on before the client is added or the view is sized.
    void EnablePaging(bool paging) { mPaging = paging; }
    void SetIndicatorsInsets(const Insets& insets) { mIndicatorInsets = insets; }
    void FlashIndicators() { mIndicatorTicks = SCROLL_INDICATORS_FLASH_TICKS; }
    // A three-part stretchable image turns the indicators on; null turns them off.
    void EnableIndicators(Image* image);
    // Call after resizing the client.
    void ClientSizeChanged();

    void SetScrollOffset(const TPoint<float>& offset, bool animated);
    void ScrollToMin(bool animated);
    // Brings client point p to the view's origin; ignored while pressed.
    void ScrollToPoint(const TPoint<float>& point, bool animated);
    void SetPage(int horizontal, int vertical, bool animated);
    void SetPageHorizontal(int page, bool animated) { SetPage(page, mPageV, animated); }
    int GetPageHorizontal() { return mPageH; }
    int GetPageVertical() { return mPageV; }

    // The client's widget under the touch (the client itself when none
    // takes it), with the touch rewritten into that widget's coordinates.
    Widget* GetClientWidgetAt(Touch* touch);
    // Draws the image with its middle column (row) stretched across the rectangle.
    void DrawHorizontalStretchableImage(Graphics* g, Image* image, const TRect<int>& rect);
    void DrawVerticalStretchableImage(Graphics* g, Image* image, const TRect<int>& rect);

    ScrollWidgetListener* mListener;
    Widget* mClient = nullptr;
    Widget* mTracked = nullptr;
    PageControl* mPageControl = nullptr;
    ProxyWidget* mIndicatorProxy = nullptr;
    Image* mIndicatorImage = nullptr;
    Image* mBackgroundImage = nullptr;
    bool mFillBackground = false;
    std::list<Overlay> mOverlays;
    bool mDrawOverlays = false;
    ScrollMode mScrollMode = SCROLL_MODE_VERTICAL;
    Insets mScrollInsets;
    TPoint<float> mTargetOffset;
    TPoint<float> mOffset;
    TPoint<float> mVelocity;
    TPoint<float> mTouchStart;
    TPoint<float> mOffsetAtTouchStart;
    bool mBounce = true;
    bool mPaging = false;
    bool mIndicatorsEnabled = false;
    Insets mIndicatorInsets;
    int mIndicatorTicks = 0;
    float mIndicatorAlpha = 0;
    int mPageH = 0, mPageV = 0;
    bool mAnimating = false;
    bool mDragging = false;
    double mLastTouchTime = 0;
    TPoint<float> mMinOffset, mMaxOffset;
    TPoint<float> mPageSize;
    int mScrollAxes = 0; // bit 0 horizontal, bit 1 vertical can scroll
    int mPageCountH = 0, mPageCountV = 0;

protected:
    // Follows the finger during a drag.
    void TouchMotion(Touch* touch);
    void SnapToPage();
    // The vector from view coordinates to the tracked widget's.
    TPoint<int> TrackedOffset();
    // Hands the tracked widget a cancellation and forgets it.
    void CancelTracked();
    // Passes a move to the tracked widget in its coordinates, telling it
    // when the finger enters or leaves it.
    void MoveTracked(Touch* touch);
    // Moves the touch's point and previous point by the offset.
    static void ShiftTouch(Touch* touch, const TPoint<int>& offset);

private:
    void CacheDerivedValues();
    void DrawStretchableImage(Graphics* g, Image* image, const TRect<int>& rect, bool vertical);
};

} // namespace Vilo
