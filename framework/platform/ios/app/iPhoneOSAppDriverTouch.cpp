// Touches: mapped into game coordinates, tracked, and passed to the
// application by the multitouch and focus rules.

#include <algorithm>

#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"

namespace Vilo {

void iPhoneOSAppDriver::TransformPoints(int& x, int& y) { mApp->mWidgetManager->RemapMouse(x, y); }

// Changes the caller's touch in place, so it must run once per event: a second pass would map
// coordinates that are already mapped.
void iPhoneOSAppDriver::TransformTouch(Touch* touch) {
    TransformPoints(touch->mX, touch->mY);
    TransformPoints(touch->mPrevX, touch->mPrevY);
}

void iPhoneOSAppDriver::TouchBegan(Touch* touch) {
    TransformTouch(touch);
    // Without multitouch only the first finger reaches the application; later ones are tracked but
    // not passed on.
    if (mMultiTouch || !mPrimaryTouchActive) {
        if (!mFocusLost) mApp->TouchBegan(touch);
        mPrimaryTouch = *touch;
        mPrimaryTouchActive = true;
    }
    mActiveTouches.push_back(*touch);
}

void iPhoneOSAppDriver::TouchMoved(Touch* touch) {
    TransformTouch(touch);
    // Losing focus stops the forwarding only; the tracked copy below is still updated.
    if ((mMultiTouch || (mPrimaryTouchActive && mPrimaryTouch == *touch)) && !mFocusLost) mApp->TouchMoved(touch);
    auto it = std::find(mActiveTouches.begin(), mActiveTouches.end(), *touch);
    if (it != mActiveTouches.end()) *it = *touch;
}

void iPhoneOSAppDriver::TouchEnded(Touch* touch) {
    TransformTouch(touch);
    if (mMultiTouch || (mPrimaryTouchActive && mPrimaryTouch == *touch)) {
        if (!mFocusLost) mApp->TouchEnded(touch);
        // In single-touch mode the next touch to begin becomes the primary one; a finger already
        // down is not promoted.
        mPrimaryTouchActive = false;
    }
    auto it = std::find(mActiveTouches.begin(), mActiveTouches.end(), *touch);
    if (it != mActiveTouches.end()) mActiveTouches.erase(it);
}

void iPhoneOSAppDriver::TouchesCanceled() {
    // The application hears of a cancellation even without focus, before the tracking is emptied.
    mApp->TouchesCanceled();
    mActiveTouches.clear();
    mPrimaryTouchActive = false;
    mTouches.clear();
}

} // namespace Vilo
