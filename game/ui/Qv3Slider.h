#pragma once

#include "framework/app/Slider.h"

namespace Vilo {

// The game's slider: QV3SLIDER_HEIGHT high and centred on its y, the game's
// track, fill and thumb; the track greys while disabled (when asked) or at 0.
class Qv3Slider : public Slider {
public:
    Qv3Slider(int id, SliderListener* listener);

    using Widget::MouseDown;
    using Widget::Resize;

    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void SetDisabled(bool disabled) override;
    // Keeps the finger's distance to the thumb while dragging.
    void MouseDown(int x, int y, int clickCount) override;
    void TouchesCanceled() override;
    virtual void LinkUpAssets();
    void SetThreshold(int low, int high) {
        mThresholdLow = low;
        mThresholdHigh = high;
    }

    bool mGreyed = false;
    bool mGreyWhenDisabled = false;
    bool mClipContents = true;
    bool mGreyAtZero = true;
    int mThresholdLow = 0, mThresholdHigh = 0;

private:
    int ThumbWidth();
};

} // namespace Vilo
