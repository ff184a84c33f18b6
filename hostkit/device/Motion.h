#pragma once

// The device's own movement: its physical orientation, the accelerometer and
// motion events (a shake). The orientation starts at the setting
// "device.orientation" (default 3, landscape left: the way the game holds an
// iPad); it changes, and samples and motions arrive, only when the host or a
// script says so (sim below; app::Play's "deviceOrientation", "acceleration"
// and "motion" entries). Main thread only.
namespace hostkit::device {

// Physical orientations as the platform numbers them: 0 unknown, 1 portrait,
// 2 portrait upside down, 3 landscape left, 4 landscape right, 5 face up,
// 6 face down.
enum DeviceOrientation : int {
    kDeviceOrientationUnknown = 0,
    kDeviceOrientationPortrait = 1,
    kDeviceOrientationPortraitUpsideDown = 2,
    kDeviceOrientationLandscapeLeft = 3,
    kDeviceOrientationLandscapeRight = 4,
    kDeviceOrientationFaceUp = 5,
    kDeviceOrientationFaceDown = 6,
};

// Posted on the default notification centre when the orientation changes
// while notifications are being generated.
inline constexpr char kOrientationDidChange[] = "deviceOrientationDidChange";

// The current orientation. The host's value is passed on as it is, so it may
// lie outside 0 to 6.
int Orientation();
// Notifications flow while the begins outnumber the ends.
void BeginGeneratingOrientationNotifications();
void EndGeneratingOrientationNotifications();
bool GeneratingOrientationNotifications();

// One accelerometer sample: the monotonic time in seconds and the axes in g.
struct Acceleration {
    double timestamp = 0;
    double x = 0, y = 0, z = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void DidAccelerate(const Acceleration& sample) = 0;
};

// The shared accelerometer: samples go to its delegate (none by default; the
// caller keeps it alive while set).
class Accelerometer {
public:
    static Accelerometer& Shared();
    void SetDelegate(AccelerometerDelegate* delegate) { mDelegate = delegate; }
    AccelerometerDelegate* Delegate() const { return mDelegate; }

private:
    AccelerometerDelegate* mDelegate = nullptr;
};

// Motion event phases and the one motion subtype the platform knows.
enum class MotionPhase { Began, Ended, Cancelled };
inline constexpr int kMotionShake = 1;

namespace sim {
// The device turns: a value other than the current one becomes current and,
// while notifications are generated, kOrientationDidChange is posted.
void SetOrientation(int orientation);
// A sample reaches the accelerometer's delegate, stamped now.
void Accelerate(double x, double y, double z);
} // namespace sim

namespace testing {
// The orientation back to the setting, notifications off, no delegate.
void ResetMotion();
} // namespace testing

} // namespace hostkit::device
