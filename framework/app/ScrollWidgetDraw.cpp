// Drawing of the scroll view, its indicators and its companions.

#include <algorithm>
#include <utility>

#include "framework/app/ScrollWidget.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Vilo {

namespace {

// Start and end of an indicator bar along its track, for a view of length
// view over a client of length client, the content at offset between lo and
// hi; cap is the image's length along the bar.
std::pair<int, int> BarSpan(int view, int client, int track, int cap, float offset, float lo, float hi) {
    const float ratio = static_cast<float>(view) / client;
    const int bar = static_cast<int>(track * ratio);
    const int free = track - bar;
    const float f = 1 - (offset - lo) / (hi - lo);
    int start = static_cast<int>(free * f);
    int end = start + bar;
    start = std::min(std::max(start, 0), track - cap);
    end = std::min(std::max(end, cap), track);
    return {start, end};
}

} // namespace

void ProxyWidget::Draw(Graphics* g) {
    if (mProxyListener != nullptr) mProxyListener->DrawProxyWidget(g, this);
}

void PageControl::SetCurrentPage(int page) {
    mCurrentPage = page;
    MarkDirtyFull();
}

void ScrollWidget::Draw(Graphics* g) {
    if (mBackgroundImage != nullptr) {
        g->DrawImage(mBackgroundImage, 0, 0);
    } else if (mFillBackground) {
        g->SetColor(GetColor(0));
        g->FillRect(0, 0, mWidth, mHeight);
    }
}

void ScrollWidget::DrawProxyWidget(Graphics* g, ProxyWidget*) {
    const Color color(255, 255, 255, static_cast<int>(255 * mIndicatorAlpha));
    // The bars only show over a client that has a size along their axis.
    if (color.mAlpha != 0 && mIndicatorImage != nullptr && mClient != nullptr) {
        g->SetColor(color);
        g->SetColorizeImages(true);
        const int iw = mIndicatorImage->GetWidth(), ih = mIndicatorImage->GetHeight();
        const Insets& in = mIndicatorInsets;
        if ((mScrollAxes & 1) && mClient->mWidth > 0) {
            const int track = mWidth - in.left - in.right - ((mScrollMode & SCROLL_MODE_VERTICAL) ? iw : 0);
            const float lo = static_cast<float>(std::min(mWidth - mClient->mWidth - mScrollInsets.right, 0));
            const auto [start, end] = BarSpan(mWidth, mClient->mWidth, track, iw, mOffset.x, lo,
                                              static_cast<float>(mScrollInsets.left));
            DrawHorizontalStretchableImage(g, mIndicatorImage,
                                           TRect<int>(in.left + start, mHeight - in.bottom - ih, end - start, ih));
        }
        if ((mScrollAxes & 2) && mClient->mHeight > 0) {
            const int track = mHeight - in.top - in.bottom - ((mScrollMode & SCROLL_MODE_HORIZONTAL) ? ih : 0);
            const float lo = static_cast<float>(std::min(mHeight - mClient->mHeight - mScrollInsets.bottom, 0));
            const auto [start, end] = BarSpan(mHeight, mClient->mHeight, track, ih, mOffset.y, lo,
                                              static_cast<float>(mScrollInsets.top));
            DrawVerticalStretchableImage(g, mIndicatorImage,
                                         TRect<int>(mWidth - in.right - iw, in.top + start, iw, end - start));
        }
    }
    if (mDrawOverlays) {
        g->SetColorizeImages(false);
        for (const Overlay& overlay : mOverlays) g->DrawImage(overlay.mImage, overlay.mX, overlay.mY);
    }
}

void ScrollWidget::DrawHorizontalStretchableImage(Graphics* g, Image* image, const TRect<int>& rect) {
    DrawStretchableImage(g, image, rect, false);
}

void ScrollWidget::DrawVerticalStretchableImage(Graphics* g, Image* image, const TRect<int>& rect) {
    DrawStretchableImage(g, image, rect, true);
}

// The image's two halves as caps at the ends of the rectangle and its middle
// column (or row) stretched between them, centred across the rectangle.
void ScrollWidget::DrawStretchableImage(Graphics* g, Image* image, const TRect<int>& rect, bool vertical) {
    // A rectangle given along and across the stretch.
    auto oriented = [vertical](int along, int across, int alongLength, int acrossLength) {
        return vertical ? TRect<int>(across, along, acrossLength, alongLength)
                        : TRect<int>(along, across, alongLength, acrossLength);
    };
    const int length = vertical ? image->GetHeight() : image->GetWidth();
    const int thickness = vertical ? image->GetWidth() : image->GetHeight();
    const int start = vertical ? rect.y : rect.x;
    const int span = vertical ? rect.height : rect.width;
    const int across = vertical ? rect.x + (rect.width - thickness) / 2 : rect.y + (rect.height - thickness) / 2;
    const int cap = (length - 1) / 2;
    const int endCap = length - cap - 1;
    const TRect<int> first = oriented(start, across, cap, thickness);
    g->DrawImage(image, first.x, first.y, oriented(0, 0, cap, thickness));
    g->DrawImage(image, oriented(start + cap, across, span - cap - endCap, thickness), oriented(cap, 0, 1, thickness));
    const TRect<int> last = oriented(start + span - endCap, across, endCap, thickness);
    g->DrawImage(image, last.x, last.y, oriented(cap + 1, 0, endCap, thickness));
}

} // namespace Vilo
