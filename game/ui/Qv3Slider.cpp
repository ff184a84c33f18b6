/*
 * Draws a horizontal slider in layers (track, fill up to the thumb, thumb) and adapts the
 * framework slider's placing and dragging to it. The thumb's left edge is the value times the
 * width left over by the thumb; MouseDown and Draw must share this formula, or the thumb would
 * jump when grabbed.
 */
#include "game/ui/Qv3Slider.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

Qv3Slider::Qv3Slider(int id, SliderListener* listener)
    : Slider(IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL, IMAGE_DIALOG_SLIDER_BAR_HANDLE, id, listener) {}

int Qv3Slider::ThumbWidth() { return mThumbImage != nullptr ? mThumbImage->GetCelWidth() : 0; }

void Qv3Slider::LinkUpAssets() {
    mThumbImage = IMAGE_DIALOG_SLIDER_BAR_HANDLE;
    // A value of 0 greys only the track; fill and thumb follow mGreyed alone.
    const bool unselected = mGreyed || (mValue == 0 && mGreyAtZero);
    mTrackImage = unselected ? IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL_UNSELECTE : IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL;
}

void Qv3Slider::SetDisabled(bool disabled) {
    Slider::SetDisabled(disabled);
    if (mGreyWhenDisabled) mGreyed = disabled;
    LinkUpAssets();
}

// The given y is the centre line and the given height is ignored.
void Qv3Slider::Resize(int x, int y, int width, int) {
    Slider::Resize(x, y - QV3SLIDER_HEIGHT / 2, width, QV3SLIDER_HEIGHT);
}

void Qv3Slider::MouseDown(int x, int y, int clickCount) {
    Slider::MouseDown(x, y, clickCount);
    mDragging = true;
    // Replaces the grab point after the base call. With width 300, thumb 40 and value 0.5 the
    // thumb starts at 130, so a press at 145 stores 15.
    mGrabX = x - static_cast<int>(mValue * (mWidth - ThumbWidth()));
}

void Qv3Slider::TouchesCanceled() {
    if (mDragging) MouseUp(-1, -1);
    Slider::TouchesCanceled();
}

void Qv3Slider::Draw(Graphics* g) {
    LinkUpAssets();
    g->PushState();
    // The pushed state brings the clip back at the final PopState.
    if (!mClipContents) g->ClearClipRect();
    const int trackWidth = mWidth - QV3SLIDER_X_OFFSET - QV3SLIDER_WIDTH_OFFSET;
    if (mTrackImage != nullptr)
        g->DrawImageBox(TRect<int>(QV3SLIDER_X_OFFSET, mHeight / 2 - mTrackImage->GetCelHeight() / 2, trackWidth,
                                   mTrackImage->GetCelHeight()),
                        mTrackImage);
    const int thumbWidth = ThumbWidth();
    const int thumbX = static_cast<int>(mValue * (mWidth - thumbWidth));
    if (Image* fill = mGreyed ? IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL_FILL_UNSE : IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL_FILL) {
        const int dx = Qv3Widget::ArtOffsetX(IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL_FILL_ID,
                                             IMAGE_DIALOG_SLIDER_BAR_HORIZONTAL_ID);
        g->PushState();
        // The fill is laid out at full length and cut near the thumb's centre, so its art does not
        // shrink with the value.
        g->ClipRect(0, 0, thumbX + thumbWidth / 2 - QV3SLIDER_X_OFFSET, mHeight);
        g->DrawImageBox(TRect<int>(dx + QV3SLIDER_X_OFFSET, mHeight / 2 - fill->GetCelHeight() / 2,
                                   trackWidth - 2 * dx, fill->GetCelHeight()),
                        fill);
        g->PopState();
    }
    if (mThumbImage != nullptr) {
        const int thumbY = (mHeight - mThumbImage->GetCelHeight()) / 2;
        g->DrawImageCel(mThumbImage, thumbX, thumbY, mGreyed ? 2 : 1);
        // Cel 0 goes over the normal or greyed thumb while dragging.
        if (mDragging) g->DrawImageCel(mThumbImage, thumbX, thumbY, 0);
    }
    g->PopState();
}

} // namespace Vilo
