// The application delegate's motion events, device orientation and
// accelerometer samples.

#include "framework/platform/ios/app/GameView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"

// Hands motion phases to the view, and orientation changes and accelerometer samples to the
// driver, keeping nothing itself. Input is dropped when its receiver is null. Shakes go to the
// view's handlers, not to the delegate's own, which are empty.
void ViloApplicationDelegate::OnMotion(hostkit::device::MotionPhase phase, int subtype) {
    if (mView == nullptr) return;
    switch (phase) {
    case hostkit::device::MotionPhase::Began: mView->motionBegan(subtype); break;
    case hostkit::device::MotionPhase::Ended: mView->motionEnded(subtype); break;
    case hostkit::device::MotionPhase::Cancelled: mView->motionCancelled(subtype); break;
    }
}

// A shake means nothing to the application.
void ViloApplicationDelegate::motionBegan(int) {}
void ViloApplicationDelegate::motionEnded(int) {}
void ViloApplicationDelegate::motionCancelled(int) {}

void ViloApplicationDelegate::deviceOrientationChanged() {
    if (mAppDriver == nullptr) return;
    int orientation = hostkit::device::Orientation();
    // Both ends of the range are accepted. Codes outside it become the unknown orientation, so the
    // driver need not deal with stray values.
    if (orientation < hostkit::device::kDeviceOrientationPortrait || orientation > hostkit::device::kDeviceOrientationFaceDown)
        orientation = hostkit::device::kDeviceOrientationUnknown;
    mAppDriver->DeviceOrientationChanged(orientation);
}

// Beginning and ending have no effect, so calls need not be paired; deviceOrientationChanged reads
// the orientation afresh each time.
void ViloApplicationDelegate::beginDeviceOrientationNotification() {}
void ViloApplicationDelegate::endDeviceOrientationNotification() {}

void ViloApplicationDelegate::DidAccelerate(const hostkit::device::Acceleration& sample) {
    accelerometerDidAccelerate(sample);
}

void ViloApplicationDelegate::accelerometerDidAccelerate(const hostkit::device::Acceleration& sample) {
    // The time stamp and the three axes are passed on unscaled and unfiltered.
    if (mAppDriver != nullptr) mAppDriver->AccelerometerDidAccelerate(sample.timestamp, sample.x, sample.y, sample.z);
}
