#pragma once

namespace Vilo {

// One finger on the screen, already in widget space when the application
// sees it. The widget manager rewrites the positions into the receiving
// widget's own coordinates before handing it on.
struct Touch {
    enum Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

    const void* mTouchHandle = nullptr; // identity of the finger
    const void* mEventHandle = nullptr;
    int mX = 0, mY = 0;
    int mPrevX = 0, mPrevY = 0;
    int mTapCount = 0;
    double mTimestamp = 0; // seconds
    int mPhase = Began;

    // One finger is one touch, wherever it is.
    bool operator==(const Touch& other) const { return mTouchHandle == other.mTouchHandle; }
};

} // namespace Vilo
