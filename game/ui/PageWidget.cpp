/*
 * Draws a card whose brightness follows its selection: Update moves mDim a step at a time, and
 * DrawAll turns it into a colour multiplier around the card and its children.
 */
#include "game/ui/PageWidget.h"

#include <algorithm>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

PageWidget::PageWidget(Widget* clipParent) : mClipParent(clipParent) { mClip = false; }

void PageWidget::SizeToWidget(Widget* content, int offsetX, int offsetY, int extraWidth, int extraHeight) {
    mOffsetX = offsetX;
    mOffsetY = offsetY;
    Resize(0, 0, content->mWidth + extraWidth, content->mHeight + extraHeight);
}

void PageWidget::Update() {
    Widget::Update();
    // 0 is full brightness and 1 fully dimmed, so a whole fade takes about 25 updates.
    mDim = std::clamp(mDim + (mSelected ? -0.04f : 0.04f), 0.0f, 1.0f);
}

void PageWidget::Draw(Graphics* g) {
    if (mDrawCard) Qv3Widget::DrawSwipeCard(g, TRect<int>(0, 0, mWidth, mHeight), true);
}

void PageWidget::DrawAll(ModalFlags* flags, Graphics* g) {
    // Runs from 255 when selected down to 155 when dimmed.
    const int v = static_cast<int>(255 - 100 * mDim);
    g->SetColor(Color(v, v, v, 255));
    g->PushColorMult();
    TRect<int> clip;
    if (mClipParent != nullptr) {
        const TPoint<int> abs = mClipParent->GetAbsPos();
        const TRect<int> origin = mManager != nullptr ? mManager->mWidgetSpaceRect : TRect<int>();
        clip = TRect<int>(abs.x - origin.x, abs.y - origin.y, mClipParent->mWidth, mClipParent->mHeight);
        // The shared pointer refers to a local, so it must be cleared again before this method
        // returns.
        Qv3Widget::mBorderInlayClipRect = &clip;
    }
    Widget::DrawAll(flags, g);
    Qv3Widget::mBorderInlayClipRect = nullptr;
    g->PopColorMult();
}

} // namespace Vilo
