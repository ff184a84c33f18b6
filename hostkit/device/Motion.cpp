/*
 * Keeps the orientation, the count of notification requests and the accelerometer's delegate for
 * the whole process, without locks. Changes enter through the sim functions, which post a
 * notification or call the delegate.
 */
#include "hostkit/device/Motion.h"

#include <optional>

#include "hostkit/clock/Clock.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/settings/Settings.h"

namespace hostkit::device {

namespace {

struct State {
    std::optional<int> orientation; // the setting until the device turns
    int generating = 0;
};

State& S() {
    static State state;
    return state;
}

} // namespace

int Orientation() {
    State& s = S();
    // Read at first use and then kept, so a later change of the setting shows only after
    // ResetMotion.
    if (!s.orientation) s.orientation = settings::Get("device.orientation", int(kDeviceOrientationLandscapeLeft));
    return *s.orientation;
}

void BeginGeneratingOrientationNotifications() { ++S().generating; }

void EndGeneratingOrientationNotifications() {
    // An extra end is ignored; a count of -1 would swallow the next begin.
    if (S().generating > 0) --S().generating;
}

bool GeneratingOrientationNotifications() { return S().generating > 0; }

Accelerometer& Accelerometer::Shared() {
    static Accelerometer accelerometer;
    return accelerometer;
}

namespace sim {

void SetOrientation(int orientation) {
    if (orientation == Orientation()) return;
    // Stored before the post, so an observer that asks for Orientation() gets the new value.
    S().orientation = orientation;
    if (GeneratingOrientationNotifications()) notify::Center::Default().Post(kOrientationDidChange);
}

void Accelerate(double x, double y, double z) {
    AccelerometerDelegate* delegate = Accelerometer::Shared().Delegate();
    if (delegate == nullptr) return;
    Acceleration sample;
    sample.timestamp = static_cast<double>(clock::MonotonicMs()) / 1000.0;
    sample.x = x;
    sample.y = y;
    sample.z = z;
    delegate->DidAccelerate(sample);
}

} // namespace sim

namespace testing {

void ResetMotion() {
    S() = State{};
    Accelerometer::Shared().SetDelegate(nullptr);
}

} // namespace testing

} // namespace hostkit::device
