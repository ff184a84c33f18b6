#pragma once

#include "framework/app/Widget.h"

namespace Vilo {

class Image;

// Reports of a slider: its id and its value.
class SliderListener {
public:
    // The value changed; also sent once more on release.
    virtual void SliderVal(int, double) {}
    // A press or drag ended.
    virtual void SliderReleased(int, double) {}

protected:
    ~SliderListener() = default;
};

// A track and a draggable thumb setting a value from 0 to 1, horizontal or
// vertical, optionally in equal steps with a sound per step.
class Slider : public Widget {
public:
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

    using Widget::MouseDown;
    using Widget::MouseUp;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void GamepadButtonDown(GamepadButton button, int player, unsigned flags) override;
    void GamepadButtonUp(GamepadButton button, int player, unsigned flags) override;

    // Clamps the value to 0..1 and tells the listener when it changed.
    virtual void SetValue(double value);
    virtual void SetStepMode(int stepCount, int step, int stepSoundId);
    virtual void SetStepValue(int step);
    virtual bool HasTransparencies() { return true; }

    SliderListener* mListener;
    double mValue = 0;
    int mId;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging = false;
    int mGrabX = 0, mGrabY = 0;
    bool mHorizontal = true;
    float mGamepadStep = 0.01f;
    bool mGamepadDecreasing = false;
    bool mGamepadIncreasing = false;
    bool mStepped = false;
    int mStepCount = 1;
    int mStep = 0;
    int mStepSoundId = -1;
    Color mFrameColor{255, 255, 255};
    Color mFillColor{80, 80, 80};
    Color mThumbColor{255, 255, 255};
    int mThumbLength = 5;

private:
    // The thumb's length along the track.
    int ThumbLength();
    // The widget's length along the track.
    int TrackLength() { return mHorizontal ? mWidth : mHeight; }
    // Where the thumb starts along the track.
    int ThumbStart() { return static_cast<int>(mValue * (TrackLength() - ThumbLength())); }
    bool OnThumb(int position);
    void DrawTrack(Graphics* g);
};

} // namespace Vilo
