/*
 * Turns mouse and gamepad input into a value from 0 to 1, reports it to the listener and draws it
 * as a thumb on a track. The thumb's position is worked out from mValue whenever it is needed, so
 * hit tests, dragging and drawing agree. Steps, presses on the bare track and held gamepad buttons
 * go through SetValue, while a drag writes mValue itself. Gamepad presses on a slider without
 * steps only set flags, which Update turns into movement while the slider is selected.
 */
#include "framework/app/Slider.h"

#include <algorithm>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Vilo {

namespace {

// num / den, or 0 when den is not positive (a slider no longer than its
// thumb, or a step count of 0).
double Fraction(double num, double den) { return den > 0 ? num / den : 0; }

// The application cursors a slider shows.
constexpr int kArrowCursor = 0;
constexpr int kDragCursor = 2;

void SetAppCursor(int cursor) { gViloAppBase->SetCursor(cursor); }

} // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

int Slider::ThumbLength() {
    if (mThumbImage == nullptr) return mThumbLength;
    return mHorizontal ? mThumbImage->GetCelWidth() : mThumbImage->GetCelHeight();
}

// The range is half open: with a track of 100, a thumb of 10 and a value of 0.5, the thumb starts
// at 45 and covers 45 to 54.
bool Slider::OnThumb(int position) {
    const int start = ThumbStart();
    return position >= start && position < start + ThumbLength();
}

// The comparison uses the clamped value, so pushing past an end reports nothing once the value is
// 0 or 1. The redraw is requested even then.
void Slider::SetValue(double value) {
    const double old = mValue;
    mValue = std::clamp(value, 0.0, 1.0);
    if (mValue != old && mListener != nullptr) mListener->SliderVal(mId, mValue);
    MarkDirtyFull();
}

void Slider::SetStepMode(int stepCount, int step, int stepSoundId) {
    mStepped = true;
    mStepCount = stepCount;
    // The step moves under the previous step sound.
    SetStepValue(step);
    mStepSoundId = stepSoundId;
}

void Slider::SetStepValue(int step) {
    // Steps run from 0 to mStepCount inclusive, so a count of 4 gives five positions and step 3
    // sets the value to 0.75.
    step = std::max(0, std::min(step, mStepCount));
    if (step == mStep) return;
    mStep = step;
    SetValue(Fraction(step, mStepCount));
    // An id of -1 means no sound. The listener has already heard of the new value when the sample
    // starts.
    if (mStepSoundId != -1) gViloAppBase->PlaySample(mStepSoundId);
}

// The track image is three equal parts laid along the track: the outer two are drawn once at the
// ends, the middle one is repeated between them.
void Slider::DrawTrack(Graphics* g) {
    // Places a rectangle given along and across the track.
    auto rect = [this](int along, int across, int alongLength, int acrossLength) {
        return mHorizontal ? TRect<int>(along, across, alongLength, acrossLength)
                           : TRect<int>(across, along, acrossLength, alongLength);
    };
    const int length = TrackLength();
    const int part = mHorizontal ? mTrackImage->GetWidth() / 3 : mTrackImage->GetHeight() / 3;
    const int thickness = mHorizontal ? mTrackImage->GetHeight() : mTrackImage->GetWidth();
    const int across = ((mHorizontal ? mHeight : mWidth) - thickness) / 2;
    auto drawPart = [&](int index, int along) {
        const TRect<int> source = rect(index * part, 0, part, thickness);
        const TRect<int> dest = rect(along, across, part, thickness);
        g->DrawImage(mTrackImage, dest.x, dest.y, source);
    };
    drawPart(0, 0);
    g->PushState();
    // The last tile may reach past the middle, so the clip keeps it off the end part. PopState
    // must come before the end part is drawn, as that lies outside the clip.
    g->ClipRect(rect(part, across, length - 2 * part, thickness));
    // An image too small to have three parts has no middle to tile.
    const int tiles = part > 0 ? (length - 2 * part + part - 1) / part : 0;
    // The tile count is rounded up: a track of 100 with parts of 30 leaves 40 to fill, so two
    // tiles are drawn and the second is cut at 70.
    for (int i = 0; i < tiles; ++i) drawPart(1, part + i * part);
    g->PopState();
    drawPart(2, length - part);
}

void Slider::Draw(Graphics* g) {
    if (mTrackImage != nullptr) {
        DrawTrack(g);
    } else {
        g->SetColor(mFrameColor);
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(mFillColor);
        g->FillRect(1, 1, mWidth - 2, mHeight - 2);
    }
    const int start = ThumbStart();
    if (mThumbImage != nullptr) {
        const int celWidth = mThumbImage->GetCelWidth(), celHeight = mThumbImage->GetCelHeight();
        if (mHorizontal)
            g->DrawImage(mThumbImage, start, (mHeight - celHeight) / 2, mThumbImage->GetCelRect(0));
        else
            g->DrawImage(mThumbImage, (mWidth - celWidth) / 2, start, mThumbImage->GetCelRect(0));
    } else {
        g->SetColor(mThumbColor);
        if (mHorizontal)
            g->FillRect(start, 0, mThumbLength, mHeight);
        else
            g->FillRect(0, start, mWidth, mThumbLength);
    }
}

void Slider::MouseDown(int x, int y, int) {
    const int position = mHorizontal ? x : y;
    // A press beside the thumb moves the value but starts no drag, so MouseDrag ignores the moves
    // that follow. On a track of 100, a press at 30 gives 0.3.
    if (!OnThumb(position)) {
        SetValue(Fraction(position, TrackLength()));
        return;
    }
    SetAppCursor(kDragCursor);
    mDragging = true;
    (mHorizontal ? mGrabX : mGrabY) = position - ThumbStart();
}

void Slider::MouseMove(int x, int y) { SetAppCursor(OnThumb(mHorizontal ? x : y) ? kDragCursor : kArrowCursor); }

void Slider::MouseDrag(int x, int y) {
    if (!mDragging) return;
    // Subtracting the grab distance keeps the thumb from jumping to the pointer. With a track of
    // 100 and a thumb of 10, a thumb grabbed 2 pixels in and dragged to 74 gives 72 / 90 = 0.8.
    const int grabbed = mHorizontal ? x - mGrabX : y - mGrabY;
    const double value = std::clamp(Fraction(grabbed, TrackLength() - ThumbLength()), 0.0, 1.0);
    if (value == mValue) return;
    mValue = value;
    if (mListener != nullptr) mListener->SliderVal(mId, mValue);
    MarkDirtyFull();
}

void Slider::MouseUp(int, int) {
    mDragging = false;
    SetAppCursor(kArrowCursor);
    if (mListener == nullptr) return;
    // The value is sent again even if it did not change, and also after a press that started no
    // drag, so a listener can act on release alone.
    mListener->SliderVal(mId, mValue);
    mListener->SliderReleased(mId, mValue);
}

void Slider::MouseLeave() {
    // During a drag the pointer may leave the widget, and the drag cursor stays until MouseUp.
    if (!mDragging) SetAppCursor(kArrowCursor);
}

void Slider::GamepadButtonDown(GamepadButton button, int player, unsigned flags) {
    if (button == 2 || button == 3) {
        const int direction = button == 2 ? -1 : 1;
        // A stepped slider moves one step for each press. Otherwise the press only sets a flag,
        // and the movement lasts until the button is released.
        if (mStepped)
            SetStepValue(mStep + direction);
        else
            (direction < 0 ? mGamepadDecreasing : mGamepadIncreasing) = true;
        return;
    }
    Widget::GamepadButtonDown(button, player, flags);
}

void Slider::GamepadButtonUp(GamepadButton button, int player, unsigned flags) {
    if (button == 2)
        mGamepadDecreasing = false;
    else if (button == 3)
        mGamepadIncreasing = false;
    else
        Widget::GamepadButtonUp(button, player, flags);
}

void Slider::Update() {
    Widget::Update();
    if (!mGamepadSelected) {
        // Dropping the flags on losing selection stops a button held at that moment from moving
        // the slider when it is selected again.
        mGamepadDecreasing = mGamepadIncreasing = false;
        return;
    }
    // At the default step of 0.01, a held button crosses the whole range in about 100 updates.
    if (mGamepadDecreasing) SetValue(mValue - mGamepadStep);
    if (mGamepadIncreasing) SetValue(mValue + mGamepadStep);
}

} // namespace Vilo
